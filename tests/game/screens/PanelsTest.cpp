/*
 * Checks the panels of the screen canvas and the game states they lead to: the start panel's hint
 * and first press, the game panel's labels and wave bar, the success and lose animations, and the
 * wiring of the buttons. Tests load the shipped screens, drive them by simulated input, by calls
 * on the manager or by its static events, and let frames pass before reading objects by their path
 * under the canvas. The wave bar tests share a setup that has already entered play and counts the
 * openings of the upgrade panel. The animation tests set the time scale to zero to tell which
 * panel keeps moving in a stopped game.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ScreensFixture.h"
#include "game/ashgrove/player/PlayerUpgrade.h"
#include "game/tollwick/panel/LosePanel.h"
#include "game/tollwick/panel/StartPanel.h"
#include "game/tollwick/panel/SuccessPanel.h"

namespace screenstest {
namespace {

using game::GameState;
using game::TutorialType;
using game::UIManager;

const std::string kCanvas = "Screens/Canvas/";

class Opened {
  public:
    int upgrades = 0;
    void Upgrade() { ++upgrades; }
};

struct HintCase {
    const char* name;
    TutorialType type;
    // Swipe, drag, tap shown afterwards; authored: swipe and drag shown, tap hidden.
    bool swipe, drag, tap;
};

class HintTest : public ScreensTest, public testing::WithParamInterface<HintCase> {};

TEST_P(HintTest, TheChosenHintAloneShowsAndAnUnknownTypeLeavesThemAsAuthored) {
    Load();
    auto& start = Get<game::StartPanel>(kCanvas + "StartPanel");
    // Two shown and one hidden is a mix that none of the three hints produces, so the unknown type
    // 7 can be seen to have changed nothing.
    start.swipe->SetActive(true);
    start.drag->SetActive(true);
    start.tap->SetActive(false);
    start.tutorialType = GetParam().type;
    start.PanelTrigger();
    EXPECT_EQ(start.swipe->ActiveSelf(), GetParam().swipe);
    EXPECT_EQ(start.drag->ActiveSelf(), GetParam().drag);
    EXPECT_EQ(start.tap->ActiveSelf(), GetParam().tap);
}

INSTANTIATE_TEST_SUITE_P(Types, HintTest,
                         testing::Values(HintCase{"Tap", TutorialType::Tap, false, false, true},
                                         HintCase{"Swipe", TutorialType::Swipe, true, false, false},
                                         HintCase{"Drag", TutorialType::Drag, false, true, false},
                                         HintCase{"OutOfRange", static_cast<TutorialType>(7), true,
                                                  true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreensTest, APressHeldFromBeforeTheStartPanelOpenedDoesNotStartPlay) {
    Load();
    input.PointerDown(0, {540, 900});
    Frames(1);  // the press goes down in the frame the start panel opens
    ASSERT_TRUE(At(kCanvas + "StartPanel").ActiveSelf());
    // Holding on does not start play, and neither does the release below. Only a press that begins
    // while the panel is open counts.
    Frames(30);
    EXPECT_EQ(Manager().gameState, GameState::Awaiting);
    EXPECT_TRUE(At(kCanvas + "StartPanel").ActiveSelf());

    input.PointerUp(0, {540, 900});
    Frames(2);
    EXPECT_EQ(Manager().gameState, GameState::Awaiting);
    input.PointerDown(0, {540, 900});
    Frames(1);
    EXPECT_EQ(Manager().gameState, GameState::Playing);
    EXPECT_FALSE(At(kCanvas + "StartPanel").ActiveSelf());
    // The start routine hides the panel's content as well as the panel, so both are checked.
    EXPECT_FALSE(At(kCanvas + "StartPanel/Panel").ActiveSelf());
    EXPECT_TRUE(At(kCanvas + "GamePanel").ActiveSelf());
}

TEST_F(ScreensTest, PressingABeforeTheFirstTouchWinsAndTheTouchStartsNothing) {
    Load();
    Frames(2);
    // The A key ends the level as won while the start screen is still waiting for its first touch.
    input.KeyDown(engine::Key::A);
    Frames(1);
    input.KeyUp(engine::Key::A);
    ASSERT_EQ(Manager().gameState, GameState::Successful);
    ASSERT_TRUE(At(kCanvas + "SuccessPanel").ActiveSelf());

    // The state has already left Awaiting, so this touch must not turn a won level back into a
    // running one.
    input.PointerDown(0, {540, 1500});
    Frames(1);
    input.PointerUp(0, {540, 1500});
    Frames(2);
    EXPECT_EQ(Manager().gameState, GameState::Successful);
    EXPECT_TRUE(At(kCanvas + "SuccessPanel").ActiveSelf());
    EXPECT_FALSE(At(kCanvas + "GamePanel").ActiveSelf());
    // The start routine never went on to hide the start screen's content.
    EXPECT_TRUE(At(kCanvas + "StartPanel/Panel").ActiveSelf());
}

TEST_F(ScreensTest, APressOnAButtonDoesNotStartPlay) {
    Load(R"(, {"name": "Overlay", "components": [{"type": "Canvas", "sortOrder": 20}],
               "children": [{"name": "Button", "components": [
                   {"type": "UiRect", "size": [300, 200]}, {"type": "Image"}, {"type": "Button"}]}]})");
    Frames(2);
    // This point lies on the overlay's button, so the press belongs to the button. The later press
    // at y 1500 misses it and starts play, which shows that the first one left the start panel
    // waiting.
    input.PointerDown(0, {540, 960});
    Frames(1);
    input.PointerUp(0, {540, 960});
    Frames(1);
    EXPECT_EQ(Manager().gameState, GameState::Awaiting);
    input.PointerDown(0, {540, 1500});
    Frames(1);
    EXPECT_EQ(Manager().gameState, GameState::Playing);
}

TEST_F(ScreensTest, TheGamePanelShowsTwentyAndLevelOneOnAFreshInstall) {
    Load();
    Frames(1);
    Manager().GamePlay();
    EXPECT_EQ(Get<engine::Text>(kCanvas + "GamePanel/Money/Amount").text, "20");
    EXPECT_EQ(Get<engine::Text>(kCanvas + "GamePanel/Level").text, "LEVEL 1");
    EXPECT_EQ(Manager().gameState, GameState::Playing);
}

class WaveBarTest : public ScreensTest {
  protected:
    void SetUp() override {
        Load();
        Frames(1);
        Manager().GamePlay();
        UIManager::OnUpgradePanelOpen.Subscribe<&Opened::Upgrade>(&opened);
    }
    void TearDown() override {
        // The event is static and outlives the test, so the pointer to the counter has to come out
        // before the fixture is destroyed.
        UIManager::OnUpgradePanelOpen.Unsubscribe<&Opened::Upgrade>(&opened);
    }

    float Fill() { return Get<engine::Image>(kCanvas + "GamePanel/Wave/Fill").FillAmount(); }
    // The number is the total converted so far, not an increase. The wait lets the bar finish
    // moving, so the fill can be read as a final value.
    void Convert(int count) {
        game::GamePanel::OnSetWaveSlider.Raise(count);
        Seconds(0.2);
    }

    Opened opened;
};

TEST_F(WaveBarTest, NineOfTenFillTheBarOpenTheUpgradePanelOnceAndEmptyIt) {
    // The bar is full at 85 percent of the wave. With 10 zombies that is 8.5, so 8 gives a fill of
    // 0.941 and the ninth is the first to fill it.
    waveCount = 10;
    for (int count = 1; count <= 8; ++count) Convert(count);
    EXPECT_NEAR(Fill(), 8.0f / 8.5f, 1e-5f);
    EXPECT_EQ(opened.upgrades, 0);

    game::GamePanel::OnSetWaveSlider.Raise(9);
    // One frame in, the bar is still on its way: above 0.941 and below 1. The panel opens when the
    // bar arrives, not when the event is raised.
    Frames(1);
    EXPECT_GT(Fill(), 8.0f / 8.5f);
    EXPECT_LT(Fill(), 1.0f);
    Seconds(0.2);
    EXPECT_EQ(opened.upgrades, 1);
    EXPECT_TRUE(At(kCanvas + "UpgradePanel").ActiveSelf());
    EXPECT_EQ(Fill(), 0.0f);
    // The emptied bar must not set off a second opening.
    Seconds(1);
    EXPECT_EQ(opened.upgrades, 1);
}

TEST_F(WaveBarTest, TwoConversionsInOneFrameOpenTheUpgradePanelOnce) {
    waveCount = 10;
    // Both totals are past 8.5 and arrive before any frame has moved the bar, so two fills could
    // each reach the end and open the panel.
    game::GamePanel::OnSetWaveSlider.Raise(9);
    game::GamePanel::OnSetWaveSlider.Raise(10);
    Seconds(0.5);
    EXPECT_EQ(opened.upgrades, 1);
    EXPECT_EQ(Fill(), 0.0f);
}

TEST_F(WaveBarTest, AWaveOfNoZombiesNeverOpensTheUpgradePanel) {
    // Full would be 85 percent of nothing, and dividing a count by that gives no usable fill, so
    // the bar has to stay at 0 whatever the count.
    waveCount = 0;
    for (int count = 1; count <= 20; ++count) Convert(count);
    EXPECT_EQ(Fill(), 0.0f);
    EXPECT_EQ(opened.upgrades, 0);
}

TEST_F(WaveBarTest, ABittenPersonLowersTheBarAndItCanStillFillLater) {
    waveCount = 10;
    Convert(5);
    EXPECT_NEAR(Fill(), 5.0f / 8.5f, 1e-5f);
    // The total may also fall: the fill goes from 0.588 back to 0.471. That must neither open the
    // panel nor keep the later 9 from doing so.
    Convert(4);
    EXPECT_NEAR(Fill(), 4.0f / 8.5f, 1e-5f);
    Convert(9);
    EXPECT_EQ(opened.upgrades, 1);
}

TEST_F(ScreensTest, SuccessAnimationsRunAtTimeScaleZeroAndRaiseTheLevelAtOnce) {
    Load();
    Frames(1);
    // Set before the win, so an animation tied to scaled time would stand still and fail the
    // checks below.
    world.Time().SetTimeScale(0.0f);
    Manager().GameComplete();
    // The level is stored at once, before any animation has run. The win takes it from 2 to 3, and
    // the default of 0 would expose a missing write.
    EXPECT_EQ(services.Store().GetInt("KEY_LEVEL", 0), 3);
    EXPECT_EQ(Manager().gameState, GameState::Successful);

    auto& panel = At(kCanvas + "SuccessPanel");
    auto& success = *panel.GetComponent<game::SuccessPanel>();
    // After a single frame the animations are still at their starting values, which shows that
    // they begin from zero.
    Frames(1);
    EXPECT_EQ(panel.GetTransform().LocalScale(), engine::Vec3(0.0f));
    EXPECT_EQ(success.completeImage->FillAmount(), 0.0f);
    EXPECT_EQ(success.nextButton->GetTransform().LocalScale(), engine::Vec3(0.0f));
    // The panel has to be at full size by 2 s, the image and the button by 5 s.
    Seconds(2.0);
    EXPECT_EQ(panel.GetTransform().LocalScale(), engine::Vec3(1.0f));
    Seconds(3.0);
    EXPECT_EQ(success.completeImage->FillAmount(), 1.0f);
    EXPECT_EQ(success.nextButton->GetTransform().LocalScale(), engine::Vec3(1.0f));
}

TEST_F(ScreensTest, LoseAnimationsStandStillAtTimeScaleZeroThenPulseWithoutEnd) {
    Load();
    Frames(1);
    world.Time().SetTimeScale(0.0f);
    Manager().GameLose();
    EXPECT_EQ(Manager().gameState, GameState::Fail);
    // The default equals the expected level, so this holds when the loss writes nothing and fails
    // if it raises the level.
    EXPECT_EQ(services.Store().GetInt("KEY_LEVEL", 2), 2);

    auto& panel = At(kCanvas + "LosePanel");
    auto& lose = *panel.GetComponent<game::LosePanel>();
    // These animations follow scaled time, so even 4 s leave them at their start. For the image
    // that is 0.85, the low end of its pulse.
    Seconds(4.0);
    EXPECT_EQ(panel.GetTransform().LocalScale(), engine::Vec3(0.0f));
    EXPECT_EQ(lose.loseButton->GetTransform().LocalScale(), engine::Vec3(0.0f));
    EXPECT_EQ(lose.loseImage->GetTransform().LocalScale(), engine::Vec3(0.85f));

    world.Time().SetTimeScale(1.0f);
    Seconds(2.8);
    EXPECT_EQ(panel.GetTransform().LocalScale(), engine::Vec3(1.0f));
    EXPECT_EQ(lose.loseButton->GetTransform().LocalScale(), engine::Vec3(1.0f));
    // The starting values are swapped so that samples between 0.85 and 1 replace them. The long
    // run of frames sees the pulse come back, where a single growth would stop at 1.
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        float s = lose.loseImage->GetTransform().LocalScale().x;
        low = std::min(low, s);
        high = std::max(high, s);
    }
    EXPECT_NEAR(low, 0.85f, 0.01f);
    EXPECT_NEAR(high, 1.0f, 0.01f);
}

// The button's path is relative to the canvas, but the target's starts at the scene's root,
// because some targets lie above the canvas.
struct WiringCase {
    const char* button;
    const char* target;
    const char* method;
};

TEST_F(ScreensTest, EveryScreenButtonIsWiredToItsAction) {
    Load();
    const WiringCase cases[] = {
        {"GamePanel/RestartButton", "Screens", "RestartButton"},
        {"UpgradePanel/SpeedButton", "Screens", "SpeedButton"},
        {"UpgradePanel/FireRateButton", "Screens", "FireRateButton"},
        {"UpgradePanel/BulletPowerButton", "Screens", "BulletPowerButton"},
        {"SuccessPanel/NextButton", "Screens/Canvas/SuccessPanel", "NextButton"},
        {"LosePanel/RetryButton", "Screens/Canvas/LosePanel", "RetryButton"},
        {"GamePanel/PauseButton", "Screens/Canvas/PausePanel", "PauseButton"},
        {"PausePanel/Panel/Column/ResumeButton", "Screens/Canvas/PausePanel", "ResumeButton"},
        {"PausePanel/Panel/Column/QuitButton", "Screens/Canvas/PausePanel", "QuitButton"},
        {"PausePanel/Panel/Column/Vibration/Switch",
         "Screens/Canvas/PausePanel/Panel/Column/Vibration", "Toggle"},
        {"PausePanel/Panel/Column/ReduceMotion/Switch",
         "Screens/Canvas/PausePanel/Panel/Column/ReduceMotion", "Toggle"},
        {"PausePanel/Panel/Column/Sound/Switch", "Screens/Canvas/PausePanel/Panel/Column/Sound",
         "Toggle"},
        {"PausePanel/Panel/Column/Music/Switch", "Screens/Canvas/PausePanel/Panel/Column/Music",
         "Toggle"},
        {"PausePanel/Panel/Column/Volume/Lower", "Screens/Canvas/PausePanel/Panel/Column/Volume",
         "Lower"},
        {"PausePanel/Panel/Column/Volume/Raise", "Screens/Canvas/PausePanel/Panel/Column/Volume",
         "Raise"},
    };
    for (const WiringCase& c : cases) {
        auto& button = Get<engine::Button>(kCanvas + c.button);
        // Exactly one call is allowed, since a second entry would run two actions on one press.
        ASSERT_EQ(button.onClick.size(), 1u) << c.button;
        EXPECT_EQ(button.onClick[0].method, c.method) << c.button;
        ASSERT_TRUE(button.onClick[0].target) << c.button;
        // The method name alone is not enough: four switches all call Toggle, and only the target
        // object tells them apart.
        EXPECT_EQ(&button.onClick[0].target->Object(), &At(c.target)) << c.button;
    }
}

// A step as a label prints it, between the label's own words.
template <class T>
std::string Printed(const char* before, T value, const char* after) {
    // A stream prints 0.2f as "0.2", the way a label is written, where std::to_string would give
    // "0.200000".
    std::ostringstream s;
    s << before << value << after;
    return s.str();
}

// The player chooses by what each button says it raises, so the labels tell the true steps.
TEST_F(ScreensTest, TheUpgradeLabelsTellTheStepsTheUpgradesTake) {
    Load();
    auto label = [&](const char* button) {
        return Get<engine::Text>(kCanvas + "UpgradePanel/" + button + "/Label").text;
    };
    // The expected text is built from the constant that the upgrade uses, so changing a step
    // without its label fails here.
    EXPECT_EQ(label("SpeedButton"), Printed("+", game::PlayerUpgrade::kSpeedStep, " SPEED"));
    EXPECT_EQ(label("FireRateButton"),
              Printed("+", game::PlayerUpgrade::kLifetimeStep, " s BULLET RANGE"));
    EXPECT_EQ(label("BulletPowerButton"),
              Printed("+", game::PlayerUpgrade::kDamageStep, " BULLET POWER"));
}

}  // namespace
}  // namespace screenstest
