#pragma once
// The shipped screens and tutorial templates placed in a scene of their own, in a world with
// input, pointer routing and test services.

#include <gtest/gtest.h>

#include <string>

#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiSystem.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/panel/GamePanel.h"
#include "tests/support/GameLevel.h"

namespace screenstest {

inline constexpr double kFrame = 1.0 / 60;

class ScreensTest : public gametest::LevelTest {
  protected:
    ScreensTest()
        : ui(world.AddSystem<engine::UiSystem>(world)), tweens(engine::TweenSystem::Of(world)) {
        previousCount = game::GamePanel::SetSpawnZombieCount(&WaveOf);
        waveCount = 0;
    }
    ~ScreensTest() override { game::GamePanel::SetSpawnZombieCount(previousCount); }

    // Builds the screens and the tutorial; the panels open at the first frame.
    void Load(const std::string& extraObjects = "") {
        std::string text = R"({"objects": [
            {"name": "Screens", "template": "templates/ui/Screens"},
            {"name": "Tutorial", "template": "templates/Tutorial"})" +
                           extraObjects + "]}";
        ASSERT_NO_FATAL_FAILURE(BuildScene("Screens", "Screens.json", text));
    }

    engine::SceneObject& At(const std::string& path) {
        engine::SceneObject* o = scene->FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& Get(const std::string& path) {
        T* c = At(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    game::UIManager& Manager() { return *game::UIManager::Instance(); }

    static std::int32_t WaveOf(engine::World&) { return waveCount; }
    static inline std::int32_t waveCount = 0;

    engine::UiSystem& ui;
    engine::TweenSystem& tweens;
    game::GamePanel::WaveCount previousCount = nullptr;
};

}  // namespace screenstest
