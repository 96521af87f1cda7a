/*
 * Checks which text an ItemSaveStore leaves in its storage and what another store reads back from
 * it. The storage is a map in memory behind a shared pointer, so a test can open several stores on
 * the same items, plant damaged text, refuse writes and count them. The store keeps its values in
 * one JSON item and moves text it cannot read to a second item. Log capture has to begin before
 * the step that reports, which for damaged text is the opening of the store.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MemoryItems.h"
#include "engine/core/Log.h"
#include "engine/services/ItemSaveStore.h"

namespace {

using engine::ItemSaveStore;

class ItemSaveStoreTest : public testing::Test {
  protected:
    // Outlives the stores opened on it, as browser storage outlives a page.
    std::shared_ptr<MemoryItemsState> items = std::make_shared<MemoryItemsState>();
    // Throws when nothing has been saved yet, since at() does not create the item.
    std::string Item() const { return items->items.at(kTestSaveItems.save); }
};

TEST_F(ItemSaveStoreTest, AReopenedStoreReadsEveryValueWithItsType) {
    {
        // This store is gone before the next one opens, so the values read later can only come
        // from the item.
        auto store = OpenItemStore(items);
        store->SetInt("KEY_LEVEL", 4);
        store->SetFloat("CHARACTER_SPEED", 5.3f);
        store->SetBool("Key_Zombie", true);
        store->SetRecord("Main", R"({"DefenseDataList":[{"IsUnlock":true}]})");
    }
    auto store = OpenItemStore(items);
    EXPECT_TRUE(store->FileExists());
    EXPECT_EQ(store->GetInt("KEY_LEVEL"), 4);
    // Exact equality is meant: 5.3 has no exact binary form, so the saved text must lead back to
    // the very same float.
    EXPECT_EQ(store->GetFloat("CHARACTER_SPEED"), 5.3f);
    // Asking for a float key as an int gives the fallback, not a rounded 5.
    EXPECT_EQ(store->GetInt("CHARACTER_SPEED", -1), -1);
    EXPECT_TRUE(store->GetBool("Key_Zombie"));
    EXPECT_EQ(store->GetRecord("Main"), R"({"DefenseDataList":[{"IsUnlock":true}]})");
    EXPECT_EQ(store->Entries().size(), 4u);
}

TEST_F(ItemSaveStoreTest, WritesLandAtTheChangeAndTransactionsLandWhole) {
    auto store = OpenItemStore(items);
    store->SetInt("KEY_LEVEL", 3);
    // Outside a transaction a change is written at once.
    EXPECT_EQ(items->writes, 1);
    EXPECT_EQ(OpenItemStore(items)->GetInt("KEY_LEVEL"), 3);
    {
        engine::SaveTransaction outer(*store);
        store->SetInt("PEOPLE_COUNT_KEY 1", 5);
        {
            // Ending the inner transaction writes nothing. Only the end of the outermost one does,
            // as the count below shows.
            engine::SaveTransaction inner(*store);
            store->SetInt("HOUSE_LEVEL_KEY 1", 2);
        }
        store->SetInt("KEY_LEVEL", 4);
        // Nothing of the filling has reached the storage yet: a closed tab keeps the old save.
        EXPECT_EQ(items->writes, 1);
        auto before = OpenItemStore(items);
        EXPECT_FALSE(before->HasKey("PEOPLE_COUNT_KEY 1"));
        EXPECT_EQ(before->GetInt("KEY_LEVEL"), 3);
    }
    // The three changes made inside both transactions land as one write, taking the count from 1
    // to 2.
    EXPECT_EQ(items->writes, 2);
    auto after = OpenItemStore(items);
    EXPECT_EQ(after->GetInt("PEOPLE_COUNT_KEY 1"), 5);
    EXPECT_EQ(after->GetInt("HOUSE_LEVEL_KEY 1"), 2);
    EXPECT_EQ(after->GetInt("KEY_LEVEL"), 4);
    { engine::SaveTransaction nothing(*store); }
    // A transaction without changes costs no write.
    EXPECT_EQ(items->writes, 2);
}

TEST_F(ItemSaveStoreTest, AnUnreadableItemIsMovedAsideAndPlayStartsFromDefaults) {
    // Each text breaks one thing: the JSON syntax, the outer object, the version, the values, or
    // the shape, type or text of a single entry. One bad entry is enough to make the whole item
    // unreadable, unlike a well-formed value that merely breaks its key's rule.
    const char* broken[] = {
        "{not json",
        "[1, 2]",
        R"({"values": {}})",
        R"({"version": 2, "values": {}})",
        R"({"version": 1})",
        R"({"version": 1, "values": {"KEY_LEVEL": 3}})",
        R"({"version": 1, "values": {"KEY_LEVEL": {"type": "int"}}})",
        R"({"version": 1, "values": {"KEY_LEVEL": {"type": "short", "value": "3"}}})",
        R"({"version": 1, "values": {"KEY_LEVEL": {"type": "int", "value": "three"}}})",
        R"({"version": 1, "values": {"Main": {"type": "record", "value": "{oops"}}})",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        // Fresh items for each text keep the name for unreadable items free. With an earlier copy
        // there, the next would go under a numbered name.
        items = std::make_shared<MemoryItemsState>();
        items->items[kTestSaveItems.save] = text;
        engine::LogCapture log;
        auto store = OpenItemStore(items);
        EXPECT_FALSE(store->FileExists());
        EXPECT_TRUE(store->Entries().empty());
        EXPECT_TRUE(store->MovedAside());
        EXPECT_EQ(items->items.at(kTestSaveItems.unreadable), text);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find("unreadable"), std::string::npos);

        store->SetInt("KEY_LEVEL", 2);
        EXPECT_EQ(OpenItemStore(items)->GetInt("KEY_LEVEL"), 2);
    }
}

TEST_F(ItemSaveStoreTest, ARefusingStorageLeavesPlayInMemoryAndTheNextWriteCarriesAll) {
    auto store = OpenItemStore(items);
    store->SetInt("KEY_LEVEL", 2);
    items->refuse = true;
    engine::LogCapture log;
    store->SetInt("KEY_LEVEL", 3);
    store->SetBool("Key_People", true);
    EXPECT_EQ(store->GetInt("KEY_LEVEL"), 3);
    EXPECT_FALSE(store->AllWritten());
    // Two writes were refused but only one message is logged, while the values stay readable from
    // memory.
    EXPECT_EQ(log.Count("could not be written"), 1);

    items->refuse = false;
    // A write carries the complete set of values, so this one also brings the level and the flag
    // that were refused before.
    store->SetFloat("FIRE_RATE_KEY", 0.5f);
    EXPECT_TRUE(store->AllWritten());
    auto reopened = OpenItemStore(items);
    EXPECT_EQ(reopened->GetInt("KEY_LEVEL"), 3);
    EXPECT_TRUE(reopened->GetBool("Key_People"));
    EXPECT_EQ(reopened->GetFloat("FIRE_RATE_KEY"), 0.5f);
}

TEST_F(ItemSaveStoreTest, ADamagedItemIsNeverWrittenOverBeforeItIsKeptAside) {
    items->items[kTestSaveItems.save] = "{first";
    // The temporary store moves the damaged text aside as it opens, then saves the level under the
    // name that is now free.
    OpenItemStore(items)->SetInt("KEY_LEVEL", 3);
    items->items[kTestSaveItems.save] = "{second";
    OpenItemStore(items)->SetInt("KEY_LEVEL", 4);
    EXPECT_EQ(items->items.at(kTestSaveItems.unreadable), "{first");
    // The first copy is not replaced: with its name taken, the second gets the suffix .2.
    EXPECT_EQ(items->items.at(kTestSaveItems.unreadable + ".2"), "{second");

    // A full storage takes no copy: the damaged item stays as it is, whatever play writes.
    items->items[kTestSaveItems.save] = "{third";
    items->refuse = true;
    engine::LogCapture log;
    auto store = OpenItemStore(items);
    EXPECT_FALSE(store->MovedAside());
    // The storage accepts writes again, yet this store still holds back, because the damaged text
    // has no copy. Level 5 therefore lives in memory only and AllWritten stays false.
    items->refuse = false;
    store->SetInt("KEY_LEVEL", 5);
    EXPECT_EQ(store->GetInt("KEY_LEVEL"), 5);
    EXPECT_FALSE(store->AllWritten());
    EXPECT_EQ(items->items.at(kTestSaveItems.save), "{third");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("could not be kept aside"), std::string::npos);
}

TEST_F(ItemSaveStoreTest, AValueOutsideItsKeysRuleReadsAsTheDefault) {
    // The three entries are well formed and their texts parse as their types, so the item counts
    // as readable and only the rules can reject a value. 1.5 lies within 0.1 to 1000 and is kept,
    // while -5 and inf fall outside their ranges.
    items->items[kTestSaveItems.save] = R"({"version": 1, "values": {
        "KEY_LEVEL": {"type": "int", "value": "-5"},
        "CHARACTER_SPEED": {"type": "float", "value": "inf"},
        "FIRE_RATE_KEY": {"type": "float", "value": "1.5"}}})";
    engine::SaveRules rules = [](std::string_view key) -> std::optional<engine::SaveRule> {
        if (key == "KEY_LEVEL") return engine::SaveRule{engine::SaveType::Int, 2, 1e9, "a level"};
        if (key == "CHARACTER_SPEED" || key == "FIRE_RATE_KEY")
            return engine::SaveRule{engine::SaveType::Float, 0.1, 1000, "a speed"};
        return std::nullopt;
    };
    engine::LogCapture log;
    // Built directly because OpenItemStore passes no rules.
    ItemSaveStore store(std::make_unique<MemoryItems>(items), kTestSaveItems, rules);
    EXPECT_EQ(store.GetInt("KEY_LEVEL", 2), 2);
    EXPECT_EQ(store.GetFloat("CHARACTER_SPEED", 5.0f), 5.0f);
    EXPECT_EQ(store.GetFloat("FIRE_RATE_KEY"), 1.5f);
    EXPECT_FALSE(store.MovedAside());
    // One message for each rejected value, and none for FIRE_RATE_KEY.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Count("key \"KEY_LEVEL\" holds \"-5\" as int, which is not a level from 2"), 1);
    EXPECT_EQ(log.Count("key \"CHARACTER_SPEED\" holds \"inf\" as float"), 1);
}

TEST_F(ItemSaveStoreTest, TheItemIsReadableJsonForThePageAndItsTests) {
    auto store = OpenItemStore(items);
    store->SetInt("KEY_LEVEL", 3);
    auto item = nlohmann::json::parse(Item());
    EXPECT_EQ(item["version"], 1);
    EXPECT_EQ(item["values"]["KEY_LEVEL"]["type"], "int");
    // Values are stored as text beside their type, so the int 3 appears as a string, while the
    // version is a plain number.
    EXPECT_EQ(item["values"]["KEY_LEVEL"]["value"], "3");
}

}  // namespace
