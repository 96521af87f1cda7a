#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "TempDir.h"
#include "TestNames.h"
#include "engine/services/SaveCommand.h"
#include "engine/services/SqliteSaveStore.h"

namespace {

using engine::SaveType;

std::optional<SaveType> GameKeys(std::string_view key) {
    if (key == "KEY_LEVEL" || key.starts_with("PEOPLE_COUNT_KEY ")) return SaveType::Int;
    if (key == "CHARACTER_SPEED") return SaveType::Float;
    if (key == "Key_Zombie") return SaveType::Bool;
    if (key == "Main") return SaveType::Record;
    return std::nullopt;
}

class SaveCommandTest : public testing::Test {
  protected:
    TempDir dir;
    std::string out;
    std::string err;

    int Run(std::vector<std::string> args) {
        std::ostringstream o;
        std::ostringstream e;
        int status = engine::RunSaveCommand(args, dir.Path(), TestServiceNames(), GameKeys, o, e);
        out = o.str();
        err = e.str();
        return status;
    }
};

TEST_F(SaveCommandTest, DumpShowsEveryKeyWithTypeAndValue) {
    {
        engine::SqliteSaveStore store(dir.Path(), kTestSaveFile);
        store.SetInt("KEY_LEVEL", 2);
        store.SetFloat("CHARACTER_SPEED", 5.1f);
        store.SetBool("Key_Zombie", true);
        store.SetRecord("Main", R"({"DefenseDataList":[{"IsUnlock":false}]})");
    }
    ASSERT_EQ(Run({"dump"}), 0) << err;
    auto dump = nlohmann::json::parse(out);
    EXPECT_EQ(dump["KEY_LEVEL"], (nlohmann::json{{"type", "int"}, {"value", 2}}));
    EXPECT_EQ(dump["CHARACTER_SPEED"]["type"], "float");
    EXPECT_EQ(dump["CHARACTER_SPEED"]["value"].dump(), "5.1");
    EXPECT_EQ(dump["Key_Zombie"]["value"], true);
    EXPECT_EQ(dump["Main"]["value"]["DefenseDataList"][0]["IsUnlock"], false);
    EXPECT_EQ(dump.size(), 4u);
}

TEST_F(SaveCommandTest, DumpOfAFreshInstallIsEmptyAndMakesNoFile) {
    ASSERT_EQ(Run({"dump"}), 0);
    EXPECT_EQ(nlohmann::json::parse(out), nlohmann::json::object());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / engine::SqliteSaveStore::kFileName));
}

TEST_F(SaveCommandTest, SetThenGet) {
    ASSERT_EQ(Run({"set", "KEY_LEVEL", "int", "7"}), 0) << err;
    ASSERT_EQ(Run({"set", "Main", "record", R"({ "DefenseDataList": [] })"}), 0) << err;
    ASSERT_EQ(Run({"set", "PEOPLE_COUNT_KEY 12", "int", "-3"}), 0) << err;
    ASSERT_EQ(Run({"get", "KEY_LEVEL"}), 0);
    EXPECT_EQ(out, "7\n");
    ASSERT_EQ(Run({"get", "Main"}), 0);
    EXPECT_EQ(out, "{\"DefenseDataList\":[]}\n");
    engine::SqliteSaveStore store(dir.Path(), kTestSaveFile);
    EXPECT_EQ(store.GetInt("PEOPLE_COUNT_KEY 12"), -3);
}

TEST_F(SaveCommandTest, SetRefusesWhatTheGameWouldNotRead) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    for (const Case& c : {
             Case{{"set", "KEY_LEVEL", "float", "2.5"}, 1, "is read as int, not float"},
             Case{{"set", "Key_Zombie", "int", "1"}, 1, "is read as bool, not int"},
             Case{{"set", "KEY_LEVLE", "int", "3"}, 1, "reads no key"},
             Case{{"set", "KEY_LEVEL", "int", "3.5"}, 1, "is not a int value"},
             Case{{"set", "KEY_LEVEL", "int", "99999999999"}, 1, "is not a int value"},
             Case{{"set", "Key_Zombie", "bool", "yes"}, 1, "is not a bool value"},
             Case{{"set", "Main", "record", "{\"DefenseDataList\":"}, 1, "is not a record value"},
             Case{{"set", "KEY_LEVEL", "text", "3"}, 2, "unknown type"},
             Case{{"set", "KEY_LEVEL", "int"}, 2, "usage"},
         }) {
        EXPECT_EQ(Run(c.args), c.status) << c.args[1];
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / engine::SqliteSaveStore::kFileName));
}

TEST_F(SaveCommandTest, GetOfAMissingKeyFails) {
    EXPECT_EQ(Run({"get", "KEY_LEVEL"}), 1);
    EXPECT_NE(err.find("no key \"KEY_LEVEL\""), std::string::npos);
}

TEST_F(SaveCommandTest, ResetDeletesTheSaveOnlyWhenConfirmed) {
    ASSERT_EQ(Run({"set", "KEY_LEVEL", "int", "9"}), 0);
    EXPECT_EQ(Run({"reset"}), 1);
    EXPECT_NE(err.find("--yes"), std::string::npos);
    ASSERT_EQ(Run({"get", "KEY_LEVEL"}), 0);
    ASSERT_EQ(Run({"reset", "--yes"}), 0) << err;
    EXPECT_EQ(Run({"get", "KEY_LEVEL"}), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / engine::SqliteSaveStore::kFileName));
}

TEST_F(SaveCommandTest, UnknownWordsPrintTheUsage) {
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"show"}, {"dump", "x"}}) {
        EXPECT_EQ(Run(args), 2);
        EXPECT_NE(err.find("usage: game save dump\n       game save get KEY"), std::string::npos);
    }
}

}  // namespace
