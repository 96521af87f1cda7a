/*
 * Raises tutorial hints and checks what each shows and how it ends. A hint puts up the panel,
 * hangs the arrow above its point and lifts the tutorial camera over the game's; about three
 * seconds later its end undoes this and saves the hint's key. All hints share one panel, arrow and
 * camera, while each ends on its own timer, so the end of one also takes down what another still
 * shows. The exact frame counts in the tests rest on 60 frames per second.
 */
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "engine/view/Camera.h"
#include "game/ashgrove/booster/BoosterPanel.h"
#include "game/ashgrove/tutorial/TutorialManager.h"

namespace screenstest {
namespace {

using game::TutorialManager;

// The game's camera at priority 10, a zombie whose head is the first hint's point, and the
// spawner, the second hint's point, turned so that its up is not the world's.
const char* kLevel = R"(,
    {"name": "Main Camera", "components": [{"type": "Camera", "main": true},
                                           {"type": "CameraBrain"}]},
    {"name": "GameCamera", "components": [{"type": "VirtualCamera", "priority": 10}]},
    {"name": "Zombie", "transform": {"position": [4, 0, 6]},
     "children": [{"name": "Head", "transform": {"position": [0, 1.5, 0]}}]},
    {"name": "Spawner", "transform": {"position": [-3, 0, 2], "rotation": [0, 0, 30]}})";

class TutorialTest : public ScreensTest {
  protected:
    // Nothing is pressed here, so the level is not started; a test that needs it running calls
    // GamePlay itself.
    void SetUp() override {
        Load(kLevel);
        Frames(1);
        manager = &Get<TutorialManager>("Tutorial");
        brain = &Get<engine::CameraBrain>("Main Camera");
    }
    engine::Transform& Point(const char* path) { return At(path).GetTransform(); }
    engine::SceneObject& Arrow() { return *manager->tutorialArrow; }
    // The fallback is false, so a key that was never written reads as not saved.
    bool Saved(const char* key) { return services.Store().GetBool(key, false); }
    std::string Live() {
        engine::VirtualCamera* live = brain->LiveCamera();
        return live ? live->Object().Name() : "";
    }

    TutorialManager* manager = nullptr;
    engine::CameraBrain* brain = nullptr;
};

TEST_F(TutorialTest, TwoHintsOneSecondApartEachEndThreeSecondsAfterTheirStart) {
    EXPECT_EQ(Live(), "GameCamera");
    engine::Transform& head = Point("Zombie/Head");
    TutorialManager::OnZombieEvent.Raise(&head, false, "Key_Zombie");
    EXPECT_TRUE(manager->tutorialPanel->ActiveSelf());
    EXPECT_TRUE(Arrow().ActiveSelf());
    // 11 is just above the game camera's 10, which is enough to win; the end drops it to 9, just
    // below.
    EXPECT_EQ(manager->tutorialCamera->priority, 11);
    EXPECT_EQ(manager->tutorialCamera->lookAt.Get(), &head);
    EXPECT_EQ(manager->tutorialCamera->follow.Get(), &head);
    EXPECT_EQ(Arrow().GetTransform().Parent(), &head);
    // The head is at (4, 1.5, 6), so the arrow lands at (4, 6.5, 6).
    EXPECT_EQ(Arrow().GetTransform().Position(), head.Position() + engine::Vec3(0, 5, 0));
    // The brain chooses its live camera during a frame, so the new priority shows only after one.
    Frames(1);
    EXPECT_EQ(Live(), "Camera");

    Seconds(1.0);
    engine::Transform& spawner = Point("Spawner");
    TutorialManager::OnZombieEvent.Raise(&spawner, false, "Key_People");
    // The offset follows the point's own up. Tilted by 30 degrees, it carries the arrow 5 * sin 30
    // = 2.5 units sideways. Height is not compared, since the arrow's bob changes it.
    engine::Vec3 above = spawner.Position() + 5.0f * spawner.Up();
    EXPECT_NEAR(Arrow().GetTransform().Position().x, above.x, 1e-4f);
    EXPECT_NEAR(Arrow().GetTransform().Position().z, above.z, 1e-4f);
    EXPECT_EQ(manager->tutorialCamera->lookAt.Get(), &spawner);

    // The first hint ends at 3 s while the second still waits.
    Seconds(1.9);
    // One frame, 1 s and 1.9 s make about 2.92 s since the first hint; the next 0.1 s takes it
    // past 3 s.
    EXPECT_TRUE(Arrow().ActiveSelf());
    EXPECT_FALSE(Saved("Key_Zombie"));
    Seconds(0.1);
    EXPECT_FALSE(manager->tutorialPanel->ActiveSelf());
    EXPECT_FALSE(Arrow().ActiveSelf());
    EXPECT_EQ(Arrow().GetTransform().Parent(), nullptr);
    EXPECT_EQ(manager->tutorialCamera->priority, 9);
    EXPECT_TRUE(Saved("Key_Zombie"));
    // The second hint has lost its panel and arrow, but its key waits for its own end.
    EXPECT_FALSE(Saved("Key_People"));
    Frames(1);
    EXPECT_EQ(Live(), "GameCamera");

    // The second repeats the end at 4 s.
    manager->tutorialPanel->SetActive(true);
    // Both are put back by hand, because the first end already reset them and the second would
    // otherwise have nothing visible to do.
    manager->tutorialCamera->priority = 11;
    Seconds(0.95);
    EXPECT_FALSE(Saved("Key_People"));
    Seconds(0.05);
    EXPECT_FALSE(manager->tutorialPanel->ActiveSelf());
    EXPECT_EQ(manager->tutorialCamera->priority, 9);
    EXPECT_TRUE(Saved("Key_People"));
    // An end leaves the camera's target alone, so it still looks at the last point.
    EXPECT_EQ(manager->tutorialCamera->lookAt.Get(), &spawner);
}

TEST_F(TutorialTest, TheArrowBobsOneUnitBelowWhereTheHintPlacedItAndBack) {
    // The arrow rests at the origin; the hint lifts it to 5 above the zombie's head.
    TutorialManager::OnZombieEvent.Raise(&Point("Zombie/Head"), false, "Key_Zombie");
    float top = Arrow().GetTransform().Position().y;
    ASSERT_NEAR(top, 6.5f, 1e-4f);
    Frames(48);  // one leg of 0.8 s
    // From 6.5 down to 5.5: the bob starts at the height the hint gave, not at the arrow's resting
    // place.
    EXPECT_NEAR(Arrow().GetTransform().Position().y, top - 1.0f, 1e-4f);
    Frames(48);
    EXPECT_NEAR(Arrow().GetTransform().Position().y, top, 1e-4f);
}

TEST_F(TutorialTest, AHintEndingStopsTheArrowsBobAndLeavesOtherTweensRunning) {
    // Set before GamePlay, so a wave counted from then on has 10.
    waveCount = 10;
    Manager().GamePlay();
    game::BoosterPanel::OnPanelBoosterActive.Raise();
    auto& fill = Get<engine::Image>("Screens/Canvas/BoosterPanel/Bar/Fill");

    TutorialManager::OnZombieEvent.Raise(&Point("Zombie/Head"), false, "Key_Zombie");
    float top = Arrow().GetTransform().Position().y;
    Seconds(0.8);
    EXPECT_LT(Arrow().GetTransform().Position().y, top - 0.5f);

    // With the 0.8 s above, this stops five frames short of the hint's end at 3 s, so the slider's
    // tween is under way when the hint ends.
    Seconds(2.2 - 5 * kFrame);
    game::GamePanel::OnSetWaveSlider.Raise(9);  // its tween ends after the hint's end
    Seconds(5 * kFrame);
    ASSERT_FALSE(Arrow().ActiveSelf());
    float left = fill.FillAmount();
    float height = Arrow().GetTransform().Position().y;

    Seconds(1.0);
    // The booster bar keeps draining, while the arrow's height below must not change at all.
    EXPECT_LT(fill.FillAmount(), left - 0.02f);
    EXPECT_EQ(Arrow().GetTransform().Position().y, height);
    EXPECT_TRUE(At("Screens/Canvas/UpgradePanel").ActiveSelf());
    // The bar at 0 shows that the slider's tween ran to its end although the hint ended in the
    // middle of it.
    EXPECT_EQ(Get<engine::Image>("Screens/Canvas/GamePanel/Wave/Fill").FillAmount(), 0.0f);
}

}  // namespace
}  // namespace screenstest
