#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/physics/SpatialGrid.h"

namespace {

using Pairs = std::set<std::pair<std::uint32_t, std::uint32_t>>;

bool Overlap(const engine::GridBox& a, const engine::GridBox& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minZ <= b.maxZ && b.minZ <= a.maxZ;
}

struct Layout {
    const char* name;
    float spread;      // items lie in [0, spread) on both axes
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
            if (i % 97 == 0) x += layout.farOutside;
            float hx = size(random), hz = size(random);
            if (static_cast<int>(layout.wideEvery) > 0 &&
                i % static_cast<int>(layout.wideEvery) == 0)
                hx *= 12.0f;
            boxes.push_back({x - hx, z - hz, x + hx, z + hz});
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
            auto key = std::minmax(order[p], order[q]);
            EXPECT_TRUE(found.insert(key).second) << "pair visited twice";
        }
        for (std::uint32_t i = 0; i < boxes.size(); ++i)
            for (std::uint32_t j = i + 1; j < boxes.size(); ++j)
                if (Overlap(boxes[i], boxes[j])) expected.insert({i, j});
        EXPECT_EQ(found, expected);

        engine::GridBox probe{place(random) - 2.0f, place(random) - 1.0f, 0.0f, 0.0f};
        probe.maxX = probe.minX + 3.0f;
        probe.maxZ = probe.minZ + 2.5f;
        std::set<std::uint32_t> hits, wanted;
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
