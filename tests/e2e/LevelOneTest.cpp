#include "E2eFixture.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphics.h"
#include "game/ashgrove/defense/DefenseBase.h"
#include "game/ashgrove/manager/HouseManager.h"
#include "game/bot/Active.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/panel/GamePanel.h"
#include "game/tollwick/panel/LosePanel.h"
#include "game/tollwick/panel/SuccessPanel.h"

namespace e2etest {
namespace {

using game::bot::Profile;

// Ten simulated minutes: far more than a level takes the good bot.
constexpr double kLevelSeconds = 600.0;
// Level 1 sends one zombie at a time, so a player who stands still shoots down the first
// waves and falls to a later, larger one (after some twelve minutes).
constexpr double kStandingSeconds = 1200.0;

game::GameState State() {
    auto* ui = game::UIManager::Instance();
    return ui ? ui->gameState : game::GameState::Awaiting;
}

int LevelScene(engine::World& world) {
    return world.Scenes().empty() ? -1 : world.Scenes().back()->BuildIndex();
}

TEST_F(E2eTest, FromAFreshSaveTheBotWinsLevelOneAndTheNextRunPlaysLevelTwo) {
    {
        auto run = Start(Profile::Good);
        ASSERT_TRUE(run->Ready());
        ASSERT_TRUE(run->PlayLevel(kLevelSeconds)) << run->Transcript();
        EXPECT_EQ(LevelScene(run->World()), 2);
        EXPECT_EQ(run->report->LevelsWon(), 1) << run->Transcript();
        EXPECT_EQ(run->report->LastWinCause(), "zombie houses");
        auto* houses = game::HouseManager::Instance();
        ASSERT_NE(houses, nullptr);
        EXPECT_TRUE(houses->ZombieHouseList.empty());
        EXPECT_FALSE(houses->PeopleHouseList.empty());
        EXPECT_EQ(State(), game::GameState::Successful);
        EXPECT_FALSE(game::bot::ActiveOf<game::SuccessPanel>(run->World()).empty());
        EXPECT_GT(run->report->Waves(), 0);
        EXPECT_GT(run->report->Converted(), 0);
        // People stepping into the areas' zones made the zombies choose new targets.
        EXPECT_GT(run->report->Retargets(), 0) << run->Transcript();
        EXPECT_EQ(run->Save().GetInt("KEY_LEVEL", 0), 3);
    }
    EXPECT_EQ(LogLines(R"("status":"Start","level":"1")"), 1);
    EXPECT_EQ(LogLines(R"("status":"Complete","level":"1")"), 1);
    EXPECT_EQ(LogLines(R"("status":"Fail")"), 0);

    auto next = Start(Profile::Good);
    ASSERT_TRUE(next->Ready());
    ASSERT_TRUE(next->Until([] { return State() == game::GameState::Playing; }, 10.0))
        << next->Transcript();
    EXPECT_EQ(LevelScene(next->World()), 3);
    auto panels = game::bot::ActiveOf<game::GamePanel>(next->World());
    ASSERT_EQ(panels.size(), 1u);
    ASSERT_NE(panels.front()->levelText.Get(), nullptr);
    EXPECT_EQ(panels.front()->levelText->text, "LEVEL 2");
    EXPECT_EQ(LogLines(R"("status":"Start","level":"2")"), 1);
}

TEST_F(E2eTest, TheNextButtonPlaysTheNextLevelInTheSameRun) {
    auto run = Start(Profile::Good);
    ASSERT_TRUE(run->Ready());
    ASSERT_TRUE(run->PlayLevel(kLevelSeconds)) << run->Transcript();
    ASSERT_EQ(run->report->LevelsWon(), 1) << run->Transcript();

    // Its next button grows in; pressed, the same program goes on to level 2.
    engine::Ref<game::UIManager> won = game::UIManager::Instance();
    ASSERT_TRUE(run->Until([&] { return !won && State() == game::GameState::Playing; }, 10.0))
        << run->Transcript();
    EXPECT_EQ(LevelScene(run->World()), 3);
    auto panels = game::bot::ActiveOf<game::GamePanel>(run->World());
    ASSERT_EQ(panels.size(), 1u);
    ASSERT_NE(panels.front()->levelText.Get(), nullptr);
    EXPECT_EQ(panels.front()->levelText->text, "LEVEL 2");
    EXPECT_EQ(LogLines(R"("status":"Start","level":"2")"), 1);
}

TEST_F(E2eTest, ABotThatNeverMovesLosesAndKeepsTheSavedLevel) {
    auto run = Start(Profile::Idle);
    ASSERT_TRUE(run->Ready());
    ASSERT_TRUE(run->PlayLevel(kStandingSeconds)) << run->Transcript();
    EXPECT_EQ(run->report->LevelsLost(), 1) << run->Transcript();
    EXPECT_EQ(run->report->LevelsWon(), 0);
    EXPECT_EQ(State(), game::GameState::Fail);
    // It tapped to start and chose upgrades as waves were shot down around it.
    EXPECT_GT(run->bot->Choices(), 0) << run->Transcript();

    auto panels = game::bot::ActiveOf<game::LosePanel>(run->World());
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(run->Save().GetInt("KEY_LEVEL", 0), 2);
    EXPECT_EQ(LogLines(R"("status":"Fail","level":"1")"), 1);
    EXPECT_EQ(LogLines(R"("status":"Complete")"), 0);

    // Its retry button grows in; pressed, it starts the same level again.
    engine::Ref<game::UIManager> lost = game::UIManager::Instance();
    ASSERT_TRUE(run->Until([&] { return !lost && State() == game::GameState::Playing; }, 10.0))
        << run->Transcript();
    EXPECT_EQ(LevelScene(run->World()), 2);
    EXPECT_EQ(LogLines(R"("status":"Start","level":"1")"), 2);
}

// A wall across level 1 between the player and the zombie house, open at one end only.
TEST_F(E2eTest, TheBotFindsItsWayAroundAWallAcrossTheLevel) {
    auto content =
        ContentWith(R"({"name": "Obstacles", "children": [)",
                    R"({"name": "Wall", "static": true, "transform": {"position": [-6, 0, 10]},
                                   "components": [{"type": "Collider", "shape": "Box",
                                   "centre": [0, 1, 0], "size": [48, 2, 1]}]})");
    ASSERT_FALSE(content.empty()) << "level 1 has no list of obstacles";
    auto run = Start(Profile::Good, 1, content);
    ASSERT_TRUE(run->Ready());
    ASSERT_TRUE(run->PlayLevel(kLevelSeconds)) << run->Transcript();
    EXPECT_EQ(run->report->LevelsWon(), 1) << run->Transcript();
}

// Level 1's house filled in an earlier run keeps its turret: it fires from the start, and the
// report counts every bullet the turrets send.
TEST_F(E2eTest, AHouseUnlockedInAnEarlierRunFiresAndTheReportCountsItsBullets) {
    {
        std::string error;
        auto earlier = ashgrove::Runtime::Create({GameRun::ShippedContent(), dataDir, 1}, error);
        ASSERT_TRUE(earlier) << error;
        // A reach over the whole level, so the turret finds the zombies wherever they walk.
        earlier->Services().Save().SetBool("IS_PEOPLE_AREA_CONTROLLER_KEY 11", true);
        earlier->Services().Save().SetFloat("RADIUS_KEY 11", 80.0f);
    }
    auto run = Start(Profile::Idle);
    ASSERT_TRUE(run->Ready());
    run->Until([&] { return run->report->TurretShots() >= 5; }, 120.0);
    int fired = 0;
    for (auto* turret : game::bot::ActiveOf<game::DefenseBase>(run->World()))
        fired += turret->BulletsFired();
    EXPECT_GE(run->report->TurretShots(), 5) << run->Transcript();
    EXPECT_EQ(run->report->TurretShots(), fired);
    EXPECT_NE(run->report->SummaryFields().find("\"turret_shots\":" +
                                                std::to_string(run->report->TurretShots())),
              std::string::npos);
}

// A headless game is the same game for the same seed: the tables and the tests rely on it.
TEST_F(E2eTest, TheSameSeedPlaysTheSameGame) {
    std::vector<std::string> transcripts;
    for (int i = 0; i < 2; ++i) {
        auto dir = dataDir / std::to_string(i);
        std::filesystem::create_directories(dir);
        GameRun run(dir, Profile::New, 4);
        ASSERT_TRUE(run.Ready()) << run.error;
        run.PlayLevel(kLevelSeconds);
        transcripts.push_back(run.Transcript() + run.report->SummaryFields() + " at frame " +
                              std::to_string(run.World().Time().FrameCount()));
    }
    EXPECT_EQ(transcripts[0], transcripts[1]);
}

}  // namespace
}  // namespace e2etest
