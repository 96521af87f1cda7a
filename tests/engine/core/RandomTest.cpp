/*
 * Tests that separate random streams do not disturb the game's own sequence or repeat one another.
 * The game's generator is global, so tests that use it seed it first; a stream carries its own
 * state, set by a seed and a stream number.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"

namespace {

using engine::Random;
using engine::RandomStream;

// Takes the stream by value, so the draws advance a copy and the caller's stream stays where it
// was.
std::vector<std::uint32_t> Draws(RandomStream stream, int count) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(stream.Next());
    return out;
}

TEST(RandomStreamTest, DrawingFromAStreamLeavesTheGamesSequenceAsItWas) {
    Random::Seed(7);
    std::vector<std::uint32_t> alone;
    for (int i = 0; i < 50; ++i) alone.push_back(Random::Next());

    Random::Seed(7);
    RandomStream shake(Random::SeedUsed(), 1);
    std::vector<std::uint32_t> beside;
    for (int i = 0; i < 50; ++i) {
        // Three draws from the stream for each one of the game's: if they shared state, the two
        // lists would part at the first value.
        for (int k = 0; k < 3; ++k) shake.Next();
        beside.push_back(Random::Next());
    }
    EXPECT_EQ(alone, beside);
    EXPECT_EQ(Random::SeedUsed(), 7u);
}

TEST(RandomStreamTest, ASeedAndAStreamNumberGiveOneSequenceAndEveryOtherPairAnother) {
    const std::vector<std::uint32_t> reference = Draws(RandomStream(1, 1), 32);
    EXPECT_EQ(Draws(RandomStream(1, 1), 32), reference);
    struct Case {
        std::uint64_t seed, stream;
    };
    const Case others[] = {{1, 2}, {2, 1}, {0, 1}, {1, 0}, {2, 2}};
    for (const Case& c : others) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " stream " << c.stream);
        EXPECT_NE(Draws(RandomStream(c.seed, c.stream), 32), reference);
    }
    // Nor is any stream the game's own sequence for the same seed.
    Random::Seed(1);
    std::vector<std::uint32_t> game;
    for (int i = 0; i < 32; ++i) game.push_back(Random::Next());
    for (std::uint64_t stream = 0; stream < 8; ++stream)
        EXPECT_NE(Draws(RandomStream(1, stream), 32), game) << "stream " << stream;
}

TEST(RandomStreamTest, ValuesSpreadOverTheUnitRange) {
    RandomStream stream(3, 4);
    std::array<int, 10> tenths{};
    for (int i = 0; i < 10000; ++i) {
        const float v = stream.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        // The checks above stop the test before a value outside 0 to 1 could index past the ten
        // counters.
        ++tenths[static_cast<std::size_t>(v * 10.0f)];
    }
    // 10000 draws put about 1000 in each tenth, with a standard deviation of 30, so the bounds lie
    // five deviations out.
    for (int n : tenths) {
        EXPECT_GT(n, 850);
        EXPECT_LT(n, 1150);
    }
    const float r = stream.Range(-2.0f, 2.0f);
    EXPECT_GE(r, -2.0f);
    EXPECT_LT(r, 2.0f);
}

}  // namespace
