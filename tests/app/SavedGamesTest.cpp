// Saves that players already have, as earlier builds wrote them (tests/app/saves), are found
// where those builds kept them and read back whole.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/GameNames.h"
#include "app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/services/DesktopServices.h"
#include "engine/services/ItemSaveStore.h"
#include "engine/services/SaveValue.h"

namespace {

namespace fs = std::filesystem;

using Entry = std::tuple<std::string, engine::SaveType, std::string>;

// What the saved files hold: a bot's six levels and a few keys set by hand.
const std::vector<Entry> kSaved = {
    {"BULLET_POWER_KEY", engine::SaveType::Int, "80"},
    {"CHARACTER_SPEED", engine::SaveType::Float, "6.500001"},
    {"FIRE_RATE_KEY", engine::SaveType::Float, "1.8000002"},
    {"HOUSE_CAPACITY_KEY 52", engine::SaveType::Int, "7"},
    {"HOUSE_LEVEL_KEY 3", engine::SaveType::Int, "2"},
    {"HOUSE_LEVEL_KEY 52", engine::SaveType::Int, "1"},
    {"IS_PEOPLE_AREA_CONTROLLER_KEY 52", engine::SaveType::Bool, "true"},
    {"KEY_LEVEL", engine::SaveType::Int, "8"},
    {"Key_People", engine::SaveType::Bool, "true"},
    {"Key_Zombie", engine::SaveType::Bool, "true"},
    {"Main", engine::SaveType::Record,
     R"({"DefenseDataList":[{"IsUnlock":true},{"IsUnlock":false},{"IsUnlock":true}]})"},
    {"NEW_HOUSE_CAPACITY_KEY3", engine::SaveType::Int, "9"},
    {"PEOPLE_COUNT_KEY 10", engine::SaveType::Int, "1"},
    {"PEOPLE_COUNT_KEY 52", engine::SaveType::Int, "0"},
    {"RADIUS_KEY 52", engine::SaveType::Float, "5"},
};

// Sorting makes the order in which a store lists its entries irrelevant. The expected list has to
// be kept in the same order, by key and byte by byte: KEY_LEVEL comes before Key_People because
// capitals sort before small letters.
std::vector<Entry> EntriesOf(const engine::SaveStore& store) {
    std::vector<Entry> entries;
    for (const auto& e : store.Entries()) entries.emplace_back(e.key, e.type, e.value);
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A missing file reads as an empty string, so a caller has to check for that itself.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh home for the player: $XDG_DATA_HOME points into it while the test runs.
class SavedGamesTest : public testing::Test {
  protected:
    SavedGamesTest() {
        // mkdtemp writes the chosen letters over the six X's in place, so it needs a string it may
        // change. If it fails, `home` stays empty.
        std::string pattern = (fs::temp_directory_path() / "saved-games-XXXXXX").string();
        home = mkdtemp(pattern.data()) ? pattern : std::string();
        // The old value is copied before setenv runs, since the pointer from getenv may not
        // outlast that call. An empty optional means the variable was not set at all.
        if (const char* xdg = std::getenv("XDG_DATA_HOME")) savedXdg = xdg;
        setenv("XDG_DATA_HOME", home.c_str(), 1);
    }
    ~SavedGamesTest() override {
        // A variable that was not set before is removed again, because unset and empty are
        // different states for the code that reads it.
        savedXdg ? setenv("XDG_DATA_HOME", savedXdg->c_str(), 1) : unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        // With an error code passed in, a failed removal does not throw, which in a destructor
        // would end the whole test program.
        fs::remove_all(home, ec);
    }

    // The desktop save where the game has always kept it.
    fs::path PlaceDesktopSave() {
        fs::path folder = home / "ashgrove";
        fs::create_directories(folder);
        // The tests write to this save, so they work on a copy and the kept sample stays as it is.
        fs::copy_file(fs::path(ASHGROVE_SAVES_DIR) / "save.db", folder / "save.db");
        return folder / "save.db";
    }

    fs::path home;
    std::optional<std::string> savedXdg;
    // As a member it exists before the test body begins, so lines logged while a runtime or store
    // is being opened are caught as well.
    engine::LogCapture log;
};

TEST_F(SavedGamesTest, TheDesktopSaveIsFoundInTheDataFolderAndReadWhole) {
    const fs::path file = PlaceDesktopSave();
    // No data folder is set, which leaves the runtime to find the save by way of $XDG_DATA_HOME.
    ashgrove::RuntimeSettings settings;
    settings.contentDir = ashgrove::DefaultContentDir();
    std::string error;
    auto runtime = ashgrove::Runtime::Create(settings, error);
    ASSERT_TRUE(runtime) << error;
    // The cast gives null if the runtime holds other services than the desktop's, and the next
    // line stops the test before the pointer is used.
    auto* services = dynamic_cast<engine::DesktopServices*>(&runtime->Services());
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->Store().FilePath(), file);
    EXPECT_TRUE(services->Store().MovedAside().empty());
    EXPECT_TRUE(services->Store().FileExists());
    EXPECT_EQ(EntriesOf(services->Store()), kSaved);
    EXPECT_TRUE(log.Lines().empty());

    // The game reads its own keys from it; its first write lands in the same file.
    EXPECT_EQ(services->Store().GetInt("KEY_LEVEL", 2), 8);
    EXPECT_FLOAT_EQ(services->Store().GetFloat("CHARACTER_SPEED", 5.0f), 6.500001f);
    services->Store().SetInt("KEY_LEVEL", 9);
    EXPECT_TRUE(services->Store().AllWritten());
    // The runtime is closed before a second store opens the file, so the 9 read below comes from
    // the disk and not from the runtime's memory.
    runtime.reset();
    engine::SqliteSaveStore reopened(file.parent_path(), ashgrove::GameServiceNames().saveFile);
    EXPECT_EQ(reopened.GetInt("KEY_LEVEL"), 9);
    // An equal count shows that the write replaced KEY_LEVEL and neither added nor lost an entry.
    EXPECT_EQ(reopened.Entries().size(), kSaved.size());
}

TEST_F(SavedGamesTest, TheSaveCommandReadsTheSameSave) {
    PlaceDesktopSave();
    // The program inherits $XDG_DATA_HOME from this process. Its error stream is mixed into the
    // output, so any message there spoils the JSON and is shown when the test fails.
    std::string command = std::string(ASHGROVE_EXE) + " save dump 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    // With exceptions turned off, text that is not JSON gives a discarded value, which is no
    // object and so fails the next check with the output shown.
    auto dump = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(dump.is_object()) << out;
    EXPECT_EQ(dump.size(), kSaved.size()) << out;
    EXPECT_EQ(dump["KEY_LEVEL"]["value"], 8) << out;
    EXPECT_EQ(dump["Main"]["value"]["DefenseDataList"].size(), 3u) << out;
}

// The browser's local storage, held in memory.
class Items : public engine::TextItemStorage {
  public:
    // The map belongs to the test and is only referred to here, so it must outlive the store. What
    // one store wrote is still there for the next one opened on it.
    explicit Items(std::map<std::string, std::string>& items) : _items(items) {}
    std::optional<std::string> Read(const std::string& name) const override {
        auto it = _items.find(name);
        // No value means there is no such item, which is not the same as an item holding an empty
        // text.
        return it == _items.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool Write(const std::string& name, const std::string& text) override {
        _items[name] = text;
        return true;
    }

  private:
    std::map<std::string, std::string>& _items;
};

TEST_F(SavedGamesTest, TheBrowserSaveIsFoundInItsStorageItemAndReadWhole) {
    const std::string saved = ReadFile(fs::path(ASHGROVE_SAVES_DIR) / "browser-item.json");
    ASSERT_FALSE(saved.empty());
    std::map<std::string, std::string> items{{"ashgrove.save", saved}};
    {
        // The store lives in a block of its own, so it is gone before the map is looked at and a
        // new store opened.
        engine::ItemSaveStore store(std::make_unique<Items>(items),
                                    ashgrove::GameServiceNames().saveItems);
        EXPECT_TRUE(store.FileExists());
        EXPECT_FALSE(store.MovedAside());
        EXPECT_EQ(EntriesOf(store), kSaved);
        store.SetInt("KEY_LEVEL", 9);
    }
    // Still one item: the write went back under the name the save was found by.
    EXPECT_EQ(items.size(), 1u);
    engine::ItemSaveStore reopened(std::make_unique<Items>(items),
                                   ashgrove::GameServiceNames().saveItems);
    EXPECT_EQ(reopened.GetInt("KEY_LEVEL"), 9);
    // This is checked before the damaged item is tried, so it speaks for the good save alone.
    EXPECT_TRUE(log.Lines().empty());

    // An item that is no save is kept where players and support have always found it.
    items = {{"ashgrove.save", "{broken"}};
    engine::ItemSaveStore damaged(std::make_unique<Items>(items),
                                  ashgrove::GameServiceNames().saveItems);
    EXPECT_TRUE(damaged.MovedAside());
    // Looking up a missing name in the map would add an empty text, so the comparison fails if
    // nothing was put aside.
    EXPECT_EQ(items["ashgrove.save.unreadable"], "{broken");
}

}  // namespace
