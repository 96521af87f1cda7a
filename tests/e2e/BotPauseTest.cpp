#include <map>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "engine/services/DesktopServices.h"
#include "game/ashgrove/manager/Pool.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/bot/Active.h"
#include "game/tollwick/panel/PausePanel.h"

namespace e2etest {
namespace {

using game::bot::Profile;

bool PausePanelOpen(engine::World& world) {
    auto* panel = world.FindFirst<game::PausePanel>();
    return panel && panel->IsOpen();
}

// Everything of the game that time moves: if none of it changes, the game stood still.
struct Frozen {
    long long physicsSteps = 0;
    long long scaledWaits = 0;
    double time = 0.0;
    std::vector<bool> zombieCopiesInUse;
    std::map<const engine::Component*, engine::Vec3> agents;
    engine::Vec3 player{0.0f};

    static Frozen Of(engine::World& world) {
        Frozen f;
        f.physicsSteps = world.Time().PhysicsStepCount();
        f.scaledWaits = world.Time().ScaledWaitsDone();
        f.time = world.Time().Time();
        if (auto* pool = game::Pool::Instance()) {
            for (const auto& copy : pool->PooledObjects.at(game::Pool::kZombieSlot))
                f.zombieCopiesInUse.push_back(copy && copy->ActiveInTree());
        }
        for (auto* agent : game::bot::ActiveOf<game::AgentController>(world))
            f.agents[agent] = agent->GetTransform().Position();
        if (auto* player = world.Find("Player")) f.player = player->GetTransform().Position();
        return f;
    }
};

// A minute on the pause panel in the middle of level 1: no physics step, no scaled wait that
// runs out, no zombie taken from the pool, no save but the switch's, no agent moving; then
// the game plays on and is won.
TEST_F(E2eTest, DuringTheBotsMinuteOnThePausePanelTheGameStandsStill) {
    auto run = Start(Profile::Good);
    ASSERT_TRUE(run->Ready());
    run->bot->PauseDuringPlay(20.0);
    engine::World& world = run->World();
    auto& store = dynamic_cast<engine::DesktopServices&>(run->runtime->Services()).Store();

    ASSERT_TRUE(run->Until([&] { return PausePanelOpen(world); }, 120.0)) << run->Transcript();
    const Frozen before = Frozen::Of(world);
    ASSERT_FALSE(before.agents.empty()) << "no agent on the level to watch";
    const long long writes = store.Writes();
    const auto entries = store.Entries();
    const double pausedAt = world.Time().UnscaledTime();

    int frames = 0;
    while (PausePanelOpen(world) && frames < 70 * 60) {
        world.Frame(1.0 / 60.0);
        ++frames;
        const Frozen now = Frozen::Of(world);
        ASSERT_EQ(now.physicsSteps, before.physicsSteps) << "frame " << frames;
        ASSERT_EQ(now.scaledWaits, before.scaledWaits) << "frame " << frames;
        ASSERT_EQ(now.time, before.time) << "frame " << frames;
        ASSERT_EQ(now.zombieCopiesInUse, before.zombieCopiesInUse) << "frame " << frames;
        ASSERT_EQ(now.agents, before.agents) << "frame " << frames;
        ASSERT_EQ(now.player, before.player) << "frame " << frames;
    }
    EXPECT_FALSE(PausePanelOpen(world)) << "the bot never resumed";
    EXPECT_NEAR(world.Time().UnscaledTime() - pausedAt, 60.0, 1.0);

    // The one save of the minute: the switch the bot turned over.
    EXPECT_EQ(store.Writes(), writes + 1);
    std::vector<std::string> changed;
    for (const auto& entry : store.Entries()) {
        bool same = false;
        for (const auto& old : entries)
            same |= old.key == entry.key && old.value == entry.value && old.type == entry.type;
        if (!same) changed.push_back(entry.key + "=" + entry.value);
    }
    EXPECT_EQ(changed, std::vector<std::string>{"SETTING_VIBRATION=false"});

    // Time runs again where it stood, and the level is won.
    const long long steps = world.Time().PhysicsStepCount();
    ASSERT_TRUE(run->PlayLevel(600.0)) << run->Transcript();
    EXPECT_GT(world.Time().PhysicsStepCount(), steps);
    EXPECT_EQ(run->report->LevelsWon(), 1) << run->Transcript();
    const std::string transcript = run->Transcript();
    EXPECT_NE(transcript.find("paused\n"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("resumed after 60."), std::string::npos) << transcript;
}

// Left off, the option changes nothing: the same seed plays the same game, line for line.
TEST_F(E2eTest, ABotThatNeverPausesPlaysTheGameItWouldHavePlayed) {
    std::vector<std::string> transcripts;
    for (bool asked : {false, true}) {
        auto dir = dataDir / (asked ? "asked" : "plain");
        std::filesystem::create_directories(dir);
        GameRun run(dir, Profile::Good, 3);
        ASSERT_TRUE(run.Ready()) << run.error;
        // Asked to pause later than the level lasts: it never does.
        if (asked) run.bot->PauseDuringPlay(10000.0);
        run.PlayLevel(600.0);
        transcripts.push_back(run.Transcript() + run.report->SummaryFields() + " at frame " +
                              std::to_string(run.World().Time().FrameCount()));
    }
    EXPECT_EQ(transcripts[0], transcripts[1]);
}

}  // namespace
}  // namespace e2etest
