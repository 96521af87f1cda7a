// Waves: the wait for play, the spawn interval, growth, the upgrade panel and the tutorial events.

#include <string>

#include "AgentsFixture.h"
#include "game/ashgrove/tutorial/TutorialManager.h"
#include "game/tollwick/panel/GamePanel.h"

namespace agentstest {
namespace {

// Drives the wave spawner by setting the flow state and raising the upgrade panel's events, then
// counts the zombies active in the pool. Each test builds the level itself, after SetUp has
// subscribed the recorder, so that stored tutorial flags can be set before the spawner exists.
// With a one-second timer, a wave's progress follows from the time played. The first wave has 6
// zombies, and closing the panel after an opening starts a larger one.
struct Focus {
    engine::Transform* transform;
    bool shown;
    std::string key;
};
struct FocusRecorder {
    std::vector<Focus> events;
    void Record(engine::Transform* t, bool shown, std::string key) {
        events.push_back({t, shown, std::move(key)});
    }
};

class SpawnerTest : public AgentsTest {
  protected:
    void SetUp() override {
        game::TutorialManager::OnZombieEvent.Subscribe<&FocusRecorder::Record>(&focus);
    }
    void BuildWithSpawner() {
        // The text lands in the component list of the Spawner object, whose children A and B are
        // the two spawn points.
        Build(R"({"type": "ZombieSpawnManager", "zombieSpawnPoint": ["Spawner/A", "Spawner/B"],
                  "timer": 1})");
        ASSERT_NE(spawnManager, nullptr);
    }
    int ActiveZombies() const {
        int count = 0;
        // A zombie turned person is still the same active copy, so it would be counted too.
        for (auto& copy : game::Pool::Instance()->PooledObjects[game::Pool::kZombieSlot])
            count += copy && copy->ActiveInTree();
        return count;
    }
    void Open() { game::UIManager::OnUpgradePanelOpen.Raise(); }
    void Close() { game::UIManager::OnUpgradePanelClose.Raise(); }
    FocusRecorder focus;
};

TEST_F(SpawnerTest, WavesGrowByATenthOfCountTimesLevel) {
    BuildWithSpawner();
    // The first wave has its size as soon as the level is built, before play starts.
    std::vector<std::int32_t> sizes{spawnManager->SpawnZombieCount()};
    for (int wave = 2; wave <= 10; ++wave) {
        // No step runs between the two events, so a new size is set by the events alone.
        Open();
        Close();
        sizes.push_back(spawnManager->SpawnZombieCount());
    }
    // Wave n adds a tenth of the last size times n + 1, and the fraction is dropped. The fifth
    // wave follows 13: 13 + 0.1 * 13 * 6 = 20.8, giving 20.
    EXPECT_EQ(sizes, (std::vector<std::int32_t>{6, 7, 9, 13, 20, 34, 61, 115, 230, 483}));
    EXPECT_EQ(spawnManager->ZombieWaveLevel(), 11);
    // The game panel's wave bar measures against the current wave.
    EXPECT_EQ(game::GamePanel::SpawnZombieCount(world), 483);
    EXPECT_EQ(game::ZombieSpawnManager::Count(5, 10, 0.1f), 6);
    // 0 + 0.1 * -15 is -1.5, which becomes -1: the fraction is cut toward zero, not rounded down.
    EXPECT_EQ(game::ZombieSpawnManager::Count(0, -15, 0.1f), -1);
}

TEST_F(SpawnerTest, AWaveWaitsForPlayThenSpawnsOnePerTimerAtTheSpawnPoints) {
    BuildWithSpawner();
    Seconds(2.0);
    EXPECT_EQ(ActiveZombies(), 0);
    ui->gameState = game::GameState::Playing;
    engine::Vec3 points[] = {scene->FindPath("Spawner/A")->GetTransform().Position(),
                             scene->FindPath("Spawner/B")->GetTransform().Position()};
    std::vector<double> times;
    bool used[2] = {false, false};
    for (int i = 0; i < 400; ++i) {
        Step();
        // Each spawn adds one fire target and nothing is shot here, so an unchanged size means no
        // new zombie in this step.
        if (fire->enemyPoint.size() == times.size()) continue;
        times.push_back(world.Time().Time());
        engine::Transform* newest = fire->enemyPoint.back().Get();
        EXPECT_EQ(newest->Object().Layer(), 6);
        // It has walked at most one step since.
        int at = glm::distance(newest->Position(), points[0]) < 0.1f   ? 0
                 : glm::distance(newest->Position(), points[1]) < 0.1f ? 1
                                                                       : -1;
        ASSERT_NE(at, -1);
        used[at] = true;
    }
    ASSERT_EQ(times.size(), 6u);
    // Play began after 2 seconds of waiting, and the first zombie comes almost at once, without
    // waiting out a timer.
    EXPECT_LT(times[0] - 2.0, 2.5 * engine::Clock::kPhysicsStep);
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 1.0, 1.5 * engine::Clock::kPhysicsStep);
    EXPECT_TRUE(used[0] && used[1]);
    EXPECT_EQ(ActiveZombies(), 6);
}

TEST_F(SpawnerTest, TheUpgradePanelAbandonsTheWaveAndTheNextStartsFromZero) {
    BuildWithSpawner();
    ui->gameState = game::GameState::Playing;
    Seconds(2.5);
    // Zombies come at about 0, 1 and 2 seconds, so half of the wave of 6 is out.
    ASSERT_EQ(ActiveZombies(), 3);
    Open();
    // Time enough for the three remaining zombies, had the wave gone on.
    Seconds(4.0);
    EXPECT_EQ(ActiveZombies(), 3);
    Close();
    EXPECT_EQ(spawnManager->SpawnZombieCount(), 7);
    Seconds(10.0);
    // The 3 already out plus a full wave of 7; the 3 that never came are not made up.
    EXPECT_EQ(ActiveZombies(), 10);
}

TEST_F(SpawnerTest, ASecondCloseWithoutAnOpeningStartsNothing) {
    BuildWithSpawner();
    ui->gameState = game::GameState::Playing;
    Open();
    Close();
    // The first wave was abandoned before a step ran, so all 7 zombies here belong to the second.
    Seconds(8.0);
    ASSERT_EQ(ActiveZombies(), 7);
    Close();
    Seconds(3.0);
    // An unmatched close must neither grow the wave nor spawn it again.
    EXPECT_EQ(spawnManager->SpawnZombieCount(), 7);
    EXPECT_EQ(ActiveZombies(), 7);
}

struct EndCase {
    bool won;
    bool midWave;  // otherwise during the wait for play
};

class SpawnerAtLevelEnd : public SpawnerTest, public testing::WithParamInterface<EndCase> {};

TEST_P(SpawnerAtLevelEnd, StopsTheWaveForGood) {
    BuildWithSpawner();
    int before = 0;
    if (GetParam().midWave) {
        ui->gameState = game::GameState::Playing;
        Seconds(2.5);
        before = ActiveZombies();
        ASSERT_EQ(before, 3);
    }
    if (GetParam().won) {
        ui->GameComplete();
    } else {
        ui->GameLose();
    }
    // Even a state set to play again brings no zombie of the stopped wave.
    ui->gameState = game::GameState::Playing;
    // The three zombies left of a wave stopped midway would all appear within this time.
    Seconds(5.0);
    EXPECT_EQ(ActiveZombies(), before);
}

INSTANTIATE_TEST_SUITE_P(WonOrLost, SpawnerAtLevelEnd,
                         testing::Values(EndCase{false, false}, EndCase{true, false},
                                         EndCase{false, true}, EndCase{true, true}),
                         [](const auto& info) {
                             return std::string(info.param.won ? "Won" : "Lost") +
                                    (info.param.midWave ? "MidWave" : "WaitingForPlay");
                         });

struct Saved {
    bool zombie, people;
};

class TutorialTest : public SpawnerTest, public testing::WithParamInterface<Saved> {};

TEST_P(TutorialTest, EachEventComesOnceAndNeverWhenSaved) {
    Saved saved = GetParam();
    // Stored before the level is built, so the flags are in place whenever the game first looks at
    // them.
    services.Store().SetBool("Key_Zombie", saved.zombie);
    services.Store().SetBool("Key_People", saved.people);
    BuildWithSpawner();
    ui->gameState = game::GameState::Playing;
    Seconds(2.5);
    auto& copies = game::Pool::Instance()->PooledObjects[game::Pool::kZombieSlot];
    // Two zombies are turned into people, so an event repeated for the second would make the
    // recorded list too long.
    for (int i = 0; i < 2; ++i) {
        auto* agent = copies[static_cast<std::size_t>(i)]->GetComponent<game::AgentController>();
        agent->SetHealth(0);
        Shoot(*agent);
    }
    std::vector<Focus> expected;
    // A key stored beforehand removes only its own event. With neither stored, the zombie event
    // comes first, on the first copy's child, and the people event follows, on the spawner.
    if (!saved.zombie)
        expected.push_back({&copies[0]->GetTransform().Child(0), false, "Key_Zombie"});
    if (!saved.people) expected.push_back({&spawnManager->GetTransform(), false, "Key_People"});
    ASSERT_EQ(focus.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(focus.events[i].transform, expected[i].transform);
        EXPECT_EQ(focus.events[i].shown, false);
        EXPECT_EQ(focus.events[i].key, expected[i].key);
    }
    // Both keys end up stored in all four cases, whether they were set beforehand or by the
    // events.
    EXPECT_TRUE(services.Store().GetBool("Key_Zombie"));
    EXPECT_TRUE(services.Store().GetBool("Key_People"));
}

INSTANTIATE_TEST_SUITE_P(Saves, TutorialTest,
                         testing::Values(Saved{false, false}, Saved{true, false},
                                         Saved{false, true}, Saved{true, true}));

}  // namespace
}  // namespace agentstest
