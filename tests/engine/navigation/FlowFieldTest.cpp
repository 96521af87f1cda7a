#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Random.h"
#include "engine/navigation/FlowField.h"
#include "engine/navigation/WalkableGrid.h"

namespace {

using engine::NavObstacle;
using engine::Vec2;
namespace flow = engine::flow;

constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDz[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// The field as its rules say it, with nothing done for speed: costs 5 straight and 7 diagonal,
// cells taken cheapest first and, at one cost, in the order they reached it; a cell keeps the
// first way back that reached its lowest cost (neighbours tried counter-clockwise from +x). A
// cell sees the goal when the line to it, blended between the two cells it crosses one ring
// nearer, is at least three quarters clear.
std::vector<std::uint8_t> ReferenceField(const engine::WalkableGrid& grid, int goal) {
    const int w = grid.Width(), h = grid.Height();
    const std::uint8_t* walk = grid.Cells();
    const std::uint8_t* steps = grid.Steps();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h, 0);
    if (goal < 0 || !walk[goal]) return out;

    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> cost(out.size(), kNone);
    std::vector<std::uint8_t> back(out.size(), 0);
    std::vector<std::vector<int>> reachedAt(1);
    cost[goal] = 0;
    reachedAt[0].push_back(goal);
    for (std::size_t c = 0; c < reachedAt.size(); ++c) {
        for (std::size_t k = 0; k < reachedAt[c].size(); ++k) {
            const int cell = reachedAt[c][k];
            if (cost[cell] != c) continue;
            for (int d = 0; d < 8; ++d) {
                if (!((steps[cell] >> d) & 1u)) continue;
                const int next = cell + kDz[d] * w + kDx[d];
                const std::uint32_t nc = static_cast<std::uint32_t>(c) + ((d & 1) ? 7 : 5);
                if (nc >= cost[next]) continue;
                cost[next] = nc;
                back[next] = static_cast<std::uint8_t>((d + 4) & 7);
                if (reachedAt.size() <= nc) reachedAt.resize(nc + 1);
                reachedAt[nc].push_back(next);
            }
        }
    }

    std::vector<float> sight(out.size(), 0.0f);
    const int gx = goal % w, gz = goal / w;
    sight[goal] = 1.0f;
    const int rings = std::max(std::max(gx, w - 1 - gx), std::max(gz, h - 1 - gz));
    for (int r = 1; r <= rings; ++r) {
        for (int cell = 0; cell < w * h; ++cell) {
            const int x = cell % w, z = cell / w;
            const int ax = std::abs(x - gx), az = std::abs(z - gz);
            if (std::max(ax, az) != r || !walk[cell]) continue;
            const int sx = x < gx ? -1 : 1, sz = z < gz ? -1 : 1;
            // Along the longer axis one ring nearer; across it, where the line passes.
            const int along = std::max(ax, az), across = std::min(ax, az);
            const float t = static_cast<float>(across) * (along - 1) / along;
            const int a = static_cast<int>(t);
            const float f = t - a;
            auto at = [&](int i) {
                return ax >= az ? sight[(gz + sz * i) * w + gx + sx * (ax - 1)]
                                : sight[(gz + sz * (az - 1)) * w + gx + sx * i];
            };
            float v = at(a);
            if (f > 0.0f) v = v * (1.0f - f) + at(a + 1) * f;
            sight[cell] = v;
        }
    }

    for (std::size_t cell = 0; cell < out.size(); ++cell) {
        if (cost[cell] == kNone) continue;
        out[cell] = static_cast<std::uint8_t>(flow::kReachable | back[cell] |
                                              (sight[cell] >= 0.75f ? flow::kInSight : 0));
    }
    return out;
}

NavObstacle Box(Vec2 center, Vec2 half, float yaw = 0.0f) {
    NavObstacle o;
    o.center = center;
    o.halfSize = half;
    o.yawDegrees = yaw;
    return o;
}

NavObstacle Circle(Vec2 center, float radius) {
    NavObstacle o;
    o.shape = NavObstacle::Shape::Circle;
    o.center = center;
    o.halfSize = Vec2(radius);
    return o;
}

struct GridCase {
    const char* name;
    engine::NavAreaDesc area;
    std::vector<Vec2> goals;
};

std::vector<GridCase> Cases() {
    std::vector<GridCase> cases;
    {
        GridCase c{"square with a pillar", {}, {{0.0f, 0.0f}, {-19.3f, 19.3f}, {7.3f, -2.1f}}};
        c.area.min = Vec2(-20.0f);
        c.area.max = Vec2(20.0f);
        c.area.obstacles = {Box({4.0f, 4.0f}, {1.0f, 1.0f})};
        cases.push_back(c);
    }
    {
        // Long and narrow, walls turned and round, a pocket closed off from the rest.
        GridCase c{"walls and a closed pocket", {}, {{-28.0f, 0.0f}, {28.0f, 4.0f}, {0.5f, -5.0f}}};
        c.area.min = Vec2(-30.0f, -8.0f);
        c.area.max = Vec2(30.0f, 8.0f);
        c.area.obstacles = {
            Box({-10.0f, 2.0f}, {0.5f, 6.0f}), Box({5.0f, -1.0f}, {6.0f, 0.4f}, 35.0f),
            Circle({15.0f, 3.0f}, 2.5f),       Box({22.0f, -5.5f}, {4.0f, 0.5f}),
            Box({18.5f, -6.5f}, {0.5f, 2.0f}), Box({25.5f, -6.5f}, {0.5f, 2.0f})};
        cases.push_back(c);
    }
    {
        // Scattered pieces: many cells reached by paths of equal cost.
        GridCase c{"scattered", {}, {{0.0f, 0.0f}, {-14.0f, 11.0f}, {13.3f, -13.9f}}};
        c.area.min = Vec2(-15.0f);
        c.area.max = Vec2(15.0f);
        engine::RandomStream random(7, 1);
        for (int i = 0; i < 40; ++i) {
            Vec2 at(random.Range(-14.0f, 14.0f), random.Range(-14.0f, 14.0f));
            if (glm::length(at) < 2.0f) continue;
            if (i % 3 == 0)
                c.area.obstacles.push_back(Circle(at, random.Range(0.3f, 1.5f)));
            else
                c.area.obstacles.push_back(Box(at,
                                               {random.Range(0.2f, 2.0f), random.Range(0.2f, 2.0f)},
                                               random.Range(0.0f, 90.0f)));
        }
        cases.push_back(c);
    }
    return cases;
}

// One builder builds every field in turn, as the cache's does: nothing of one build may leak
// into the next, whatever their sizes.
TEST(FlowFieldTest, EveryFieldMatchesTheReferenceCellForCell) {
    engine::FlowFieldBuilder builder;
    std::vector<std::uint8_t> built;
    int walkableUnreached = 0;
    for (const GridCase& c : Cases()) {
        engine::WalkableGrid grid;
        grid.Build(c.area);
        for (Vec2 goal : c.goals) {
            const int cell = grid.NearestWalkable(grid.CellAt(goal.x, goal.y));
            ASSERT_TRUE(grid.IsWalkable(cell)) << c.name;
            builder.Build(grid, cell, built);
            const std::vector<std::uint8_t> expected = ReferenceField(grid, cell);
            ASSERT_EQ(built.size(), expected.size()) << c.name;
            int reached = 0, inSight = 0, wrong = 0;
            for (std::size_t i = 0; i < built.size(); ++i) {
                reached += (expected[i] & flow::kReachable) != 0;
                inSight += (expected[i] & flow::kInSight) != 0;
                wrong += built[i] != expected[i];
                walkableUnreached += grid.IsWalkable(static_cast<int>(i)) && !expected[i];
            }
            EXPECT_EQ(wrong, 0) << c.name << ", goal " << goal.x << ", " << goal.y;
            // The cases mean something only if they hold cells both in and out of sight, and
            // walkable cells no path reaches.
            EXPECT_GT(inSight, 0) << c.name;
            EXPECT_LT(inSight, reached) << c.name;
        }
    }
    EXPECT_GT(walkableUnreached, 0);
}

TEST(FlowFieldTest, AGoalOffTheWalkableAreaLeavesEveryCellUnreached) {
    GridCase c = Cases()[1];
    engine::WalkableGrid grid;
    grid.Build(c.area);
    engine::FlowFieldBuilder builder;
    std::vector<std::uint8_t> built;
    builder.Build(grid, grid.CellAt(0.0f, 0.0f), built);
    const int blocked = grid.CellAt(-10.0f, 2.0f);
    ASSERT_FALSE(grid.IsWalkable(blocked));
    for (int goal : {blocked, -1}) {
        builder.Build(grid, goal, built);
        EXPECT_EQ(std::count(built.begin(), built.end(), 0), static_cast<long>(built.size()));
    }
}

}  // namespace
