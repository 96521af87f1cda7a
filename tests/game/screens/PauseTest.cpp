/*
 * Drives the pause panel in the loaded screens with simulated fingers, keys and app events, and
 * checks when game time stands and when it runs. Each test calls Play first, which loads the
 * screens and presses once to reach the Playing state; anything that must be in force at load,
 * such as a saved setting or the platform, is set before that call. The panel stops time through a
 * hold with a name of its own, and the social layer has another, so time moves again only when no
 * hold is left. Most checks therefore ask either the clock or a hold by its name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/services/Recording.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/UiRect.h"
#include "game/tollwick/panel/PausePanel.h"
#include "game/tollwick/services/SocialAnalyticsScript.h"
#include "game/tollwick/settings/SettingSwitch.h"

namespace screenstest {
namespace {

using game::GameState;
using game::PausePanel;

// The slash at the end lets a child's name be appended directly. The three strings stay in this
// order because each is built from the one before it, and globals of one source file are
// initialised from top to bottom.
const std::string kCanvas = "Screens/Canvas/";
const std::string kPause = kCanvas + "PausePanel/";
const std::string kColumn = kPause + "Panel/Column/";

class PauseTest : public ScreensTest {
  protected:
    // The shipped screens in play, the game panel up; with the social layer when asked.
    void Play(const std::string& extraObjects = "") {
        // A fatal assertion returns only from the function it stands in, so a failed Load has to
        // be caught here, and each test wraps Play in the same way.
        ASSERT_NO_FATAL_FAILURE(Load(extraObjects));
        Frames(1);
        // The panels need the frame above to open before this press can start the level.
        Press({540, 1500});
        ASSERT_EQ(Manager().gameState, GameState::Playing);
        ASSERT_TRUE(At(kCanvas + "GamePanel").ActiveSelf());
    }

    // A finger down on a point, then up a frame later, as a player taps.
    void Press(engine::Vec2 at) {
        // Finger 3 stays clear of finger 1, which the joystick test keeps down while it taps the
        // resume button. The frame between down and up lets each be handled on its own.
        input.PointerDown(3, at);
        Frames(1);
        input.PointerUp(3, at);
        Frames(1);
    }
    // The tap goes to a point on the screen, not to the object, so a hidden control does not react
    // to it; QuitTest relies on that.
    void Tap(const std::string& path) { Press(engine::ui::ScreenRect(At(path)).Center()); }
    // Press and release each get a frame, so sending the same key again counts as a new press, as
    // PauseKeyTest needs.
    void Key(engine::Key key) {
        input.KeyDown(key);
        Frames(1);
        input.KeyUp(key);
        Frames(1);
    }

    PausePanel& Pause() { return Get<PausePanel>(kCanvas + "PausePanel"); }
    bool Open() { return Pause().IsOpen(); }
    // Whether game time moves over the next few frames.
    bool TimeRuns() {
        // Asking moves the world on by three frames, which matters to a test that counts frames.
        double before = world.Time().Time();
        Frames(3);
        return world.Time().Time() > before;
    }
    engine::RecordingHaptics& Haptics() { return services.RecordedHaptics(); }
};

TEST_F(PauseTest, ThePauseButtonStopsGameTimeUntilResumeIsPressed) {
    ASSERT_NO_FATAL_FAILURE(Play());
    Tap(kCanvas + "GamePanel/PauseButton");
    ASSERT_TRUE(Open());
    // Read after the tap, because time may still move during the tap's own frames until the panel
    // opens.
    const long long steps = world.Time().PhysicsStepCount();
    const double time = world.Time().Time();
    Seconds(5);
    // Exact equality is right even for a double: at scale 0 nothing is added to the time in those
    // five seconds.
    EXPECT_EQ(world.Time().Time(), time);
    EXPECT_EQ(world.Time().PhysicsStepCount(), steps);
    EXPECT_EQ(world.Time().TimeScale(), 0.0f);

    Tap(kColumn + "ResumeButton");
    EXPECT_FALSE(Open());
    EXPECT_FALSE(At(kPause + "Panel").ActiveSelf());
    EXPECT_TRUE(TimeRuns());
    EXPECT_GT(world.Time().PhysicsStepCount(), steps);
}

// The entrance plays on unscaled time, since scaled time stands while the panel is open.
TEST_F(PauseTest, ThePanelGrowsInWhileTimeStands) {
    ASSERT_NO_FATAL_FAILURE(Play());
    ASSERT_TRUE(Pause().TryPause());
    auto& column = At(kPause + "Panel/Column").GetTransform();
    // No frame has run since TryPause, so the opening itself must set the small starting scale.
    EXPECT_LT(column.LocalScale().x, 1.0f);
    // The extra 0.05 s is three frames at 60 per second, so the last step of the entrance has
    // surely been taken.
    Seconds(PausePanel::kEntranceSeconds + 0.05);
    EXPECT_FLOAT_EQ(column.LocalScale().x, 1.0f);
}

// The lambdas below convert to this plain function pointer only because they capture nothing; the
// manager reaches them as an argument.
struct RefusalCase {
    const char* name;
    // Puts the screens in the state where pausing is refused.
    void (*arrange)(game::UIManager&);
};

// PauseTest already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class PauseRefusedTest : public PauseTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(PauseRefusedTest, PauseIsRefusedAndTimeRunsOn) {
    ASSERT_NO_FATAL_FAILURE(Play());
    GetParam().arrange(Manager());
    Frames(1);
    EXPECT_FALSE(Pause().TryPause());
    // Escape and going to the background open the panel in other tests, so both must be refused
    // here as well as the direct call.
    Key(engine::Key::Escape);
    world.SetAppPaused(true);
    world.SetAppPaused(false);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(world.Time().IsHeld(PausePanel::kTimeHold));
}

// The last lambda turns the case's name into the end of the test's name, as in
// Panels/PauseRefusedTest.PauseIsRefusedAndTimeRunsOn/Upgrade, so names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Panels, PauseRefusedTest,
    testing::Values(RefusalCase{"Upgrade",
                                [](game::UIManager&) {
                                    game::UIManager::OnUpgradePanelOpen.Raise();
                                }},
                    RefusalCase{"Success", [](game::UIManager& m) { m.GameComplete(); }},
                    RefusalCase{"Lose", [](game::UIManager& m) { m.GameLose(); }},
                    RefusalCase{"Start", [](game::UIManager& m) { m.GameStart(); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
    const char* name;
    engine::Key key;
};

class PauseKeyTest : public PauseTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(PauseKeyTest, TheKeyOpensThePanelAndAgainResumes) {
    ASSERT_NO_FATAL_FAILURE(Play());
    Key(GetParam().key);
    EXPECT_TRUE(Open());
    EXPECT_FALSE(TimeRuns());
    Key(GetParam().key);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(TimeRuns());
}

INSTANTIATE_TEST_SUITE_P(Desktop, PauseKeyTest,
                         testing::Values(KeyCase{"Escape", engine::Key::Escape},
                                         KeyCase{"P", engine::Key::P}),
                         [](const auto& info) { return std::string(info.param.name); });

// A player coming back to the game finds it paused, not running.
TEST_F(PauseTest, GoingToTheBackgroundOpensThePanelAndComingBackLeavesItOpen) {
    ASSERT_NO_FATAL_FAILURE(Play());
    world.SetAppPaused(true);
    // Checked without a frame in between: the panel has to open within the SetAppPaused call, as
    // an app in the background may get no further frame.
    EXPECT_TRUE(Open());
    world.SetAppPaused(false);
    EXPECT_TRUE(Open());
    EXPECT_FALSE(TimeRuns());
}

TEST_F(PauseTest, AFingerOnTheStickLetsGoWhenThePanelOpens) {
    // Load puts this text straight after the last object of its JSON array, so it must begin with
    // a comma.
    ASSERT_NO_FATAL_FAILURE(Play(std::string(", ") + gametest::kJoystickCanvas));
    auto& stick = Get<engine::FloatingJoystick>("Canvas/Floating Joystick");
    input.PointerDown(1, {540, 1500});
    Frames(1);
    input.PointerMove(1, {540, 1300});
    Frames(1);
    // Moving from y 1500 to 1300 gives a positive Vertical, so a smaller y is further up the
    // screen.
    ASSERT_GT(stick.Vertical(), 0.5f);
    ASSERT_TRUE(Pause().TryPause());
    // Again no frame has run, so opening the panel lets go of the stick at once.
    EXPECT_EQ(stick.Vertical(), 0.0f);
    Tap(kColumn + "ResumeButton");
    // Finger 1 was never lifted. Its old press must not take hold of the stick again after the
    // resume; that needs a new press.
    input.PointerMove(1, {540, 1250});
    Frames(1);
    EXPECT_EQ(stick.Vertical(), 0.0f);
}

// Winning by the game's own key under the panel shows the success panel, with time free.
TEST_F(PauseTest, ALevelThatEndsUnderThePanelClosesIt) {
    ASSERT_NO_FATAL_FAILURE(Play());
    ASSERT_TRUE(Pause().TryPause());
    Key(engine::Key::A);
    EXPECT_EQ(Manager().gameState, GameState::Successful);
    EXPECT_FALSE(Open());
    // A hold left behind here would freeze the game with no open panel to release it.
    EXPECT_FALSE(world.Time().IsHeld(PausePanel::kTimeHold));
}

TEST_F(PauseTest, ThePanelsSceneGoingAwayReleasesItsHold) {
    ASSERT_NO_FATAL_FAILURE(Play());
    ASSERT_TRUE(Pause().TryPause());
    world.Destroy(At("Screens"));
    Frames(1);
    // The panel can no longer be looked up once its scene object is gone, so the clock is asked,
    // and for holds of any name.
    EXPECT_FALSE(world.Time().AnyHold());
    EXPECT_TRUE(TimeRuns());
}

// Either order of a pause and a social hide: time runs again only once both are over.
TEST_F(PauseTest, PauseAndSocialHideHoldTimeTogetherInEitherOrder) {
    ASSERT_NO_FATAL_FAILURE(
        Play(R"(, {"name": "Social", "components": [{"type": "SocialAnalyticsScript"}]})"));
    auto& social = services.RecordedSocial();
    Frames(1);

    // Paused during a hide: the hide ending leaves the game paused.
    social.SetGameShown(false);
    Tap(kCanvas + "GamePanel/PauseButton");
    ASSERT_TRUE(Open());
    // This lifts the hide's hold only; the pause's own hold still keeps time standing.
    social.SetGameShown(true);
    EXPECT_FALSE(TimeRuns());
    Tap(kColumn + "ResumeButton");
    EXPECT_TRUE(TimeRuns());

    // Hidden during a pause: resuming leaves the game hidden.
    Tap(kCanvas + "GamePanel/PauseButton");
    ASSERT_TRUE(Open());
    social.SetGameShown(false);
    Tap(kColumn + "ResumeButton");
    ASSERT_FALSE(Open());
    EXPECT_FALSE(TimeRuns());
    // Naming the hold shows that time stands because of the hide and not because of a pause left
    // behind.
    EXPECT_TRUE(world.Time().IsHeld(game::SocialAnalyticsScript::kHideHold));
    social.SetGameShown(true);
    EXPECT_TRUE(TimeRuns());
}

// The flag shown is the expected answer twice over: whether the button is visible, and whether
// tapping its place asks to quit.
struct QuitCase {
    const char* name;
    engine::Platform platform;
    bool shown;
};

class QuitTest : public PauseTest, public testing::WithParamInterface<QuitCase> {};

TEST_P(QuitTest, QuitIsOfferedOnTheDesktopOnlyAndAsksTheDriverToEnd) {
    services.SetPlatform(GetParam().platform);
    ASSERT_NO_FATAL_FAILURE(Play());
    ASSERT_TRUE(Pause().TryPause());
    Frames(1);
    // ActiveInTree also depends on the parents, so the panel must be open for the desktop case to
    // be true.
    EXPECT_EQ(At(kColumn + "QuitButton").ActiveInTree(), GetParam().shown);
    Tap(kColumn + "QuitButton");
    EXPECT_EQ(world.QuitRequested(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Platforms, QuitTest,
                         testing::Values(QuitCase{"Desktop", engine::Platform::Desktop, true},
                                         QuitCase{"Browser", engine::Platform::Browser, false},
                                         QuitCase{"IOS", engine::Platform::IOS, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The panel stacks whatever rows it holds, so a further switch is one more child of the column.
TEST_F(PauseTest, TheColumnStacksItsRowsInOrderWithoutOverlapInsideTheScreen) {
    ASSERT_NO_FATAL_FAILURE(Play());
    engine::SceneObject& column = At(kPause + "Panel/Column");
    const engine::SceneObject& row = At(kColumn + "Vibration");
    std::size_t rows = 0;
    // ActiveSelf ignores the closed panel above the rows, so they can be counted before it opens;
    // each true adds one.
    for (auto& child : column.Children()) rows += child->ActiveSelf();
    // Appended after the quit button: the stack follows the children's order.
    world.Instantiate(row, &column.GetTransform()).SetName("Another");
    ASSERT_TRUE(Pause().TryPause());
    // The column grows in as it opens, so the rects are measured only after that has had time to
    // finish.
    Seconds(0.5);
    std::vector<engine::Box2> rects;
    for (auto& child : column.Children()) {
        if (!child->ActiveSelf()) continue;
        rects.push_back(engine::ui::ScreenRect(*child));
    }
    ASSERT_EQ(rects.size(), rows + 1);
    // Each row is compared with the one before it. The comparison is strict, so rows that merely
    // touch fail too.
    for (std::size_t i = 1; i < rects.size(); ++i) {
        EXPECT_GT(rects[i].min.y, rects[i - 1].max.y) << column.Children()[i]->Name();
    }
    // With the rows in order, the first and the last bound all those between them.
    EXPECT_GE(rects.front().min.y, 0.0f);
    EXPECT_LE(rects.back().max.y, 1920.0f);
}

TEST_F(PauseTest, VibrationIsOnByDefaultAndTheSwitchSavesItAtOnceAndSilencesHaptics) {
    ASSERT_NO_FATAL_FAILURE(Play());
    ASSERT_TRUE(Pause().TryPause());
    auto& state = Get<engine::Text>(kColumn + "Vibration/Switch/State");
    EXPECT_EQ(state.text, "ON");
    // Showing the default must not write it; the key appears only once the switch is used.
    EXPECT_FALSE(services.Store().HasKey("SETTING_VIBRATION"));

    Tap(kColumn + "Vibration/Switch");
    EXPECT_EQ(state.text, "OFF");
    EXPECT_TRUE(services.Store().HasKey("SETTING_VIBRATION"));
    // The fallback is the opposite of the expected value, so a missing key cannot pass for a saved
    // one.
    EXPECT_FALSE(services.Store().GetBool("SETTING_VIBRATION", true));
    Tap(kColumn + "ResumeButton");

    // Counted after the taps, so that only what the event adds is compared.
    const auto played = Haptics().Played().size();
    game::UIManager::OnUpgradePanelOpen.Raise();
    EXPECT_EQ(Haptics().Played().size(), played);
    EXPECT_EQ(Haptics().Suppressed(),
              std::vector<engine::HapticPreset>{engine::HapticPreset::Success});

    // Pausing is refused while the upgrade panel is up, so this call has to take it down before
    // TryPause can succeed.
    Manager().SpeedButton();
    ASSERT_TRUE(Pause().TryPause());
    Tap(kColumn + "Vibration/Switch");
    EXPECT_EQ(state.text, "ON");
    EXPECT_TRUE(services.Store().GetBool("SETTING_VIBRATION", false));
    Tap(kColumn + "ResumeButton");
    game::UIManager::OnUpgradePanelOpen.Raise();
    EXPECT_EQ(Haptics().Played().back(), engine::HapticPreset::Success);
    // Turning vibration on again clears nothing from this list, and the raise just above adds
    // nothing to it. The second entry dates from before the switch went back on.
    EXPECT_EQ(Haptics().Suppressed().size(), 2u);
}

// The next run starts with the saved choice, before anyone opens the panel.
TEST_F(PauseTest, ASavedVibrationChoiceHoldsFromTheNextLoad) {
    services.Store().SetBool("SETTING_VIBRATION", false);
    ASSERT_NO_FATAL_FAILURE(Play());
    EXPECT_FALSE(Haptics().Enabled());
    ASSERT_TRUE(Pause().TryPause());
    EXPECT_EQ(Get<engine::Text>(kColumn + "Vibration/Switch/State").text, "OFF");
    Pause().Resume();
    game::UIManager::OnUpgradePanelOpen.Raise();
    EXPECT_TRUE(Haptics().Played().empty());
    // Opening and resuming asked for no vibration, so the single entry belongs to the upgrade
    // panel.
    EXPECT_EQ(Haptics().Suppressed().size(), 1u);
}

}  // namespace
}  // namespace screenstest
