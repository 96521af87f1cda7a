// The saved level across a win, and the order a level file keeps among its managers, on the
// shipped content.

#include <climits>
#include <fstream>
#include <iterator>

#include "E2eFixture.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"

namespace e2etest {
namespace {

// A win raises the level the loader played: a stored number below the first level plays the
// first one and saves the second, and the largest number stays where it is.
TEST_F(E2eTest, AWinSavesTheLevelAfterTheOnePlayed) {
    struct Case {
        std::int32_t stored;
        std::int32_t saved;
    };
    const Case cases[] = {{INT_MIN, 3}, {0, 3}, {1, 3}, {2, 3}, {6, 7}, {INT_MAX, INT_MAX}};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("stored level " + std::to_string(c.stored));
        auto dir = dataDir / std::to_string(i++);
        std::filesystem::create_directories(dir);
        std::string error;
        auto runtime = ashgrove::Runtime::Create({GameRun::ShippedContent(), dir, 1}, error);
        ASSERT_TRUE(runtime) << error;
        runtime->Services().Save().SetInt("KEY_LEVEL", c.stored);
        ASSERT_TRUE(runtime->Start(error)) << error;
        engine::World& world = runtime->World();
        world.Frame(1.0 / 60.0);
        ASSERT_EQ(world.Scenes().size(), 2u);
        EXPECT_GE(world.Scenes().back()->BuildIndex(), 2);
        // The key that completes the level.
        engine::Input::Of(world)->KeyDown(engine::Key::A);
        world.Frame(1.0 / 60.0);
        EXPECT_EQ(runtime->Services().Save().GetInt("KEY_LEVEL", 0), c.saved);
    }
}

// The defense registry reads the saved record in its creation step, and creation steps run in
// file order: a level file that puts it before the data manager is refused at start-up.
TEST_F(E2eTest, ALevelWithTheRegistryBeforeTheDataManagerIsRefused) {
    auto dir = dataDir / "content";
    std::filesystem::copy(GameRun::ShippedContent(), dir, std::filesystem::copy_options::recursive);
    auto file = dir / "scenes" / "Level01.json";
    std::string text;
    {
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    auto line = [&](const std::string& start) {
        auto at = text.find(start);
        EXPECT_NE(at, std::string::npos) << start;
        return text.substr(at, text.find('\n', at) + 1 - at);
    };
    const std::string data = line(R"({"name": "DataManager")");
    const std::string registry = line(R"({"name": "DefenseManager")");
    text.replace(text.find(data), data.size(), "");
    text.insert(text.find(registry) + registry.size(), data);
    std::ofstream(file) << text;

    std::string error;
    auto runtime = ashgrove::Runtime::Create({dir, dataDir / "save", 1}, error);
    EXPECT_FALSE(runtime);
    EXPECT_NE(error.find("Level01.json"), std::string::npos) << error;
    EXPECT_NE(error.find("'Managers/DefenseManager'"), std::string::npos) << error;
    EXPECT_NE(error.find("'Managers/DataManager'"), std::string::npos) << error;
}

}  // namespace
}  // namespace e2etest
