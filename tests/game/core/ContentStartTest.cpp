/*
 * Runs the start sequence on real content from the folder named by an environment variable,
 * instead of scenes built in code. The opened content replaces the fixture's scene source, and the
 * world then goes from scene 0 to the base and level. The checks cover the save, the recorded
 * services, the manager instances and one button click.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "GameCoreFixture.h"
#include "engine/assets/Content.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/ashgrove/GameTypes.h"
#include "game/ashgrove/manager/DataManager.h"
#include "game/ashgrove/manager/Pool.h"
#include "game/tollwick/manager/UIManager.h"

namespace coretest {
namespace {

// The shipped build order: splash, base, then the first level on top of the base.
TEST_F(GameCoreTest, TheContentRunsTheWholeStartSequence) {
    game::RegisterGameTypes();
    const char* root = std::getenv("ASHGROVE_CONTENT");
    // getenv gives null for an unset variable; the assertion ends the test before that reaches
    // Open.
    ASSERT_NE(root, nullptr);
    std::string error;
    auto content = engine::Content::Open(root, error);
    ASSERT_TRUE(content) << error;
    ASSERT_TRUE(content->Validate(error)) << error;
    // Indexes 1 and 2 are expected to be loaded after scene 0, so three scenes are the minimum.
    ASSERT_GE(content->SceneCount(), 3);
    world.SetSceneSource(std::move(content));

    Start();
    Frames(2);
    ASSERT_EQ(world.Scenes().size(), 2u);
    EXPECT_EQ(LoadedIndex(0), 1);
    EXPECT_EQ(LoadedIndex(1), 2);
    EXPECT_EQ(Store().GetInt("KEY_LEVEL", 0), 2);
    EXPECT_EQ(Analytics().InitializeCalls(), 1);
    EXPECT_EQ(Analytics().Events(),
              (std::vector<engine::ProgressionEvent>{{engine::ProgressionStatus::Start, "1"}}));
    EXPECT_EQ(Social().Activations(), 1);
    EXPECT_NE(game::Pool::Instance(), nullptr);
    EXPECT_NE(game::DataManager::Instance(), nullptr);
    ASSERT_NE(game::UIManager::Instance(), nullptr);
    EXPECT_EQ(game::UIManager::Instance()->UpgradePanel.Get(),
              world.Scenes()[0]->FindPath("Screens/Canvas/UpgradePanel"));

    // The upgrade panel's buttons are wired to the manager.
    game::UIManager::OnUpgradePanelOpen.Raise();
    engine::SceneObject* panel = game::UIManager::Instance()->UpgradePanel.Get();
    ASSERT_TRUE(panel->ActiveSelf());
    // Clicking the component, rather than calling the manager's method, also tests the connection
    // stored in the content.
    panel->FindChild("FireRateButton")->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(services.RecordedHaptics().Played(),
              (std::vector<engine::HapticPreset>{engine::HapticPreset::Success,
                                                 engine::HapticPreset::SoftImpact}));
}

}  // namespace
}  // namespace coretest
