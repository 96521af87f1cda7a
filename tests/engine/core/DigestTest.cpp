/*
 * Tests the running hash used to compare sequences of numbers, texts and positions. Values are
 * added one after another and the result is read at the end, so the tests feed two digests and ask
 * whether they agree. They pin the exact hash for known input, then what must count (order, text
 * lengths, whole position steps) and what must not (differences finer than a step).
 */
#include "engine/core/Digest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::Digest;
using engine::Vec3;

std::uint64_t OfPosition(Vec3 p) {
    Digest d;
    d.AddPosition(p);
    return d.Value();
}

TEST(DigestTest, IsTheSixtyFourBitFowlerNollVoOfTheLittleEndianBytes) {
    EXPECT_EQ(Digest().Value(), 0xcbf29ce484222325ULL);
    // FNV-1a of the eight bytes 01 00 00 00 00 00 00 00, worked by hand from the definition.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    // Only the first byte is 1. The seven zero bytes leave the exclusive-or without effect but
    // still multiply, so they change the hash.
    for (int i = 0; i < 8; ++i) h = (h ^ (i == 0 ? 1u : 0u)) * 0x100000001b3ULL;
    Digest one;
    one.Add(std::uint64_t{1});
    EXPECT_EQ(one.Value(), h);
    EXPECT_EQ(Digest::Hex(0x0123456789abcdefULL), "0123456789abcdef");
    EXPECT_EQ(Digest::Hex(0xfULL), "000000000000000f");
}

TEST(DigestTest, OrderAndTextLengthsCount) {
    Digest ab, ba;
    ab.Add(std::int32_t{1});
    ab.Add(std::int32_t{2});
    ba.Add(std::int32_t{2});
    ba.Add(std::int32_t{1});
    EXPECT_NE(ab.Value(), ba.Value());
    // "ab" + "c" and "a" + "bc" are different sequences of texts.
    Digest split1, split2;
    // Without the lengths, both digests would take in the same bytes, a, b, c.
    split1.Add("ab");
    split1.Add("c");
    split2.Add("a");
    split2.Add("bc");
    EXPECT_NE(split1.Value(), split2.Value());
}

TEST(DigestTest, PositionsCountToTheStepAndNoFiner) {
    const float step = static_cast<float>(Digest::kPositionStep);
    struct Case {
        Vec3 a, b;
        bool same;
    } cases[] = {
        {{1.0f, 2.0f, 3.0f}, {1.0f + step * 0.25f, 2.0f, 3.0f}, true},
        {{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f - step * 0.25f, 3.0f}, true},
        {{1.0f, 2.0f, 3.0f}, {1.0f + step, 2.0f, 3.0f}, false},
        {{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f + step}, false},
        // Rounding is to the nearest step on both sides of zero.
        {{-5.0f, 0.0f, 0.0f}, {-5.0f - step * 0.3f, 0.0f, 0.0f}, true},
        {{-5.0f, 0.0f, 0.0f}, {-5.0f - step * 0.7f, 0.0f, 0.0f}, false},
        {{0.0f, 0.0f, 0.0f}, {-0.0f, -step * 0.4f, 0.0f}, true},
        // Each axis counts on its own: swapping two axes is another position.
        {{1.0f, 2.0f, 0.0f}, {2.0f, 1.0f, 0.0f}, false},
    };
    // The two cases below zero tell rounding modes apart. Counting from a whole step, rounding
    // down would separate the 0.3 case, and cutting towards zero would merge the 0.7 case.
    for (const auto& c : cases) {
        EXPECT_EQ(OfPosition(c.a) == OfPosition(c.b), c.same)
            << c.a.x << "," << c.a.y << "," << c.a.z << " vs " << c.b.x << "," << c.b.y << ","
            << c.b.z;
    }
}

TEST(DigestTest, PositionsBeyondTheLimitOrNotANumberStillGiveOneValue) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values too large share one result per side: infinity matches 3e38 but not minus infinity.
    // Not-a-number never equals itself as a float, yet must digest the same each time, and
    // differently from zero.
    EXPECT_EQ(OfPosition({inf, 0.0f, 0.0f}), OfPosition({3e38f, 0.0f, 0.0f}));
    EXPECT_NE(OfPosition({inf, 0.0f, 0.0f}), OfPosition({-inf, 0.0f, 0.0f}));
    EXPECT_EQ(OfPosition({nan, 0.0f, 0.0f}), OfPosition({nan, 0.0f, 0.0f}));
    EXPECT_NE(OfPosition({nan, 0.0f, 0.0f}), OfPosition({0.0f, 0.0f, 0.0f}));
}

}  // namespace
