/*
 * Supplies the shared scene text and the clockwork of the level tests. The constants and
 * FlowManager return JSON fragments without outer commas, which a test joins into an "objects"
 * list and hands to BuildScene. That opens the content named by the environment, builds the text
 * and finishes the load, after which Frames, Seconds and Step move the world on.
 */
#include "tests/support/GameLevel.h"

#include <cstdlib>

#include "game/ashgrove/GameTypes.h"

namespace gametest {

const char* const kMainCamera = R"(
    {"name": "Main Camera", "transform": {"position": [0, 12, -9]},
     "components": [{"type": "Camera", "main": true}]})";

const char* const kJoystickCanvas = R"(
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Floating Joystick", "components": [
            {"type": "UiRect", "anchorMin": [0, 0.5], "anchorMax": [1, 1], "size": [0, 0]},
            {"type": "FloatingJoystick", "background": "Canvas/Floating Joystick/Ring",
             "handle": "Canvas/Floating Joystick/Ring/Knob"}],
         "children": [{"name": "Ring", "components": [{"type": "UiRect", "size": [300, 300]}],
             "children": [{"name": "Knob", "components": [{"type": "UiRect"}]}]}]}]})";

std::string FlowManager(const std::string& panel, const std::string& successFields,
                        const std::string& loseFields, const std::string& gameFields) {
    // Empty fields drop the comma as well; with "\"sets\": 4" the component reads {"type": "…",
    // "sets": 4}.
    auto entry = [&panel](const std::string& name, const std::string& fields) {
        return R"({"name": ")" + name + R"(", "components": [{"type": ")" + panel + "\"" +
               (fields.empty() ? "" : ", " + fields) + "}]}";
    };
    // Yields two sibling objects; the manager's paths must match the panel names below.
    return R"(
    {"name": "UIManager", "components": [{"type": "UIManager", "successPanel": "Panels/Success",
        "losePanel": "Panels/Lose", "startPanel": "Panels/Start", "gamePanel": "Panels/Game"}]},
    {"name": "Panels", "children": [)" +
           entry("Success", successFields) + ", " + entry("Lose", loseFields) + ", " +
           entry("Start", "") + ", " + entry("Game", gameFields) + "]}";
}

LevelTest::LevelTest()
    : services(world.AddSystemAs<engine::Services, engine::TestServices>()),
      input(world.AddSystem<engine::Input>()) {
    // Runs for every test, so registration has to bear being repeated in one process.
    game::RegisterGameTypes();
}

void LevelTest::BuildScene(const std::string& sceneName, const std::string& fileName,
                           const std::string& text) {
    const char* root = std::getenv("ASHGROVE_CONTENT");
    ASSERT_NE(root, nullptr);
    std::string error;
    content = engine::Content::Open(root, error);
    ASSERT_TRUE(content) << error;
    scene = &world.CreateScene(sceneName);
    ASSERT_TRUE(content->BuildFromText(fileName, text, *scene, error)) << error;
    world.FinishLoad(*scene);
}

void LevelTest::Frames(int count) {
    for (int i = 0; i < count; ++i) world.Frame(1.0 / 60);
}

void LevelTest::Seconds(double seconds) {
    // Adding a half before the cast rounds to the nearest frame: 0.2 s gives 12.5, cut to 12.
    Frames(static_cast<int>(seconds * 60.0 + 0.5));
}

void LevelTest::Step() {
    world.Frame(engine::Clock::kPhysicsStep);
}

}  // namespace gametest
