/*
 * Tests sequences, which place tweens, intervals and callbacks on one timeline and advance them
 * together. Each test builds its timeline first, then runs whole frames of 1/60 s and compares
 * positions, events or completion counts with what the elapsed time calls for. Frame counts often
 * go a frame or more past an end, so that rounding in the summed time does not decide the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"

namespace {

using engine::Ease;
using engine::Tween;
using engine::Vec3;

// A panel's entrance: scale 0 at once, then after a second it grows to 1 with OutBack, in
// unscaled time so a stopped game does not freeze it.
TEST_F(TweenFixture, UnscaledEntranceSequenceRunsAtTimeScaleZero) {
    auto& panel = Make("panel");
    world.Time().SetTimeScale(0.0f);
    int completed = 0;
    auto seq = tweens.NewSequence();
    seq.Append(tweens.Scale(panel.GetTransform(), 0.0f, 0.0f))
        .AppendInterval(1.0f)
        .Append(tweens.Scale(panel.GetTransform(), 1.0f, 1.0f).SetEase(Ease::OutBack))
        .SetUnscaled()
        .OnComplete([&] { ++completed; });
    // The first scale takes no time, so the length is 0 + 1 + 1.
    EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
    Run(30);
    EXPECT_FLOAT_EQ(panel.GetTransform().LocalScale().x, 0.0f);
    // Frame 90 is 1.5 s: one second of waiting and half of the growth. OutBack at 0.5 is about
    // 1.0877, already past its end value.
    Run(60);
    EXPECT_NEAR(panel.GetTransform().LocalScale().x, 1.087697f, 1e-3f);
    // Frame 121, one past the 2 s end. A finished sequence is no longer active.
    Run(31);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(panel.GetTransform().LocalScale().y, 1.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenFixture, ScaledSequenceStandsAtTimeScaleZero) {
    auto& panel = Make("panel");
    world.Time().SetTimeScale(0.0f);
    auto seq = tweens.NewSequence();
    seq.AppendInterval(1.0f).Append(tweens.Scale(panel.GetTransform(), 0.0f, 1.0f));
    // Three seconds of frames, longer than the two-second timeline, yet no scaled time passes and
    // the scale is never touched.
    Run(180);
    EXPECT_TRUE(seq.IsActive());
    EXPECT_FLOAT_EQ(panel.GetTransform().LocalScale().x, 1.0f);
}

// What should hold after the given number of frames counted from the start; events is the whole
// list so far, not just what is new.
struct TimelineSample {
    int frame;
    float ax, by, cz;
    std::vector<std::string> events;
};

// A moves x over [0, 1], B joins it on y, C is inserted at 0.5 on z; callbacks at 1 and at
// 0.25; an interval carries the end to 1.5.
TEST_F(TweenFixture, TimelinePlacesAppendedJoinedAndInsertedTweens) {
    auto& a = Make("a");
    auto& b = Make("b");
    auto& c = Make("c");
    std::vector<std::string> events;
    auto seq = tweens.NewSequence();
    seq.Append(tweens.Move(a.GetTransform(), Vec3(10, 0, 0), 1.0f).SetEase(Ease::Linear))
        .Join(tweens.Move(b.GetTransform(), Vec3(0, 10, 0), 1.0f).SetEase(Ease::Linear))
        .Insert(0.5f, tweens.Move(c.GetTransform(), Vec3(0, 0, 10), 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { events.push_back("end of moves"); })
        .InsertCallback(0.25f, [&] { events.push_back("quarter"); })
        .AppendInterval(0.5f)
        .OnComplete([&] { events.push_back("done"); });
    // Join shares the start of the appended move, and the inserted tween ends at 0.5 + 0.5 = 1, so
    // neither makes the timeline longer. The appended callback therefore falls at 1, and the
    // interval adds the last half second.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
    // Frame 12 is 0.2 s, so x is 2. At frame 45, 0.75 s, the inserted move is half done and z is
    // 5. The quarter callback was added after the one at 1 but fires first, since time sets the
    // order.
    const TimelineSample samples[] = {
        {12, 2, 2, 0, {}},
        {16, 2.667f, 2.667f, 0, {"quarter"}},
        {45, 7.5f, 7.5f, 5, {"quarter"}},
        {61, 10, 10, 10, {"quarter", "end of moves"}},
        {85, 10, 10, 10, {"quarter", "end of moves"}},
        {95, 10, 10, 10, {"quarter", "end of moves", "done"}},
    };
    int ran = 0;
    for (const auto& s : samples) {
        // Sample frames are totals, so only the difference from the last sample is run.
        Run(s.frame - ran);
        ran = s.frame;
        SCOPED_TRACE(s.frame);
        EXPECT_NEAR(a.GetTransform().Position().x, s.ax, 2e-3f);
        EXPECT_NEAR(b.GetTransform().Position().y, s.by, 2e-3f);
        EXPECT_NEAR(c.GetTransform().Position().z, s.cz, 2e-3f);
        EXPECT_EQ(events, s.events);
    }
}

TEST_F(TweenFixture, SequenceGoesOnWhenATargetOfItIsDestroyed) {
    auto& keeps = Make("keeps");
    auto& goes = Make("goes");
    int completed = 0;
    auto seq = tweens.NewSequence();
    seq.Append(tweens.Move(goes.GetTransform(), Vec3(5, 0, 0), 1.0f))
        .Join(tweens.Move(keeps.GetTransform(), Vec3(5, 0, 0), 1.0f))
        .OnComplete([&] { ++completed; });
    Run(10);
    // Destroyed a sixth of the way through. The other move and the sequence's own completion must
    // still arrive by frame 70, past the one-second end.
    world.Destroy(goes);
    Run(60);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(keeps.GetTransform().Position().x, 5.0f);
}

TEST_F(TweenFixture, KillingASequenceKillsItsTweensWithoutTheirCompletionActions) {
    auto& o = Make("o");
    int completions = 0;
    Tween jump = tweens.Jump(o.GetTransform(), Vec3(4, 0, 0), 3.0f, 1, 0.3f).OnComplete([&] {
        ++completions;
    });
    auto seq = tweens.NewSequence();
    // Joining to an empty sequence places the tween at its start.
    seq.Join(jump).OnComplete([&] { ++completions; });
    Run(5);
    // Frame 5 of an 18-frame jump. The 30 frames run afterwards would have carried it past its end
    // had anything survived, and x below 4 shows that the kill does not snap it to the target.
    seq.Kill();
    EXPECT_FALSE(jump.IsActive());
    Run(30);
    EXPECT_EQ(completions, 0);
    EXPECT_LT(o.GetTransform().Position().x, 4.0f);
}

// A jump joined into a sequence: its own completion runs, then the sequence's.
TEST_F(TweenFixture, TweenInASequenceRunsItsOwnCompletionFirst) {
    auto& o = Make("o");
    std::vector<std::string> order;
    auto seq = tweens.NewSequence();
    seq.Join(tweens.Jump(o.GetTransform(), Vec3(4, 0, 0), 3.0f, 1, 0.3f).OnComplete([&] {
        order.push_back("jump");
    }));
    seq.OnComplete([&] { order.push_back("sequence"); });
    Run(20);
    EXPECT_EQ(order, (std::vector<std::string>{"jump", "sequence"}));
    EXPECT_FLOAT_EQ(o.GetTransform().Position().x, 4.0f);
}

TEST_F(TweenFixture, ATweenBelongsToOneSequenceOnly) {
    auto& o = Make("o");
    // Has to exist before the second Append, so that the message is caught.
    engine::LogCapture log;
    Tween move = tweens.Move(o.GetTransform(), Vec3(4, 0, 0), 0.5f);
    auto first = tweens.NewSequence();
    auto second = tweens.NewSequence();
    first.Append(move);
    // The tween already belongs to the first sequence, so this one reports it and takes nothing,
    // which leaves its length at 0.
    second.Append(move);
    EXPECT_TRUE(log.Contains("one sequence only"));
    EXPECT_FLOAT_EQ(second.Duration(), 0.0f);
}

// A callback that makes many tweens moves every record; the sequence still runs its timeline.
// One that kills everything stops the rest of its own timeline in the same frame.
TEST_F(TweenFixture, SequenceCallbacksMayGrowTheTweenListOrKillEverything) {
    auto& o = Make("o");
    std::vector<std::string> events;
    auto growing = tweens.NewSequence();
    growing
        .AppendCallback([&] {
            // The ten-second delay keeps these tweens alive but idle: they fill the list without
            // moving the object during the ten frames run below.
            for (int i = 0; i < 1000; ++i)
                tweens.Move(o.GetTransform(), engine::Vec3(0, 0, 1), 5.0f).SetDelay(10.0f);
            events.push_back("grown");
        })
        .AppendCallback([&] { events.push_back("after growing"); })
        .Append(tweens.Scale(o.GetTransform(), 2.0f, 0.1f))
        .OnComplete([&] { events.push_back("grown done"); });
    Run(10);
    EXPECT_EQ(events, (std::vector<std::string>{"grown", "after growing", "grown done"}));
    EXPECT_FLOAT_EQ(o.GetTransform().LocalScale().x, 2.0f);

    events.clear();
    auto killing = tweens.NewSequence();
    // The sequence kills itself from inside its own callback. The next callback is due at the same
    // moment, so it would run in this very frame if the rest of the timeline were not dropped. The
    // thousand delayed tweens go too, hence the active count of 0.
    killing.AppendCallback([&] { tweens.KillAll(); })
        .AppendCallback([&] { events.push_back("after kill"); })
        .OnComplete([&] { events.push_back("killing done"); });
    Run(2);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

}  // namespace
