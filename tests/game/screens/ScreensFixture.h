#pragma once
// The shipped screens and tutorial templates placed in a scene of their own, in a world with
// input, pointer routing and test services.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/assets/Content.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/TestServices.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "engine/view/ViewTypes.h"
#include "game/ashgrove/AshgroveCoreTypes.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/panel/GamePanel.h"

namespace screenstest {

inline constexpr double kFrame = 1.0 / 60;

class ScreensTest : public testing::Test {
  protected:
    ScreensTest()
        : services(world.AddSystemAs<engine::Services, engine::TestServices>()),
          input(world.AddSystem<engine::Input>()),
          ui(world.AddSystem<engine::UiSystem>(world)),
          tweens(engine::TweenSystem::Of(world)) {
        engine::RegisterViewTypes();
        engine::RegisterUiTypes();
        game::RegisterAshgroveCoreTypes();
        previousCount = game::GamePanel::SetSpawnZombieCount(&WaveOf);
        waveCount = 0;
    }
    ~ScreensTest() override { game::GamePanel::SetSpawnZombieCount(previousCount); }

    // Builds the screens and the tutorial; the panels open at the first frame.
    void Load(const std::string& extraObjects = "") {
        const char* root = std::getenv("ASHGROVE_CONTENT");
        ASSERT_NE(root, nullptr);
        std::string error;
        content = engine::Content::Open(root, error);
        ASSERT_TRUE(content) << error;
        scene = &world.CreateScene("Screens");
        scene->SetLoading(true);
        std::string text = R"({"objects": [
            {"name": "Screens", "template": "templates/ui/Screens"},
            {"name": "Tutorial", "template": "templates/Tutorial"})" +
                           extraObjects + "]}";
        ASSERT_TRUE(content->BuildFromText("Screens.json", text, *scene, error)) << error;
        world.FinishLoad(*scene);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Frame(kFrame);
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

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

    engine::World world;
    engine::TestServices& services;
    engine::Input& input;
    engine::UiSystem& ui;
    engine::TweenSystem& tweens;
    std::unique_ptr<engine::Content> content;
    engine::Scene* scene = nullptr;
    game::GamePanel::WaveCount previousCount = nullptr;
};

}  // namespace screenstest
