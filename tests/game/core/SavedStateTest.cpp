/*
 * Checks the table of save keys and the manager that loads and writes the "Main" record. The key
 * tests need no world: they look keys up by their stored spelling and test a value's text against
 * the rule for its key. The record tests go through the fixture's store: put a record in, create a
 * manager, then compare its GameDataClass or the stored text. The store must be filled before
 * Create(), because the manager has already loaded by the time the call returns.
 */
#include <gtest/gtest.h>

#include "GameCoreFixture.h"
#include "engine/core/Log.h"
#include "game/ashgrove/data/GameData.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/ashgrove/manager/DataManager.h"

namespace coretest {
namespace {

namespace keys = game::SaveKeys;

TEST(SaveKeys, AreaKeysPutTheIndexRightAfterTheKeyWord) {
    EXPECT_EQ(keys::AreaKey(keys::PeopleCount, 12), "PEOPLE_COUNT_KEY 12");
    EXPECT_EQ(keys::AreaKey(keys::HouseLevel, 12), "HOUSE_LEVEL_KEY 12");
    EXPECT_EQ(keys::AreaKey(keys::HouseCapacity, 12), "HOUSE_CAPACITY_KEY 12");
    EXPECT_EQ(keys::AreaKey(keys::IsPeopleAreaController, 12), "IS_PEOPLE_AREA_CONTROLLER_KEY 12");
    EXPECT_EQ(keys::AreaKey(keys::Radius, 12), "RADIUS_KEY 12");
    // This key word has no trailing space, unlike the five above, so the index follows directly. A
    // value saved under one spelling is not found under the other.
    EXPECT_EQ(keys::AreaKey(keys::NewHouseCapacity, 12), "NEW_HOUSE_CAPACITY_KEY12");
}

// For a key with an index, the entry is the key word alone, with its trailing space where it has
// one: "RADIUS_KEY 3" finds "RADIUS_KEY ".
TEST(SaveKeys, EveryStoredKeyFindsItsTableEntry) {
    struct Case {
        const char* key;
        const char* entry;
        engine::SaveType type;
    };
    for (const Case& c :
         {Case{"KEY_LEVEL", "KEY_LEVEL", engine::SaveType::Int},
          Case{"FIRE_RATE_KEY", "FIRE_RATE_KEY", engine::SaveType::Float},
          Case{"Key_People", "Key_People", engine::SaveType::Bool},
          Case{"Main", "Main", engine::SaveType::Record},
          Case{"PEOPLE_COUNT_KEY 12", "PEOPLE_COUNT_KEY ", engine::SaveType::Int},
          Case{"RADIUS_KEY 3", "RADIUS_KEY ", engine::SaveType::Float},
          Case{"HOUSE_CAPACITY_KEY 7", "HOUSE_CAPACITY_KEY ", engine::SaveType::Int},
          Case{"NEW_HOUSE_CAPACITY_KEY12", "NEW_HOUSE_CAPACITY_KEY", engine::SaveType::Int},
          Case{"SETTING_VIBRATION", "SETTING_VIBRATION", engine::SaveType::Bool},
          Case{"SETTING_REDUCE_MOTION", "SETTING_REDUCE_MOTION", engine::SaveType::Bool},
          Case{"SETTING_SOUND", "SETTING_SOUND", engine::SaveType::Bool},
          Case{"SETTING_MUSIC", "SETTING_MUSIC", engine::SaveType::Bool},
          Case{"SETTING_VOLUME", "SETTING_VOLUME", engine::SaveType::Float}}) {
        const keys::KeyInfo* info = keys::Find(c.key);
        ASSERT_NE(info, nullptr) << c.key;
        EXPECT_EQ(info->name, c.entry) << c.key;
        EXPECT_EQ(info->type, c.type) << c.key;
        EXPECT_EQ(keys::TypeOf(c.key), c.type) << c.key;
    }
    // Near misses: an index on a key that takes none, an index missing or not a number, a space
    // where the key word has none, the wrong case, and no text. A lookup by loose prefix would
    // accept some of these.
    for (const char* unknown : {"KEY_LEVEL2", "PEOPLE_COUNT_KEY", "PEOPLE_COUNT_KEY x",
                                "NEW_HOUSE_CAPACITY_KEY 12", "key_level", ""}) {
        EXPECT_EQ(keys::Find(unknown), nullptr) << unknown;
        EXPECT_EQ(keys::TypeOf(unknown), std::nullopt) << unknown;
    }
    // Adding or removing a table entry means changing this count.
    EXPECT_EQ(keys::All().size(), 18u);
}

// What the game can reach and use under each key; anything else reads as the key's default.
TEST(SaveKeys, EachNumberKeyTakesOnlyWhatTheGameCanUse) {
    struct Case {
        const char* key;
        const char* value;
        bool usable;
    };
    // Values are given as text, so "nan" and "inf" can be tried too. 3e38 still fits a float, so
    // its refusal comes from the key's upper limit and not from overflow. Zero is refused for
    // speed, fire rate and bullet power but accepted for counts, capacity and volume.
    for (const Case& c : {
             Case{"KEY_LEVEL", "2", true},
             Case{"KEY_LEVEL", "2147483647", true},
             Case{"KEY_LEVEL", "1", false},
             Case{"KEY_LEVEL", "-5", false},
             Case{"CHARACTER_SPEED", "5", true},
             Case{"CHARACTER_SPEED", "0", false},
             Case{"CHARACTER_SPEED", "-1", false},
             Case{"CHARACTER_SPEED", "nan", false},
             Case{"CHARACTER_SPEED", "inf", false},
             Case{"CHARACTER_SPEED", "3e38", false},
             Case{"FIRE_RATE_KEY", "1.2", true},
             Case{"FIRE_RATE_KEY", "0", false},
             Case{"FIRE_RATE_KEY", "-inf", false},
             Case{"BULLET_POWER_KEY", "20", true},
             Case{"BULLET_POWER_KEY", "0", false},
             Case{"BULLET_POWER_KEY", "-20", false},
             Case{"PEOPLE_COUNT_KEY 4", "0", true},
             Case{"PEOPLE_COUNT_KEY 4", "-1", false},
             Case{"HOUSE_LEVEL_KEY 4", "3", true},
             Case{"HOUSE_LEVEL_KEY 4", "-1", false},
             Case{"HOUSE_CAPACITY_KEY 4", "0", true},
             Case{"HOUSE_CAPACITY_KEY 4", "-3", false},
             Case{"NEW_HOUSE_CAPACITY_KEY4", "-3", false},
             Case{"RADIUS_KEY 4", "7", true},
             Case{"RADIUS_KEY 4", "nan", false},
             Case{"RADIUS_KEY 4", "-1", false},
             Case{"SETTING_VOLUME", "0.5", true},
             Case{"SETTING_VOLUME", "0", true},
             Case{"SETTING_VOLUME", "1.5", false},
             Case{"SETTING_VOLUME", "nan", false},
         }) {
        std::optional<engine::SaveRule> rule = keys::Rule(c.key);
        ASSERT_TRUE(rule) << c.key;
        // The rule's own type is passed in, so a type mismatch cannot be the cause of a refusal.
        // An empty string means the value is usable.
        std::string problem = engine::SaveValueProblem(*rule, rule->type, c.value);
        EXPECT_EQ(problem.empty(), c.usable) << c.key << " = " << c.value << ": " << problem;
    }
    // Every number key says what it holds; every key of the table has a rule.
    for (const keys::KeyInfo& info : keys::All()) {
        const bool number =
            info.type == engine::SaveType::Int || info.type == engine::SaveType::Float;
        // The description is filled in for Int and Float entries and must stay empty for Bool and
        // Record ones, so the check runs both ways.
        EXPECT_EQ(!info.what.empty(), number) << info.name;
        if (number) {
            EXPECT_LT(info.min, info.max) << info.name;
        }
    }
    EXPECT_FALSE(keys::Rule("UNKNOWN"));
}

// Builds a record in memory by setting the flags directly, without going through the store or an
// entry's Save().
game::GameData Record(std::initializer_list<bool> flags) {
    game::GameData data;
    for (bool flag : flags) {
        auto entry = std::make_shared<game::DefenseData>();
        entry->IsUnlock = flag;
        data.DefenseDataList.push_back(entry);
    }
    return data;
}

std::vector<bool> Flags(const game::GameData& data) {
    std::vector<bool> flags;
    for (auto& entry : data.DefenseDataList) flags.push_back(entry->IsUnlock);
    return flags;
}

class DataManagerTest : public GameCoreTest {
  protected:
    // Makes a new scene and manager on each call, so every pass of a loop loads the store's
    // current content.
    game::DataManager& Create() {
        return world.CreateScene("Level").CreateObject("Data").AddComponent<game::DataManager>();
    }
};

// With nothing stored at all, creating the manager is enough to write the empty record; no Save()
// call is needed.
TEST_F(DataManagerTest, FreshInstallWritesAnEmptyRecord) {
    auto& manager = Create();
    EXPECT_TRUE(manager.GameDataClass.DefenseDataList.empty());
    EXPECT_EQ(Store().GetRecord("Main"), std::optional<std::string>(R"({"DefenseDataList":[]})"));
}

TEST_F(DataManagerTest, ARecordWithEntriesReadsBackInOrder) {
    // The five flags differ from their own reverse, so a list read back to front would fail.
    for (auto flags :
         {std::vector<bool>{true}, std::vector<bool>{false, true, false, true, true}}) {
        game::GameData data;
        for (bool flag : flags) {
            data.DefenseDataList.push_back(std::make_shared<game::DefenseData>());
            // Save() on an entry turns its flag on; entries left alone stay locked and read back
            // as false.
            if (flag) data.DefenseDataList.back()->Save();
        }
        Store().SetRecord("Main", data.ToJson());
        EXPECT_EQ(Flags(Create().GameDataClass), flags);
    }
}

TEST_F(DataManagerTest, SaveWritesTheRecordInUseWithItsFieldNames) {
    auto& manager = Create();
    // The record is replaced after loading, so Save() has to write what the manager holds now and
    // not what it first read.
    manager.GameDataClass = Record({false, true});
    manager.Save();
    EXPECT_EQ(Store().GetRecord("Main"),
              std::optional<std::string>(
                  R"({"DefenseDataList":[{"IsUnlock":false},{"IsUnlock":true}]})"));
}

TEST_F(DataManagerTest, ABrokenRecordGivesAFreshOneAndALogLine) {
    // In order: JSON cut short, a list at the top level, a number in place of the list, a number
    // in place of a flag, and a flag in place of an entry. Each must drop the whole record, not
    // just the bad part.
    for (const char* broken :
         {"{\"DefenseDataList\": [", "[]", "{\"DefenseDataList\": 3}",
          "{\"DefenseDataList\": [{\"IsUnlock\": 1}]}", "{\"DefenseDataList\": [true]}"}) {
        Store().SetRecord("Main", broken);
        // Started anew on each pass and before Create(), so it catches the load's own line and the
        // count stays at one.
        engine::LogCapture log;
        auto& manager = Create();
        EXPECT_TRUE(manager.GameDataClass.DefenseDataList.empty()) << broken;
        EXPECT_EQ(log.Count("saved record 'Main' is unreadable"), 1) << broken;
    }
}

TEST_F(DataManagerTest, AMissingRecordInAnExistingSaveIsFreshAndNotAnError) {
    // Any other key marks the save as existing. Unlike on a fresh install, the missing record is
    // then neither logged nor written back.
    Store().SetInt("KEY_LEVEL", 3);
    engine::LogCapture log;
    EXPECT_TRUE(Create().GameDataClass.DefenseDataList.empty());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(Store().HasKey("Main"));
}

}  // namespace
}  // namespace coretest
