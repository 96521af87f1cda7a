/*
 * Checks the behaviour the save stores share, then details of the in-memory store and of the text
 * form of values. The contract cases are parameterised over a Backend, whose factory opens a new
 * store for each case, so the same expectations run on the memory, SQLite and item stores. They
 * cover types, defaults, key order and nested transactions through the SaveStore interface alone.
 * The plain tests after them use MemorySaveStore and the SaveValue functions directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "MemoryItems.h"
#include "TestNames.h"
#include "engine/services/MemorySaveStore.h"
#include "engine/services/SaveValue.h"
#include "engine/services/SqliteSaveStore.h"
#include "tests/support/TempDir.h"

namespace {

using engine::SaveStore;
using engine::SaveType;

// Every backend must keep the same contract; each case runs on each backend.
struct Backend {
    const char* name;
    // A factory and not a ready store, as parameters are shared between cases while a store's
    // contents must not be.
    std::function<std::unique_ptr<SaveStore>()> open;
    friend void PrintTo(const Backend& backend, std::ostream* os) { *os << backend.name; }
};

// Held as a base and not a member: bases are built in the order listed and destroyed in reverse,
// so the directory exists before the store opens in it and goes after the store has closed.
struct DirHolder {
    TempDir dir;
};
struct TempSqliteStore : DirHolder, engine::SqliteSaveStore {
    TempSqliteStore() : engine::SqliteSaveStore(dir.Path(), kTestSaveFile) {}
};

class SaveStoreContract : public testing::TestWithParam<Backend> {
  protected:
    std::unique_ptr<SaveStore> store = GetParam().open();
};

TEST_P(SaveStoreContract, ValuesReadBackWithTheirType) {
    store->SetInt("KEY_LEVEL", 7);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int.
    store->SetInt("NEG", -2147483647 - 1);
    store->SetFloat("CHARACTER_SPEED", 5.3f);
    // A form with a fixed number of decimals would turn this into 0.
    store->SetFloat("TINY", 1.0e-30f);
    store->SetBool("Key_Zombie", true);
    store->SetRecord("Main", R"({"DefenseDataList":[{"IsUnlock":true}]})");

    // The defaults passed here differ from the stored values, so a store that just returned the
    // default would fail.
    EXPECT_EQ(store->GetInt("KEY_LEVEL", 2), 7);
    EXPECT_EQ(store->GetInt("NEG"), -2147483647 - 1);
    EXPECT_EQ(store->GetFloat("CHARACTER_SPEED", 5.0f), 5.3f);
    EXPECT_EQ(store->GetFloat("TINY"), 1.0e-30f);
    EXPECT_TRUE(store->GetBool("Key_Zombie", false));
    EXPECT_EQ(store->GetRecord("Main"), R"({"DefenseDataList":[{"IsUnlock":true}]})");
}

TEST_P(SaveStoreContract, MissingOrOtherTypedKeysYieldTheDefault) {
    store->SetFloat("FIRE_RATE_KEY", 0.5f);
    store->SetInt("KEY_LEVEL", 4);
    store->SetBool("Key_People", true);
    store->SetRecord("Main", "{}");

    // Types are not converted: the stored 0.5 read as an int gives the default 20, not 0.
    EXPECT_EQ(store->GetInt("FIRE_RATE_KEY", 20), 20);
    EXPECT_EQ(store->GetBool("FIRE_RATE_KEY", false), false);
    EXPECT_EQ(store->GetFloat("KEY_LEVEL", 1.0f), 1.0f);
    EXPECT_EQ(store->GetRecord("KEY_LEVEL"), std::nullopt);
    EXPECT_EQ(store->GetInt("Key_People", 3), 3);
    EXPECT_EQ(store->GetInt("Main", 9), 9);
    EXPECT_EQ(store->GetInt("absent", 2), 2);
    EXPECT_EQ(store->GetRecord("absent"), std::nullopt);
    // HasKey ignores the type, though typed reads of this key may yield the default.
    EXPECT_TRUE(store->HasKey("FIRE_RATE_KEY"));
    EXPECT_FALSE(store->HasKey("absent"));
}

// A key holds one value with one type. The float replaces the int, so the int read falls back to
// -1 and a single entry remains.
TEST_P(SaveStoreContract, RewritingAKeyChangesItsType) {
    store->SetInt("K", 3);
    store->SetFloat("K", 2.5f);
    EXPECT_EQ(store->GetInt("K", -1), -1);
    EXPECT_EQ(store->GetFloat("K"), 2.5f);
    ASSERT_EQ(store->Entries().size(), 1u);
    EXPECT_EQ(store->Entries()[0].type, SaveType::Float);
}

TEST_P(SaveStoreContract, FileExistsOnlyAfterTheFirstWrite) {
    EXPECT_FALSE(store->FileExists());
    EXPECT_FALSE(store->HasKey("KEY_LEVEL"));
    store->SetInt("KEY_LEVEL", 2);
    EXPECT_TRUE(store->FileExists());
}

// Written as b, a, c and expected as a, b, c, so the order comes from the keys and not from the
// writes. The value is the short text form: 0.1f reads "0.1", not the longer decimal of its
// nearest float.
TEST_P(SaveStoreContract, EntriesListEveryKeyInOrder) {
    store->SetBool("b", false);
    store->SetInt("a", 1);
    store->SetFloat("c", 0.1f);
    auto entries = store->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].value, "1");
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_EQ(entries[1].value, "false");
    EXPECT_EQ(entries[2].type, SaveType::Float);
    EXPECT_EQ(entries[2].value, "0.1");
}

// Shows that the inner scope's end does not disturb the outer one, which still accepts a write
// after it.
TEST_P(SaveStoreContract, TransactionScopesNest) {
    {
        engine::SaveTransaction outer(*store);
        store->SetInt("PEOPLE_COUNT_KEY 3", 0);
        {
            engine::SaveTransaction inner(*store);
            store->SetInt("HOUSE_LEVEL_KEY 3", 2);
        }
        store->SetInt("HOUSE_CAPACITY_KEY 3", 10);
        // Reads inside a scope see its writes.
        EXPECT_EQ(store->GetInt("HOUSE_LEVEL_KEY 3"), 2);
    }
    EXPECT_EQ(store->GetInt("PEOPLE_COUNT_KEY 3", -1), 0);
    EXPECT_EQ(store->GetInt("HOUSE_LEVEL_KEY 3"), 2);
    EXPECT_EQ(store->GetInt("HOUSE_CAPACITY_KEY 3"), 10);
}

// The last argument names the cases after their backends; GoogleTest requires such names to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Backends, SaveStoreContract,
    testing::Values(Backend{"Memory", [] { return std::make_unique<engine::MemorySaveStore>(); }},
                    Backend{"Sqlite", [] { return std::make_unique<TempSqliteStore>(); }},
                    Backend{"Item",
                            [] { return OpenItemStore(std::make_shared<MemoryItemsState>()); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The plain write makes the count 1. The writes of b and c share one commit at the end of the
// outer scope, making 2, and the empty scope adds none.
TEST(MemorySaveStore, CountsOneCommitPerWriteOrOutermostScope) {
    engine::MemorySaveStore store;
    store.SetInt("a", 1);
    {
        engine::SaveTransaction outer(store);
        store.SetInt("b", 1);
        {
            engine::SaveTransaction inner(store);
            store.SetInt("c", 1);
        }
        // The inner scope has ended by now, yet the count must not have moved.
        EXPECT_EQ(store.Commits(), 1);
    }
    { engine::SaveTransaction empty(store); }
    EXPECT_EQ(store.Commits(), 2);
    EXPECT_EQ(store.TransactionDepth(), 0);
}

TEST(MemorySaveStore, ACopyCarriesTheSaveIntoAnotherRun) {
    engine::MemorySaveStore first;
    first.SetInt("KEY_LEVEL", 5);
    // Stands in for closing the game and starting it again, as this store has no file to reopen.
    engine::MemorySaveStore second = first;
    EXPECT_TRUE(second.FileExists());
    EXPECT_EQ(second.GetInt("KEY_LEVEL"), 5);
}

TEST(SaveValue, TextFormsRoundTripAndRejectJunk) {
    // The list ends with the largest finite float and a value that rounds to the smallest one
    // above zero, where a text form with too few digits would fail.
    for (float f : {0.0f, -0.0f, 1.0f, 0.1f, 5.3f, 3.4028235e38f, 1.0e-45f})
        EXPECT_EQ(engine::ParseSaveFloat(engine::FormatSaveFloat(f)), f) << f;
    struct Case {
        SaveType type;
        const char* text;
        bool valid;
    };
    // Trailing characters, empty text and numbers out of range are refused: 2147483648 is one past
    // the largest int. A bool is spelled as a word, so "1" is not one, and a record must be
    // complete JSON.
    for (const Case& c : {Case{SaveType::Int, "12", true}, Case{SaveType::Int, "12x", false},
                          Case{SaveType::Int, "", false}, Case{SaveType::Int, "2147483648", false},
                          Case{SaveType::Int, "1.5", false}, Case{SaveType::Float, "1.5", true},
                          Case{SaveType::Float, "1.5f", false}, Case{SaveType::Bool, "true", true},
                          Case{SaveType::Bool, "1", false}, Case{SaveType::Record, "{}", true},
                          Case{SaveType::Record, "{\"a\":", false}})
        EXPECT_EQ(engine::IsValidSaveValue(c.type, c.text), c.valid) << c.text;
    EXPECT_EQ(engine::ParseSaveType("float"), SaveType::Float);
    EXPECT_EQ(engine::ParseSaveType("string"), std::nullopt);
}

}  // namespace
