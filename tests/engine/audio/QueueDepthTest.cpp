#include <gtest/gtest.h>

#include "engine/audio/QueueDepth.h"

namespace {

using engine::QueueDepth;
using engine::QueueLimits;

constexpr double kFrame = 1.0 / 60.0;
const QueueLimits kLimits{.floor = 0.06, .ceiling = 0.16, .step = 0.02, .calm = 10.0};

// Frames of steady play, each sending one frame's sound, none running dry.
void PlayFor(QueueDepth& depth, double seconds) {
    for (double t = 0.0; t + 1e-9 < seconds; t += kFrame) depth.Played(kFrame, false);
}

TEST(QueueDepth, EachGapDeepensTheQueueAStepUpToTheCeiling) {
    QueueDepth depth(kLimits);
    EXPECT_DOUBLE_EQ(depth.Target(), 0.06);
    const double expected[] = {0.08, 0.10, 0.12, 0.14, 0.16, 0.16, 0.16};
    for (double target : expected) {
        PlayFor(depth, 1.0);
        depth.Played(kFrame, true);
        EXPECT_NEAR(depth.Target(), target, 1e-12);
    }
    EXPECT_EQ(depth.Underruns(), 7);
}

TEST(QueueDepth, EachCalmStretchMakesItAStepShallowerDownToTheFloor) {
    QueueDepth depth(kLimits);
    for (int i = 0; i < 3; ++i) depth.Played(0.0, true);
    ASSERT_NEAR(depth.Target(), 0.12, 1e-12);

    PlayFor(depth, 9.9);
    EXPECT_NEAR(depth.Target(), 0.12, 1e-12) << "shallower before a whole calm stretch";
    PlayFor(depth, 0.2);
    EXPECT_NEAR(depth.Target(), 0.10, 1e-12);
    PlayFor(depth, 10.0);
    EXPECT_NEAR(depth.Target(), 0.08, 1e-12);
    PlayFor(depth, 10.0);
    EXPECT_NEAR(depth.Target(), 0.06, 1e-12);
    PlayFor(depth, 60.0);
    EXPECT_NEAR(depth.Target(), 0.06, 1e-12);
}

TEST(QueueDepth, AGapStartsTheCalmStretchAgain) {
    QueueDepth depth(kLimits);
    depth.Played(0.0, true);
    PlayFor(depth, 9.0);
    depth.Played(kFrame, true);
    PlayFor(depth, 9.0);
    EXPECT_NEAR(depth.Target(), 0.10, 1e-12);
    PlayFor(depth, 1.1);
    EXPECT_NEAR(depth.Target(), 0.08, 1e-12);
}

// A hidden tab or an app in the background sends nothing while away, and the stream is found
// stopped when it plays again: neither deepens the queue nor makes it shallower. A stall once
// the sound flows again does.
TEST(QueueDepth, APauseIsNoGap) {
    QueueDepth depth(kLimits);
    depth.Played(0.0, true);
    PlayFor(depth, 9.0);

    depth.Resumed();
    depth.Played(0.0, false);  // the browser's audio not yet running again
    depth.Played(0.0, true);
    depth.Played(kFrame, true);
    EXPECT_NEAR(depth.Target(), 0.08, 1e-12);
    EXPECT_EQ(depth.Underruns(), 1);

    PlayFor(depth, 0.5);
    depth.Played(kFrame, true);
    EXPECT_NEAR(depth.Target(), 0.10, 1e-12);
    EXPECT_EQ(depth.Underruns(), 2);
}

}  // namespace
