/*
 * Plays the game's flow from splash to level, then through winning, losing, upgrading and
 * restarting, with test panels in place of the real ones. The real UIManager drives these panels,
 * and their callbacks write the game state and saved level that later steps read. Results are read
 * from panel activity, the save store, recorded analytics and the order in which channels were
 * raised. Most tests begin with Start and two frames, which bring up the base and level scenes.
 */
#include <gtest/gtest.h>

#include "GameCoreFixture.h"
#include "engine/core/Log.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/scene/LoadScene.h"
#include "game/tollwick/scene/SplashScene.h"

namespace coretest {
namespace {

using engine::ProgressionStatus;
using game::GameState;
using game::UIManager;

// The handlers append to one list, so the order between different channels can be compared, not
// just the number of calls. The channels refer to a local object of this type, so a test must
// unsubscribe it before it goes out of scope.
class Order {
  public:
    std::vector<std::string> seen;
    void Success() { seen.push_back("success"); }
    void Lose() { seen.push_back("lose"); }
    void Speed() { seen.push_back("speed"); }
    void FireRate() { seen.push_back("fire rate"); }
    void BulletPower() { seen.push_back("bullet power"); }
    void Close() { seen.push_back("close"); }
};

// Splash, base and one level whose panels do what the real panels do to state and save.
class FlowTest : public GameCoreTest {
  protected:
    // The order of these calls sets the build indexes: splash 0, base 1, level 2. The tests rely
    // on them in `built` and in LoadedIndex.
    void SetUp() override {
        AddScene("Splash", [](engine::Scene& s) {
            s.CreateObject("Splash").AddComponent<game::SplashScene>();
        });
        AddScene("Base", [](engine::Scene& s) {
            s.CreateObject("Loader").AddComponent<game::LoadScene>();
        });
        AddScene("Level", [this](engine::Scene& s) { BuildLevel(s); });
    }

    // Runs again whenever the level is loaded, so the panel pointers below then refer to the
    // newest level and those of the previous one are overwritten.
    void BuildLevel(engine::Scene& s) {
        auto& canvas = s.CreateObject("Canvas");
        auto panel = [&](const char* name) -> TestPanel& {
            auto& o = s.CreateObject(name);
            o.GetTransform().SetParent(&canvas.GetTransform());
            return o.AddComponent<TestPanel>();
        };
        start = &panel("StartPanel");
        game = &panel("GamePanel");
        success = &panel("SuccessPanel");
        lose = &panel("LosePanel");
        // The callbacks look up the manager when a panel opens, not now, since it is created only
        // further down.
        game->onOpen = [](TestPanel&) { UIManager::Instance()->gameState = GameState::Playing; };
        lose->onOpen = [](TestPanel&) { UIManager::Instance()->gameState = GameState::Fail; };
        success->onOpen = [this](TestPanel&) {
            UIManager::Instance()->gameState = GameState::Successful;
            auto& save = Store();
            // Opening this panel is what raises the saved level, so a completion whose success
            // panel never opens leaves KEY_LEVEL as it was.
            save.SetInt("KEY_LEVEL", save.GetInt("KEY_LEVEL", 0) + 1);
        };
        upgrade = &s.CreateObject("UpgradePanel");
        // Starts inactive, so that a later active state can only come from the open channel's
        // handling.
        upgrade->SetActive(false);
        upgrade->GetTransform().SetParent(&canvas.GetTransform());

        auto& manager = s.CreateObject("UIManager").AddComponent<UIManager>();
        manager.startPanel = start;
        manager.gamePanel = game;
        manager.successPanel = success;
        manager.losePanel = lose;
        manager.UpgradePanel = upgrade;
    }

    // Press and release both arrive before the frame, so that single frame must notice a key that
    // is already up again. The release also makes the next call count as a new press.
    void PressA() {
        input.KeyDown(engine::Key::A);
        input.KeyUp(engine::Key::A);
        world.Frame(1.0 / 60);
    }
    // The order is start, game, success, lose; the expected lists in the tests follow it.
    std::vector<bool> Open() const {
        return {start->Object().ActiveSelf(), game->Object().ActiveSelf(),
                success->Object().ActiveSelf(), lose->Object().ActiveSelf()};
    }

    TestPanel* start = nullptr;
    TestPanel* game = nullptr;
    TestPanel* success = nullptr;
    TestPanel* lose = nullptr;
    engine::SceneObject* upgrade = nullptr;
};

TEST_F(FlowTest, FreshInstallRunsTheStartSequenceAndReportsLevelOne) {
    Start();
    Frames(2);
    // One entry per build: the splash, base and level were each built once, although only the last
    // two remain loaded.
    EXPECT_EQ(scenes->built, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(world.Scenes().size(), 2u);
    EXPECT_EQ(LoadedIndex(0), 1);
    EXPECT_EQ(LoadedIndex(1), 2);
    EXPECT_EQ(Store().GetInt("KEY_LEVEL", 0), 2);
    EXPECT_EQ(Analytics().InitializeCalls(), 1);
    // The reported level is one below the saved one: KEY_LEVEL 2 is reported as "1".
    EXPECT_EQ(Analytics().Events(),
              (std::vector<engine::ProgressionEvent>{{ProgressionStatus::Start, "1"}}));
    EXPECT_EQ(start->opened, 1);
    EXPECT_EQ(Open(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(UIManager::Instance()->gameState, GameState::Awaiting);

    UIManager::Instance()->GamePlay();
    EXPECT_EQ(Open(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(UIManager::Instance()->gameState, GameState::Playing);
}

TEST_F(FlowTest, PressingATwiceCompletesTwiceAndRaisesTheLevelByTwo) {
    Start();
    Frames(2);
    Order order;
    UIManager::OnGameSuccess.Subscribe<&Order::Success>(&order);

    // The first press reports "1" and the success panel raises the save from 2 to 3; the second
    // reports "2" and raises it to 4. The report therefore has to come before the panel opens.
    PressA();
    PressA();
    Frames(1);  // a held or released key does not complete again

    EXPECT_EQ(Analytics().Events(),
              (std::vector<engine::ProgressionEvent>{{ProgressionStatus::Start, "1"},
                                                     {ProgressionStatus::Complete, "1"},
                                                     {ProgressionStatus::Complete, "2"}}));
    // The second completion opens the panel again even though the state is already Successful.
    EXPECT_EQ(success->opened, 2);
    EXPECT_EQ(order.seen, (std::vector<std::string>{"success", "success"}));
    EXPECT_EQ(Store().GetInt("KEY_LEVEL", 0), 4);
    EXPECT_EQ(UIManager::Instance()->gameState, GameState::Successful);
    EXPECT_EQ(Open(), (std::vector<bool>{false, false, true, false}));
    UIManager::OnGameSuccess.Unsubscribe<&Order::Success>(&order);
}

TEST_F(FlowTest, LosingAfterWinningRunsFullyAndLeavesTheLosePanelOpen) {
    Start();
    Frames(2);
    Order order;
    UIManager::OnGameSuccess.Subscribe<&Order::Success>(&order);
    UIManager::OnGameLose.Subscribe<&Order::Lose>(&order);

    UIManager::Instance()->GameComplete();
    // The win has already raised the save from 2 to 3, so this loss is reported for level "2".
    UIManager::Instance()->GameLose();

    EXPECT_EQ(order.seen, (std::vector<std::string>{"success", "lose"}));
    EXPECT_EQ(Analytics().Events().back(),
              (engine::ProgressionEvent{ProgressionStatus::Fail, "2"}));
    EXPECT_EQ(UIManager::Instance()->gameState, GameState::Fail);
    EXPECT_EQ(Open(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(Store().GetInt("KEY_LEVEL", 0), 3);
    UIManager::OnGameSuccess.Unsubscribe<&Order::Success>(&order);
    UIManager::OnGameLose.Unsubscribe<&Order::Lose>(&order);
}

struct UpgradeCase {
    const char* name;
    void (UIManager::*button)();
    // Must equal the text that the matching Order handler appends, since the test compares the
    // two.
    const char* channel;
};

class UpgradeButtonTest : public FlowTest, public testing::WithParamInterface<UpgradeCase> {};

TEST_P(UpgradeButtonTest, OpensWithSuccessAndClosesAfterExactlyOneUpgrade) {
    Start();
    Frames(2);
    Order order;
    // All three upgrade channels are watched, not just the expected one, so a button that raised a
    // second upgrade would add an entry and fail the exact comparison.
    UIManager::OnPlayerSpeed.Subscribe<&Order::Speed>(&order);
    UIManager::OnFireRate.Subscribe<&Order::FireRate>(&order);
    UIManager::OnBulletPower.Subscribe<&Order::BulletPower>(&order);
    UIManager::OnUpgradePanelClose.Subscribe<&Order::Close>(&order);

    UIManager::OnUpgradePanelOpen.Raise();
    EXPECT_TRUE(upgrade->ActiveSelf());
    (UIManager::Instance()->*GetParam().button)();

    EXPECT_FALSE(upgrade->ActiveSelf());
    EXPECT_EQ(order.seen, (std::vector<std::string>{GetParam().channel, "close"}));
    EXPECT_EQ(services.RecordedHaptics().Played(),
              (std::vector<engine::HapticPreset>{engine::HapticPreset::Success,
                                                 engine::HapticPreset::SoftImpact}));
    UIManager::OnPlayerSpeed.Unsubscribe<&Order::Speed>(&order);
    UIManager::OnFireRate.Unsubscribe<&Order::FireRate>(&order);
    UIManager::OnBulletPower.Unsubscribe<&Order::BulletPower>(&order);
    UIManager::OnUpgradePanelClose.Unsubscribe<&Order::Close>(&order);
}

// The last argument turns the case's name into the test's suffix, which must be unique and free of
// spaces; "FireRate" is therefore kept apart from the channel text "fire rate".
INSTANTIATE_TEST_SUITE_P(
    Buttons, UpgradeButtonTest,
    testing::Values(UpgradeCase{"Speed", &UIManager::SpeedButton, "speed"},
                    UpgradeCase{"FireRate", &UIManager::FireRateButton, "fire rate"},
                    UpgradeCase{"BulletPower", &UIManager::BulletPowerButton, "bullet power"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowTest, RestartGoesThroughTheSplashSceneToTheSameLevelWithANewManager) {
    Start();
    Frames(2);
    UIManager* first = UIManager::Instance();
    UIManager::Instance()->GameLose();
    // `first` belongs to the level being left and must not be used once the frames below have
    // replaced it.
    first->RestartButton();
    Frames(3);  // the load at the frame's end, the splash's first tick, the level's first tick

    EXPECT_EQ(scenes->built, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    UIManager* second = UIManager::Instance();
    ASSERT_NE(second, nullptr);
    // The loss had set Fail, so Awaiting shows that the state did not carry over.
    EXPECT_EQ(second->gameState, GameState::Awaiting);
    EXPECT_EQ(Analytics().Events().back(),
              (engine::ProgressionEvent{ProgressionStatus::Start, "1"}));
    // The services belong to the world and outlive its scenes, so the count includes the first
    // start.
    EXPECT_EQ(Analytics().InitializeCalls(), 2);
}

TEST_F(FlowTest, AMissingOrDestroyedPanelIsSkipped) {
    // Replaces the builder at index 2 before anything loads. `success` still points to the panel,
    // so the test can show that it stayed unopened when the manager has no reference to it.
    scenes->scenes[2].second = [this](engine::Scene& s) {
        BuildLevel(s);
        s.FindPath("UIManager")->GetComponent<UIManager>()->successPanel = nullptr;
    };
    // Must exist before Start, because the message is logged while the scenes come up.
    engine::LogCapture log;
    Start();
    Frames(2);
    EXPECT_EQ(
        log.Count("UIManager on 'UIManager': no panel in successPanel; those panels never open"),
        1);
    UIManager::Instance()->GameComplete();
    EXPECT_EQ(success->opened, 0);
    EXPECT_FALSE(start->Object().ActiveSelf());
    EXPECT_FALSE(lose->Object().ActiveSelf());

    // A panel destroyed during the level is skipped too.
    world.Destroy(lose->Object());
    Frames(1);
    UIManager::Instance()->GameLose();
    // Still "1", because the success panel never opened and so nothing raised the save above 2.
    EXPECT_EQ(Analytics().Events().back(),
              (engine::ProgressionEvent{ProgressionStatus::Fail, "1"}));
}

}  // namespace
}  // namespace coretest
