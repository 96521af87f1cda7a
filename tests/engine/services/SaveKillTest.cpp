/*
 * Runs 12 kills for each of three seeds, each seed in its own temporary directory, with the writer
 * program's path taken from SAVE_KILL_CHILD.
 */
#include <gtest/gtest.h>

#include "SaveKill.h"
#include "tests/support/TempDir.h"

namespace {

class SaveKillTest : public testing::TestWithParam<std::uint32_t> {};

TEST_P(SaveKillTest, EveryAcknowledgedWriteSurvivesAKill) {
    TempDir dir;
    SaveKillReport report = RunSaveKills(SAVE_KILL_CHILD, dir.Path(), GetParam(), 12);
    EXPECT_EQ(report.kills, 12);
    // Without an acknowledged write the loss check would pass on nothing.
    EXPECT_GT(report.acknowledged, 0);
    EXPECT_EQ(report.unreadable, 0);
    EXPECT_EQ(report.lost, 0) << report.firstProblem;
    EXPECT_EQ(report.firstProblem, "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, SaveKillTest, testing::Values(1u, 2u, 3u));

}  // namespace
