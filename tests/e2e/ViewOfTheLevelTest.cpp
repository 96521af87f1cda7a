#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "engine/core/ClassWide.h"
#include "engine/view/Camera.h"
#include "engine/view/MeshData.h"
#include "engine/view/Renderers.h"
#include "game/ashgrove/defense/playerhouse/PlayerHouse.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/panel/StartPanel.h"
#include "game/tollwick/scene/LoadScene.h"

namespace e2etest {
namespace {

// What the main camera shows of every shipped level, on the screens players hold.
class ViewOfTheLevelTest : public E2eTest {
  protected:
    void TearDown() override { game::LoadScene::ChooseScene(-1); }

    std::filesystem::path DirFor(int scene, engine::Vec2 size) {
        auto dir = dataDir / (std::to_string(scene) + "-" + std::to_string(int(size.x)));
        std::filesystem::create_directories(dir);
        return dir;
    }
    // Level scene `scene` with the bot playing, on a screen of `size` pixels.
    std::unique_ptr<GameRun> Play(int scene, engine::Vec2 size) {
        engine::ClassWide::ResetAll();
        game::LoadScene::ChooseScene(scene);
        auto run = std::make_unique<GameRun>(DirFor(scene, size), game::bot::Profile::Good, 1);
        EXPECT_TRUE(run->Ready()) << run->error;
        if (run->Ready()) engine::Input::Of(run->World())->SetScreenSize(size);
        return run;
    }
    // The same, left on the start screen: nobody plays.
    std::unique_ptr<ashgrove::Runtime> Open(int scene, engine::Vec2 size) {
        engine::ClassWide::ResetAll();
        game::LoadScene::ChooseScene(scene);
        ashgrove::RuntimeSettings settings{GameRun::ShippedContent(), DirFor(scene, size), 1};
        std::string error;
        auto runtime = ashgrove::Runtime::Create(settings, error);
        EXPECT_TRUE(runtime) << error;
        if (!runtime) return runtime;
        engine::Input::Of(runtime->World())->SetScreenSize(size);
        EXPECT_TRUE(runtime->Start(error)) << error;
        return runtime;
    }
    int LevelScenes() {
        auto runtime = Open(2, {1080, 1920});
        return runtime ? runtime->World().SceneCount() : 0;
    }
};

// Screen pixels of a world point, with its depth along the view.
engine::Vec3 OnScreen(engine::World& world, engine::Vec3 p) {
    const engine::Camera* camera = engine::Camera::Main(world);
    return camera->WorldToScreen(p, engine::Input::Of(world)->ScreenSize());
}

// World units across the view at the depth of `p`: the view is flat there, so one unit along
// the camera's right covers a fixed number of pixels.
float WidthAcross(engine::World& world, engine::Vec3 p) {
    const engine::Camera* camera = engine::Camera::Main(world);
    const engine::Vec3 right = camera->GetTransform().Right();
    const float pixelsPerUnit = std::abs(OnScreen(world, p + right).x - OnScreen(world, p).x);
    return engine::Input::Of(world)->ScreenSize().x / pixelsPerUnit;
}

// Corners of every shown model under `root`, in the world.
std::vector<engine::Vec3> ModelCorners(const engine::SceneObject& root) {
    std::vector<engine::Vec3> corners;
    std::vector<engine::MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers);
    for (const engine::MeshRenderer* r : renderers) {
        const engine::MeshData* mesh = engine::MeshLibrary::Get(engine::MeshLibrary::Id(r->mesh));
        if (!mesh || !r->visible || !r->Object().ActiveInTree()) continue;
        engine::Vec3 lo, hi;
        mesh->Bounds(lo, hi);
        for (int i = 0; i < 8; ++i)
            corners.push_back(r->GetTransform().TransformPoint(
                {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    }
    return corners;
}

// A tall phone sees at least as far to the sides as a 9:16 one, on every level once play is
// under way (more above and below is fine).
TEST_F(ViewOfTheLevelTest, ATallPhoneSeesAtLeastTheWidthOfANineBySixteenOne) {
    const int scenes = LevelScenes();
    ASSERT_GT(scenes, 2);
    for (int scene = 2; scene < scenes; ++scene) {
        float widths[2] = {};
        int i = 0;
        for (engine::Vec2 size : {engine::Vec2(1080, 1920), engine::Vec2(1170, 2532)}) {
            auto run = Play(scene, size);
            ASSERT_TRUE(run->Ready());
            ASSERT_TRUE(run->Until(
                [] {
                    auto* ui = game::UIManager::Instance();
                    return ui && ui->gameState == game::GameState::Playing;
                },
                10.0));
            run->Until([] { return false; }, 2.0);  // the view settles on the game camera
            engine::SceneObject* player = run->World().Find("Player");
            ASSERT_NE(player, nullptr);
            widths[i++] = WidthAcross(run->World(), player->GetTransform().Position());
        }
        EXPECT_GE(widths[1], widths[0] - 1e-3f) << "scene " << scene;
    }
}

// The start screen shows the player and the player's house whole, on every level and screen.
TEST_F(ViewOfTheLevelTest, TheStartScreenFramesThePlayerAndThePlayersHouseWhole) {
    const int scenes = LevelScenes();
    ASSERT_GT(scenes, 2);
    for (int scene = 2; scene < scenes; ++scene) {
        for (engine::Vec2 size : {engine::Vec2(1080, 1920), engine::Vec2(1170, 2532),
                                  engine::Vec2(1920, 1080), engine::Vec2(768, 1024)}) {
            auto run = Open(scene, size);
            ASSERT_TRUE(run);
            engine::World& world = run->World();
            for (int f = 0; f < 30; ++f) world.Frame(1.0 / 60.0);
            ASSERT_NE(world.FindFirst<game::StartPanel>(), nullptr);
            engine::SceneObject* player = world.Find("Player");
            auto* house = world.FindFirst<game::PlayerHouse>();
            ASSERT_NE(player, nullptr);
            std::vector<engine::Vec3> corners = ModelCorners(*player);
            ASSERT_FALSE(corners.empty());
            // A level may do without a player's house; where it has one, it shows too.
            if (house) {
                const std::size_t before = corners.size();
                for (const engine::Vec3& c : ModelCorners(house->Object())) corners.push_back(c);
                ASSERT_GT(corners.size(), before);
            }
            for (const engine::Vec3& c : corners) {
                const engine::Vec3 s = OnScreen(world, c);
                SCOPED_TRACE("scene " + std::to_string(scene) + " at " +
                             std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
                EXPECT_GT(s.z, 0.0f);
                EXPECT_GE(s.x, 0.0f);
                EXPECT_LE(s.x, size.x);
                EXPECT_GE(s.y, 0.0f);
                EXPECT_LE(s.y, size.y);
            }
        }
    }
}

}  // namespace
}  // namespace e2etest
