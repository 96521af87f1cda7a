/*
 * Compares SpatialGrid with brute force over seeded random crowds of boxes on the x and z axes. A
 * round fills a grid with Build, fetches Order, then runs Pairs and Query, both of which answer in
 * grid positions; Order turns these back into indices of the box list before sets are compared.
 * The first test builds a fresh grid per trial over several layouts, while the second keeps one
 * grid through sixty builds so that state carried from one build to the next is exercised too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/physics/SpatialGrid.h"

namespace {

using Pairs = std::set<std::pair<std::uint32_t, std::uint32_t>>;

// Edges count as overlapping: boxes ending and starting at the same x still meet. The grid is held
// to this same closed rule.
bool Overlap(const engine::GridBox& a, const engine::GridBox& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minZ <= b.maxZ && b.minZ <= a.maxZ;
}

struct Layout {
    const char* name;
    float spread;      // items lie in [0, spread) on both axes
    // Zero turns wide items off; the cast to int must happen before the modulo, which would
    // otherwise divide by zero.
    float wideEvery;   // one item in this many spans several cells
    float farOutside;  // a few items this far out, beyond the crowd
};

class GridTest : public testing::TestWithParam<Layout> {};

// Crowds of small items with some wide ones and stragglers, against every pair by brute force.
TEST_P(GridTest, FindsExactlyTheOverlappingPairsAndQueryHits) {
    Layout layout = GetParam();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(0.0f, layout.spread), size(0.05f, 0.5f);
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<engine::GridBox> boxes;
        std::vector<std::uint32_t> tags;
        for (int i = 0; i < 400; ++i) {
            float x = place(random), z = place(random);
            // Moves items 0, 97, 194, 291 and 388 along x only, so z stays inside the crowd.
            if (i % 97 == 0) x += layout.farOutside;
            float hx = size(random), hz = size(random);
            if (static_cast<int>(layout.wideEvery) > 0 &&
                i % static_cast<int>(layout.wideEvery) == 0)
                hx *= 12.0f;
            boxes.push_back({x - hx, z - hz, x + hx, z + hz});
            // Tags cycle through the bits 1, 2 and 4, so a query mask can pick out a known two
            // thirds of the items.
            tags.push_back(1u << (i % 3));
        }
        engine::SpatialGrid grid(1.0f);
        grid.Build(boxes, tags);
        auto order = grid.Order();
        ASSERT_EQ(order.size(), boxes.size());

        Pairs found, expected;
        std::vector<engine::SpatialGrid::Pair> pairs;
        grid.Pairs(pairs);
        for (auto [p, q] : pairs) {
            // Puts the smaller index first, so a pair reported as (7, 3) gets the key (3, 7), the
            // form the brute force loop produces with i below j.
            auto key = std::minmax(order[p], order[q]);
            EXPECT_TRUE(found.insert(key).second) << "pair visited twice";
        }
        for (std::uint32_t i = 0; i < boxes.size(); ++i)
            for (std::uint32_t j = i + 1; j < boxes.size(); ++j)
                if (Overlap(boxes[i], boxes[j])) expected.insert({i, j});
        EXPECT_EQ(found, expected);

        // Braced initialisation evaluates left to right, so the two draws land in minX and minZ in
        // a fixed order. The zeros are placeholders until the maxima are derived from the minima.
        engine::GridBox probe{place(random) - 2.0f, place(random) - 1.0f, 0.0f, 0.0f};
        probe.maxX = probe.minX + 3.0f;
        probe.maxZ = probe.minZ + 2.5f;
        std::set<std::uint32_t> hits, wanted;
        // The mask 2 | 4 leaves out items tagged 1, those with i % 3 == 0. Hits go into a set, so
        // this compares which items are reported, not how often.
        grid.Query(probe, 2u | 4u, [&](std::uint32_t p) { hits.insert(order[p]); });
        for (std::uint32_t i = 0; i < boxes.size(); ++i)
            if ((tags[i] & 6u) && Overlap(probe, boxes[i])) wanted.insert(i);
        EXPECT_EQ(hits, wanted);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, GridTest,
                         testing::Values(Layout{"dense", 12.0f, 0.0f, 0.0f},
                                         Layout{"wide", 30.0f, 9.0f, 0.0f},
                                         Layout{"stragglers", 20.0f, 13.0f, 900.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// One grid rebuilt step after step keeps the cells of its latest build while they serve: a
// crowd that drifts, spreads, gathers and has members jump far away must still be searched
// exactly.
TEST(GridRebuildTest, ACrowdThatDriftsSpreadsAndJumpsIsSearchedExactly) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), size(0.05f, 0.45f);
    constexpr int kItems = 300;
    std::vector<float> x(kItems), z(kItems), hx(kItems), hz(kItems);
    for (int i = 0; i < kItems; ++i) {
        x[i] = unit(random) * 15.0f;
        z[i] = unit(random) * 15.0f;
        hx[i] = size(random);
        // Items 0, 50, 100 and so on get a half depth between 0.5 and 4.5, stretched along z where
        // the other test stretches along x.
        hz[i] = i % 50 == 0 ? size(random) * 10.0f : size(random);
    }
    // Must stay outside the loop: a grid made anew in each step would have no earlier cells to
    // reuse.
    engine::SpatialGrid grid(1.0f);
    for (int step = 0; step < 60; ++step) {
        // Drift one way, then spread out, then gather in; now and then one jumps far off.
        float spread = step < 20 ? 1.0f : (step < 40 ? 1.04f : 0.93f);
        for (int i = 0; i < kItems; ++i) {
            // Scaling is about the origin and compounds: twenty steps at 1.04 stretch the crowd
            // about 2.2 times, and twenty at 0.93 shrink it to about a quarter.
            x[i] = x[i] * spread + 0.3f + (unit(random) - 0.5f) * 0.4f;
            z[i] = z[i] * spread - 0.2f + (unit(random) - 0.5f) * 0.4f;
            if (unit(random) < 0.01f) {
                x[i] += (unit(random) - 0.5f) * 400.0f;
                z[i] -= (unit(random) - 0.5f) * 400.0f;
            }
        }
        std::vector<engine::GridBox> boxes;
        std::vector<std::uint32_t> tags;
        for (int i = 0; i < kItems; ++i) {
            boxes.push_back({x[i] - hx[i], z[i] - hz[i], x[i] + hx[i], z[i] + hz[i]});
            tags.push_back(1u << (i % 2));
        }
        grid.Build(boxes, tags);
        auto order = grid.Order();
        Pairs found, expected;
        std::vector<engine::SpatialGrid::Pair> pairs;
        grid.Pairs(pairs);
        for (auto [p, q] : pairs) found.insert(std::minmax(order[p], order[q]));
        // The set swallows repeats, so a pair reported twice shows up as fewer entries in found
        // than in pairs.
        EXPECT_EQ(found.size(), pairs.size()) << "step " << step << ": a pair visited twice";
        for (std::uint32_t i = 0; i < boxes.size(); ++i)
            for (std::uint32_t j = i + 1; j < boxes.size(); ++j)
                if (Overlap(boxes[i], boxes[j])) expected.insert({i, j});
        ASSERT_EQ(found, expected) << "step " << step;

        // Picks items 0, 7, 14 and so on, wrapping at 300, then grows the box on two sides. The
        // probe thus follows the crowd wherever it drifts, including to items that jumped away.
        engine::GridBox probe = boxes[static_cast<std::size_t>(step * 7 % kItems)];
        probe.minX -= 1.5f;
        probe.maxZ += 2.0f;
        std::set<std::uint32_t> hits, wanted;
        grid.Query(probe, 2u, [&](std::uint32_t p) { hits.insert(order[p]); });
        for (std::uint32_t i = 0; i < boxes.size(); ++i)
            if ((tags[i] & 2u) && Overlap(probe, boxes[i])) wanted.insert(i);
        ASSERT_EQ(hits, wanted) << "step " << step;
    }
}

}  // namespace
