/*
 * Calls the save command as a function, passing it argument words, and checks its exit status, its
 * two output streams and the save file. Status 0 means done, 1 that a key, a value or an
 * unconfirmed reset was turned down, and 2 that the words themselves were wrong. Several tests
 * open the SQLite store directly, to plant data the command must show or to confirm what it wrote.
 * The rules in GameKeys decide which keys, types and ranges the set command accepts.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "TestNames.h"
#include "engine/services/SaveCommand.h"
#include "engine/services/SqliteSaveStore.h"
#include "tests/support/TempDir.h"

namespace {

using engine::SaveType;

// An empty result means that the game reads no such key. The prefix covers numbered keys such as
// PEOPLE_COUNT_KEY 12, and a rule with only a type leaves the range to the defaults of SaveRule,
// which admit a count of -3.
std::optional<engine::SaveRule> GameKeys(std::string_view key) {
    if (key == "KEY_LEVEL") return engine::SaveRule{SaveType::Int, 2, 2147483647, "a level"};
    if (key.starts_with("PEOPLE_COUNT_KEY ")) return engine::SaveRule{SaveType::Int};
    if (key == "CHARACTER_SPEED") return engine::SaveRule{SaveType::Float, 0.1, 1000, "a speed"};
    if (key == "Key_Zombie") return engine::SaveRule{SaveType::Bool};
    if (key == "Main") return engine::SaveRule{SaveType::Record};
    return std::nullopt;
}

class SaveCommandTest : public testing::Test {
  protected:
    TempDir dir;
    std::string out;
    std::string err;

    // Fresh streams for each call, so out and err hold the text of the latest run only and have to
    // be checked before the next.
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
        // The scope closes this store before the command opens the same file.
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
    // Compares the printed text: 5.1f widened to a double would print as 5.099999904632568, so the
    // dump has to use the shortest form that fits the float.
    EXPECT_EQ(dump["CHARACTER_SPEED"]["value"].dump(), "5.1");
    EXPECT_EQ(dump["Key_Zombie"]["value"], true);
    EXPECT_EQ(dump["Main"]["value"]["DefenseDataList"][0]["IsUnlock"], false);
    EXPECT_EQ(dump.size(), 4u);
}

TEST_F(SaveCommandTest, DumpOfAFreshInstallIsEmptyAndMakesNoFile) {
    ASSERT_EQ(Run({"dump"}), 0);
    EXPECT_EQ(nlohmann::json::parse(out), nlohmann::json::object());
    // Reading a save that does not exist must not create it.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / engine::SqliteSaveStore::kFileName));
}

TEST_F(SaveCommandTest, SetThenGet) {
    ASSERT_EQ(Run({"set", "KEY_LEVEL", "int", "7"}), 0) << err;
    ASSERT_EQ(Run({"set", "Main", "record", R"({ "DefenseDataList": [] })"}), 0) << err;
    ASSERT_EQ(Run({"set", "PEOPLE_COUNT_KEY 12", "int", "-3"}), 0) << err;
    ASSERT_EQ(Run({"get", "KEY_LEVEL"}), 0);
    EXPECT_EQ(out, "7\n");
    ASSERT_EQ(Run({"get", "Main"}), 0);
    // The spaces given to set are gone, unlike in the very deep record further down, which comes
    // back byte for byte.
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
             // 2.5 is a good float, but the key's rule says int, so the type given has to match
             // the rule as well as the value.
             Case{{"set", "KEY_LEVEL", "float", "2.5"}, 1, "is read as int, not float"},
             Case{{"set", "Key_Zombie", "int", "1"}, 1, "is read as bool, not int"},
             Case{{"set", "KEY_LEVLE", "int", "3"}, 1, "reads no key"},
             Case{{"set", "KEY_LEVEL", "int", "3.5"}, 1, "is not a int value"},
             Case{{"set", "KEY_LEVEL", "int", "99999999999"}, 1, "is not a int value"},
             Case{{"set", "Key_Zombie", "bool", "yes"}, 1, "is not a bool value"},
             Case{{"set", "Main", "record", "{\"DefenseDataList\":"}, 1, "is not a record value"},
             Case{{"set", "KEY_LEVEL", "int", "-5"}, 1, "\"-5\" is not a level from 2 to"},
             Case{{"set", "KEY_LEVEL", "int", "1"}, 1, "is not a level from 2 to 2147483647"},
             Case{{"set", "CHARACTER_SPEED", "float", "nan"}, 1, "\"nan\" is not a speed from"},
             Case{{"set", "CHARACTER_SPEED", "float", "inf"}, 1, "is not a speed from 0.1 to"},
             Case{{"set", "CHARACTER_SPEED", "float", "-inf"}, 1, "is not a speed"},
             Case{{"set", "CHARACTER_SPEED", "float", "0"}, 1, "is not a speed"},
             Case{{"set", "CHARACTER_SPEED", "float", "3e38"}, 1, "is not a speed"},
             Case{{"set", "KEY_LEVEL", "text", "3"}, 2, "unknown type"},
             Case{{"set", "KEY_LEVEL", "int"}, 2, "usage"},
         }) {
        // The second word is the key and names the failing case. Even the shortest case has three
        // words, so the index is valid.
        EXPECT_EQ(Run(c.args), c.status) << c.args[1];
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    // No refused command may leave a save file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / engine::SqliteSaveStore::kFileName));
}

// The game reads a record at any depth, so the commands show one too, as it is stored.
TEST_F(SaveCommandTest, ADeeplyNestedRecordIsShownAsStored) {
    // 100000 nested arrays are enough to exhaust the stack of code that recurses once per level.
    const std::string deep = R"({"DefenseDataList": [], "x": )" + std::string(100000, '[') +
                             std::string(100000, ']') + "}";
    {
        engine::SqliteSaveStore store(dir.Path(), kTestSaveFile);
        store.SetRecord("Main", deep);
        store.SetInt("KEY_LEVEL", 3);
    }
    ASSERT_EQ(Run({"dump"}), 0) << err;
    // Checks the syntax without building a value. The expectations that follow search the text
    // instead of parsing it.
    ASSERT_TRUE(nlohmann::json::accept(out)) << out.substr(0, 200);
    EXPECT_NE(out.find("\"value\": " + deep + "\n"), std::string::npos);
    EXPECT_NE(out.find("\"KEY_LEVEL\": {\n    \"type\": \"int\",\n    \"value\": 3\n  }"),
              std::string::npos)
        << out.substr(out.size() - 200);
    ASSERT_EQ(Run({"get", "Main"}), 0);
    EXPECT_EQ(out, deep + "\n");
    // The trailing space shows that set keeps such a record exactly as given: it comes back before
    // the newline that get adds.
    ASSERT_EQ(Run({"set", "Main", "record", deep + " "}), 0) << err;
    ASSERT_EQ(Run({"get", "Main"}), 0);
    EXPECT_EQ(out, deep + " \n");
}

// A damaged save can hold a key whose bytes are not UTF-8: the dump still shows every entry,
// each such byte as U+FFFD, and stays valid JSON.
TEST_F(SaveCommandTest, AKeyThatIsNotUtf8IsShownWithAReplacementCharacter) {
    {
        engine::SqliteSaveStore store(dir.Path(), kTestSaveFile);
        // The literal is split because a hex escape takes every hex digit that follows, and C is
        // one. The byte C3 opens a two-byte UTF-8 sequence that C cannot continue, so the key is
        // invalid.
        store.SetInt(
            "PEOPLE_COUNT_KEY \xC3"
            "C",
            4);
        store.SetInt("KEY_LEVEL", 3);
    }
    ASSERT_EQ(Run({"dump"}), 0) << err;
    ASSERT_TRUE(nlohmann::json::accept(out)) << out;
    const auto dump = nlohmann::json::parse(out);
    // EF BF BD is U+FFFD in UTF-8. Only the bad byte is replaced and the C after it survives. The
    // split has the same reason as above.
    EXPECT_EQ(dump.at("PEOPLE_COUNT_KEY \xEF\xBF\xBD"
                      "C")
                  .at("value"),
              4)
        << out;
    EXPECT_EQ(dump.at("KEY_LEVEL").at("value"), 3) << out;
    EXPECT_EQ(dump.size(), 2u);
}

TEST_F(SaveCommandTest, GetOfAMissingKeyFails) {
    // The key has a rule, but there is no save, so get reports it as missing instead of printing a
    // default.
    EXPECT_EQ(Run({"get", "KEY_LEVEL"}), 1);
    EXPECT_NE(err.find("no key \"KEY_LEVEL\""), std::string::npos);
}

TEST_F(SaveCommandTest, ResetDeletesTheSaveOnlyWhenConfirmed) {
    ASSERT_EQ(Run({"set", "KEY_LEVEL", "int", "9"}), 0);
    // Without the confirmation reset fails and leaves the save alone, which the get below proves.
    EXPECT_EQ(Run({"reset"}), 1);
    EXPECT_NE(err.find("--yes"), std::string::npos);
    ASSERT_EQ(Run({"get", "KEY_LEVEL"}), 0);
    ASSERT_EQ(Run({"reset", "--yes"}), 0) << err;
    EXPECT_EQ(Run({"get", "KEY_LEVEL"}), 1);
    // Checked after the failed get, so it also shows that get did not bring the file back.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / engine::SqliteSaveStore::kFileName));
}

TEST_F(SaveCommandTest, UnknownWordsPrintTheUsage) {
    // No words at all, an unknown word, and a known one with a word too many.
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"show"}, {"dump", "x"}}) {
        EXPECT_EQ(Run(args), 2);
        EXPECT_NE(err.find("usage: game save dump\n       game save get KEY"), std::string::npos);
    }
}

}  // namespace
