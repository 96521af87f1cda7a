/*
 * Tests single tweens: loops, time scale, delays, start values, kills, jumps, and routines that
 * wait for a tween to end. A test makes its tweens through the fixture's system, runs frames at 60
 * a second and checks the value at a known time. Handles tell whether a tween is still active,
 * while captured counters tell whether its completion action ran, since a killed tween ends
 * without one. The order within a frame matters to the waiting tests: routines run first, tweens
 * advance after them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TweenFixture.h"
#include "engine/core/Component.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::Vec3;

struct Sample {
    int frame;  // frames run since the tween was made
    float x;
};

// One easing curve with the positions expected along its legs; name becomes part of the test's
// name.
struct YoyoCase {
    const char* name;
    Ease ease;
    std::vector<Sample> samples;
};

// TweenFixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class YoyoTest : public TweenFixture, public testing::WithParamInterface<YoyoCase> {};

// The way back mirrors the way out: at 1.25 s a leg is three quarters back to the start.
TEST_P(YoyoTest, EndlessBackAndForthStandsWhereTheLegsPut) {
    auto& o = Make("o");
    // A loop count of -1 goes on without end, so the samples may lie any number of legs out.
    tweens.Move(o.GetTransform(), Vec3(10, 0, 0), 1.0f)
        .SetEase(GetParam().ease)
        .SetLoops(-1, LoopType::Yoyo);
    int ran = 0;
    for (const Sample& s : GetParam().samples) {
        Run(s.frame - ran);
        ran = s.frame;
        EXPECT_NEAR(o.GetTransform().Position().x, s.x, 2e-3f) << "frame " << s.frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Legs, YoyoTest,
    testing::Values(YoyoCase{"Linear", Ease::Linear, {{30, 5}, {75, 7.5f}, {90, 5}, {150, 5}}},
                    YoyoCase{"OutQuad",
                             Ease::OutQuad,
                             {{30, 7.5f}, {75, 9.375f}, {90, 7.5f}, {150, 7.5f}, {600, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenFixture, FiniteBackAndForthEndsAtItsStart) {
    auto& o = Make("o");
    int completed = 0;
    Tween t =
        tweens.Scale(o.GetTransform(), 2.0f, 0.5f).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
            ++completed;
        });
    // Two legs of 0.5 s make 60 frames: at 59 the tween still runs, at 61 it is over. The last leg
    // leads back, so the scale ends at 1, not at 2.
    Run(59);
    EXPECT_TRUE(t.IsActive());
    Run(2);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(o.GetTransform().LocalScale().x, 1.0f);
}

TEST_F(TweenFixture, RestartLoopsRunFromTheStartEachTimeAndEndAtTheEnd) {
    auto& o = Make("o");
    int completed = 0;
    tweens.MoveY(o.GetTransform(), 4.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] {
        ++completed;
    });
    // No loop type is given, so each leg starts again from 0. Frames 90 and 150 are the middles of
    // the second and third legs, both at 2, and frame 181 is just past the end. The completion
    // action runs once for all three loops, not once a leg.
    Run(90);
    EXPECT_NEAR(o.GetTransform().Position().y, 2.0f, 2e-3f);
    Run(60);
    EXPECT_NEAR(o.GetTransform().Position().y, 2.0f, 2e-3f);
    Run(31);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(o.GetTransform().Position().y, 4.0f);
}

TEST_F(TweenFixture, UnscaledTweenAdvancesAtTimeScaleZeroWhileScaledOneStands) {
    auto& a = Make("a");
    auto& b = Make("b");
    world.Time().SetTimeScale(0.0f);
    tweens.Move(a.GetTransform(), Vec3(10, 0, 0), 1.0f).SetEase(Ease::Linear).SetUnscaled();
    tweens.Move(b.GetTransform(), Vec3(10, 0, 0), 1.0f).SetEase(Ease::Linear);
    Run(30);
    EXPECT_NEAR(a.GetTransform().Position().x, 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(b.GetTransform().Position().x, 0.0f);
    world.Time().SetTimeScale(2.0f);
    // A quarter of a second of real time. The unscaled tween goes from 5 to 7.5, while the scaled
    // one gets twice that time, 0.5 s, and reaches 5 from a standing start.
    Run(15);
    EXPECT_NEAR(a.GetTransform().Position().x, 7.5f, 1e-3f);
    EXPECT_NEAR(b.GetTransform().Position().x, 5.0f, 1e-3f);
}

TEST_F(TweenFixture, KillAllStopsEveryTweenWithoutCompletingIt) {
    auto& o = Make("o");
    int completions = 0;
    float value = 0.0f;
    tweens.Move(o.GetTransform(), Vec3(10, 0, 0), 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
    });
    // Tied to no object and run in unscaled time, so KillAll is tried on more than tweens with a
    // target.
    tweens
        .TweenFloat(
            nullptr, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f)
        .SetUnscaled()
        .OnComplete([&] { ++completions; });
    auto seq = tweens.NewSequence();
    seq.AppendInterval(0.2f).AppendCallback([&] { ++completions; }).OnComplete([&] {
        ++completions;
    });
    // 0.1 s, before the sequence's callback at 0.2 s, so nothing has been counted yet.
    Run(6);
    tweens.KillAll();
    Vec3 stood = o.GetTransform().Position();
    float stoodValue = value;
    // Two seconds, longer than any of the three would have lasted.
    Run(120);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(o.GetTransform().Position(), stood);
    EXPECT_GT(stood.x, 0.0f);
    EXPECT_FLOAT_EQ(value, stoodValue);
}

TEST_F(TweenFixture, KillTargetStopsOnlyThatTargetsTweens) {
    auto& a = Make("a");
    auto& b = Make("b");
    tweens.Move(a.GetTransform(), Vec3(10, 0, 0), 1.0f);
    tweens.Scale(a.GetTransform(), 3.0f, 1.0f);
    Tween other = tweens.Move(b.GetTransform(), Vec3(10, 0, 0), 1.0f);
    // The result is the number of tweens stopped, here the move and the scale. No frame has run
    // yet, so the exact comparisons below hold: neither tween ever wrote a value.
    EXPECT_EQ(tweens.KillTarget(a.GetTransform()), 2);
    Run(70);
    EXPECT_EQ(a.GetTransform().Position().x, 0.0f);
    EXPECT_EQ(a.GetTransform().LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(b.GetTransform().Position().x, 10.0f);
    EXPECT_FALSE(other.IsActive());
}

// A component with a plain number, to be tweened through a getter and a setter.
class Gauge : public engine::Component {
  public:
    float value = 0.0f;
};

TEST_F(TweenFixture, TweenOfADestroyedTargetStopsQuietly) {
    auto& o = Make("o");
    auto& gauge = o.AddComponent<Gauge>();
    int completions = 0;
    Tween move =
        tweens.Move(o.GetTransform(), Vec3(10, 0, 0), 1.0f).OnComplete([&] { ++completions; });
    // Both lambdas hold the gauge by reference and must not be called once it is destroyed. Its
    // Life is handed over so that the tween can tell when to stop.
    Tween fill = tweens
                     .TweenFloat(
                         gauge.Life(), [&gauge] { return gauge.value; },
                         [&gauge](float v) { gauge.value = v; }, 1.0f, 1.0f)
                     .OnComplete([&] { ++completions; });
    Run(10);
    world.Destroy(o);
    Run(90);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fill.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, StartValueIsTakenWhenTheDelayEnds) {
    auto& o = Make("o");
    tweens.Move(o.GetTransform(), Vec3(10, 0, 0), 1.0f).SetEase(Ease::Linear).SetDelay(1.0f);
    Run(30);
    o.GetTransform().SetPosition(Vec3(5, 0, 0));
    // The delay ends at frame 60 and finds the object at 5, so halfway through the move, at frame
    // 90, x is 7.5. A start taken when the tween was made would give 5.
    Run(60);
    EXPECT_NEAR(o.GetTransform().Position().x, 7.5f, 1e-3f);
}

TEST_F(TweenFixture, FromSetsTheStartAtOnce) {
    float fill = 0.3f;
    tweens
        .TweenFloat(
            nullptr, [&] { return fill; }, [&](float v) { fill = v; }, 0.0f, 30.0f)
        .SetEase(Ease::Linear)
        .From(1.0f);
    // No frame has run: From itself wrote the start value over 0.3. The fall from 1 to 0 is then
    // half done after 900 of 1800 frames.
    EXPECT_FLOAT_EQ(fill, 1.0f);
    Run(900);
    EXPECT_NEAR(fill, 0.5f, 1e-3f);
}

TEST_F(TweenFixture, FromOfTheWrongKindIsReportedAndIgnored) {
    auto& o = Make("o");
    engine::LogCapture log;
    // A single number cannot be the start of a move, which needs a vector. The call is logged and
    // the object stays where it was.
    tweens.Move(o.GetTransform(), Vec3(1, 0, 0), 1.0f).From(3.0f);
    EXPECT_TRUE(log.Contains("move tween cannot start from"));
    EXPECT_EQ(o.GetTransform().Position().x, 0.0f);
}

// Green to yellow, then from its completion on to red, while killing another tween.
TEST_F(TweenFixture, CompletionActionMayStartAndKillTweens) {
    const engine::Color green{0, 1, 0, 1}, yellow{1, 0.92156863f, 0.015686275f, 1}, red{1, 0, 0, 1};
    auto& o = Make("o");
    engine::Color colour{};
    auto get = [&] { return colour; };
    auto set = [&](engine::Color c) { colour = c; };
    int otherCompleted = 0;
    Tween other =
        tweens.Move(o.GetTransform(), Vec3(10, 0, 0), 60.0f).OnComplete([&] { ++otherCompleted; });
    // Empty until the completion action below fills it.
    Tween second;
    // The action runs while the system is advancing its tweens, so both a new tween and a kill
    // have to be possible at that point.
    tweens.TweenColor(nullptr, get, set, yellow, 15.0f).From(green).OnComplete([&] {
        other.Kill();
        second = tweens.TweenColor(nullptr, get, set, red, 15.0f);
    });
    // Fifteen seconds to the frame. The colour is near yellow whether the tween completes on this
    // frame or the next, and the extra frame below makes sure the action has run.
    Run(900);
    EXPECT_NEAR(colour.g, yellow.g, 1e-3f);
    Run(1);
    EXPECT_TRUE(second.IsActive());
    EXPECT_FALSE(other.IsActive());
    // Five frames more than the second tween's 900. The killed move would have lasted 60 s, so
    // only the kill can have ended it.
    Run(905);
    EXPECT_EQ(colour, red);
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(otherCompleted, 0);
}

// Where the jumping object should be after this many frames from the start.
struct JumpSample {
    int frame;
    Vec3 position;
};

TEST_F(TweenFixture, JumpArcsOverTheWayAndLands) {
    auto& o = Make("o");
    tweens.Jump(o.GetTransform(), Vec3(10, 0, 0), 3.0f, 2, 1.0f).SetEase(Ease::Linear);
    // Two arcs of height 3: tops at a quarter and three quarters of the way.
    const JumpSample samples[] = {
        {15, {2.5f, 3, 0}}, {30, {5, 0, 0}}, {45, {7.5f, 3, 0}}, {61, {10, 0, 0}}};
    int ran = 0;
    for (const auto& s : samples) {
        Run(s.frame - ran);
        ran = s.frame;
        Vec3 p = o.GetTransform().Position();
        EXPECT_NEAR(p.x, s.position.x, 1e-3f) << "frame " << s.frame;
        EXPECT_NEAR(p.y, s.position.y, 1e-2f) << "frame " << s.frame;
    }
}

TEST_F(TweenFixture, LookAtTurnsTheForwardAxisTowardThePoint) {
    auto& o = Make("o");
    o.GetTransform().SetPosition(Vec3(1, 0, 1));
    // The point lies 5 to the object's right along x, so the direction is (5, 0, 0), which
    // normalises to (1, 0, 0). The turn takes 0.03 s, under two frames, so three finish it.
    tweens.LookAt(o.GetTransform(), Vec3(6, 0, 1), 0.03f);
    Run(3);
    Vec3 f = o.GetTransform().Forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-4f);
    EXPECT_NEAR(f.y, 0.0f, 1e-4f);
    EXPECT_NEAR(f.z, 0.0f, 1e-4f);
}

// Notes the frame count at which each wait ends, so tests can compare it with the frame a tween
// completed on.
class Waiter : public engine::Component {
  public:
    std::vector<long long> resumed;
    // The handle is taken by value so that the coroutine keeps its own copy; a reference could
    // dangle once the routine is suspended.
    engine::Routine WaitFor(Tween t) {
        co_await engine::WaitForTween(t);
        resumed.push_back(GetWorld().Time().FrameCount());
    }
    engine::Routine WaitSeconds(float seconds) {
        co_await engine::WaitSeconds{seconds};
        resumed.push_back(GetWorld().Time().FrameCount());
    }
};

// Thousands of frames of tween time add up as the clock's do: what a routine sees when its wait
// of the same length ends is the tween's end value, as its frame's advance leaves it.
TEST_F(TweenFixture, ALongTweenEndsOnTheFrameAWaitOfItsLengthDoes) {
    auto& o = Make("o");
    auto& waiter = o.AddComponent<Waiter>();
    float value = 1.0f;
    Tween drain = tweens.TweenFloat(
        nullptr, [&] { return value; }, [&](float v) { value = v; }, 0.0f, 30.0f);
    drain.SetEase(Ease::Linear);
    waiter.StartRoutine(waiter.WaitSeconds(30.0f));
    // One frame short of 30 s, which is 1800 frames. There is no slack here: both must still be
    // going now and both must end on the very next frame.
    Run(1799);
    EXPECT_TRUE(drain.IsActive());
    EXPECT_TRUE(waiter.resumed.empty());
    Run(1);
    EXPECT_EQ(waiter.resumed, std::vector<long long>{world.Time().FrameCount()});
    EXPECT_FALSE(drain.IsActive());
    EXPECT_EQ(value, 0.0f);
}

// Tweens advance after the routines, so the wait ends on the frame after completion.
TEST_F(TweenFixture, RoutineWaitingOnATweenOrSequenceResumesAfterItCompletes) {
    auto& o = Make("o");
    auto& waiter = o.AddComponent<Waiter>();
    long long moveDone = 0, sequenceDone = 0;
    auto frame = [this] { return world.Time().FrameCount(); };
    Tween move =
        tweens.Move(o.GetTransform(), Vec3(1, 0, 0), 0.5f).OnComplete([&] { moveDone = frame(); });
    auto seq = tweens.NewSequence();
    seq.AppendInterval(0.25f)
        .Append(tweens.Scale(o.GetTransform(), 2.0f, 0.25f))
        .SetDelay(0.5f)
        .OnComplete([&] { sequenceDone = frame(); });
    waiter.StartRoutine(waiter.WaitFor(move));
    // The sequence ends at 0.5 s of delay plus two quarters, so near frame 60; the move ends near
    // frame 30.
    waiter.StartRoutine(waiter.WaitFor(seq));
    Run(25);
    EXPECT_TRUE(waiter.resumed.empty());
    Run(45);
    EXPECT_NEAR(moveDone, 30, 1);
    EXPECT_NEAR(sequenceDone, 60, 1);
    // Completion itself may fall a frame either way, but each wait must end exactly one frame
    // after it, in the order the tweens finished.
    EXPECT_EQ(waiter.resumed, (std::vector<long long>{moveDone + 1, sequenceDone + 1}));
}

TEST_F(TweenFixture, KilledTweenEndsTheWaitToo) {
    auto& o = Make("o");
    auto& waiter = o.AddComponent<Waiter>();
    Tween move = tweens.Move(o.GetTransform(), Vec3(1, 0, 0), 5.0f);
    waiter.StartRoutine(waiter.WaitFor(move));
    Run(3);
    // Killed between frames 3 and 4, long before its 300 frames are up. The routine sees this when
    // it next runs, in frame 4.
    move.Kill();
    Run(1);
    EXPECT_EQ(waiter.resumed, (std::vector<long long>{4}));
}

}  // namespace
