/*
 * Tests routines that pause and resume along with the world's frames, and the clock they wait on.
 * A component offers small routines that note the frame number whenever they get past a wait; the
 * tests start them, run frames of 1/60 s, and compare the notes. Starting a routine runs it at
 * once up to its first wait, and later parts run inside the world's frames. Switching the object
 * off ends its routines for good.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace {

constexpr double kFrame = 1.0 / 60;

class Runner : public engine::Component {
  public:
    std::vector<long long> marks;
    // Notes each frame it runs in and adds -1 at the end, so a finished routine can be told from
    // one that was stopped. With n = 0 it meets no wait and ends within the call that starts it.
    engine::Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            marks.push_back(GetWorld().Time().FrameCount());
            co_await engine::NextFrame{};
        }
        marks.push_back(-1);
    }
    engine::Routine Seconds(double s, bool unscaled) {
        if (unscaled) {
            co_await engine::WaitUnscaledSeconds{s};
        } else {
            co_await engine::WaitSeconds{s};
        }
        marks.push_back(GetWorld().Time().FrameCount());
    }
    engine::Routine Until(bool* flag) {
        co_await engine::WaitUntil{[flag] { return *flag; }};
        marks.push_back(GetWorld().Time().FrameCount());
    }
    engine::Routine DeactivateSelf() {
        marks.push_back(1);
        Object().SetActive(false);
        marks.push_back(2);  // finishes the current step
        co_await engine::NextFrame{};
        marks.push_back(3);  // never reached
    }
};

class RoutineTest : public testing::Test {
  protected:
    RoutineTest() {
        auto& o = world.CreateScene("s").CreateObject("runner");
        runner = &o.AddComponent<Runner>();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Frame(kFrame);
    }
    engine::World world;
    Runner* runner;
};

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndEveryWaitSuspendsAtLeastOnce) {
    runner->StartRoutine(runner->Frames(2));
    EXPECT_EQ(runner->marks, (std::vector<long long>{0}));
    Run(1);
    EXPECT_EQ(runner->marks, (std::vector<long long>{0, 1}));
    Run(1);
    EXPECT_EQ(runner->marks, (std::vector<long long>{0, 1, -1}));
}

TEST_F(RoutineTest, SecondsFollowScaledOrUnscaledTime) {
    world.Time().SetTimeScale(0.0f);
    runner->StartRoutine(runner->Seconds(1.0, false));
    runner->StartRoutine(runner->Seconds(1.0, true));
    Run(120);
    // With time scaled to 0 only the unscaled wait runs out, one second or 60 frames in. The other
    // begins to count after frame 120 and ends at 180.
    EXPECT_EQ(runner->marks, (std::vector<long long>{60}));
    world.Time().SetTimeScale(1.0f);
    Run(60);
    EXPECT_EQ(runner->marks, (std::vector<long long>{60, 180}));
}

// Two reasons to stand still, released in either order: time moves only once both are off,
// and it then runs at the scale that was set meanwhile.
TEST_F(RoutineTest, TimeStandsWhileAnyHoldIsOnWhateverTheOrderOfRelease) {
    for (bool firstOutFirst : {true, false}) {
        engine::World w;
        engine::Clock& clock = w.Time();
        clock.SetHold("a", true);
        clock.SetHold("b", true);
        // Set a second time on purpose: holds go by name and are not counted, so one release of
        // this one is enough.
        clock.SetHold("a", true);
        clock.SetTimeScale(2.0f);
        clock.SetHold(firstOutFirst ? "a" : "b", false);
        // A scale of 2 has been set, but the clock reports 0 for as long as the other hold is on.
        EXPECT_EQ(clock.TimeScale(), 0.0f);
        for (int i = 0; i < 30; ++i) w.Frame(kFrame);
        EXPECT_EQ(clock.Time(), 0.0);
        EXPECT_EQ(clock.PhysicsStepCount(), 0);
        clock.SetHold(firstOutFirst ? "b" : "a", false);
        EXPECT_FALSE(clock.AnyHold());
        EXPECT_EQ(clock.TimeScale(), 2.0f);
        // 30 frames of 1/60 s at scale 2 are one second of game time, which is 50 physics steps of
        // 0.02 s.
        for (int i = 0; i < 30; ++i) w.Frame(kFrame);
        EXPECT_NEAR(clock.Time(), 1.0, 1e-9);
        EXPECT_EQ(clock.PhysicsStepCount(), 50);
    }
}

TEST_F(RoutineTest, AScaledWaitNeverRunsOutUnderAHold) {
    runner->StartRoutine(runner->Seconds(0.5, false));
    world.Time().SetHold("pause", true);
    Run(120);
    EXPECT_TRUE(runner->marks.empty());
    EXPECT_EQ(world.Time().ScaledWaitsDone(), 0);
    world.Time().SetHold("pause", false);
    // Half a second is 30 frames, so the wait ends at frame 120 + 30 = 150. The extra frame shows
    // that nothing more is noted.
    Run(31);
    EXPECT_EQ(runner->marks, (std::vector<long long>{150}));
    EXPECT_EQ(world.Time().ScaledWaitsDone(), 1);
}

TEST_F(RoutineTest, UntilIsFirstTestedAtTheNextResume) {
    bool flag = true;
    runner->StartRoutine(runner->Until(&flag));
    // The condition holds from the start, but it is not looked at before the first frame, so
    // nothing is noted yet.
    EXPECT_TRUE(runner->marks.empty());
    Run(1);
    EXPECT_EQ(runner->marks, (std::vector<long long>{1}));
}

TEST_F(RoutineTest, HandlesStaySetAfterTheRoutineEndsOrIsStopped) {
    auto finished = runner->StartRoutine(runner->Frames(0));
    EXPECT_TRUE(finished);
    EXPECT_FALSE(finished.IsRunning());

    auto stopped = runner->StartRoutine(runner->Frames(5));
    runner->Object().SetActive(false);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(stopped.IsRunning());
    runner->StopRoutine(stopped);  // its routine is gone: nothing happens
    runner->Object().SetActive(true);
    Run(10);
    // The -1 is from the routine that ended at once, the 0 from the stopped one's first step. Ten
    // frames with the object active again add nothing.
    EXPECT_EQ(runner->marks, (std::vector<long long>{-1, 0}));
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsObjectFinishesItsStepAndNeverResumes) {
    // The routine switches its object off before this call returns. Switching it on again must not
    // bring the routine back, so 3 is never noted.
    auto handle = runner->StartRoutine(runner->DeactivateSelf());
    runner->Object().SetActive(true);
    Run(3);
    EXPECT_EQ(runner->marks, (std::vector<long long>{1, 2}));
    EXPECT_FALSE(handle.IsRunning());
}

}  // namespace
