/*
 * Sets up the course that both crowd solvers run and judges how well they ran it. MakeScenario
 * fixes houses and spawns, Area hands the houses to our navigation, and Target gives each goal's
 * place as a pure function of time, so the solvers chase identical targets. Afterwards Quality
 * compares the final positions with an earlier snapshot and with the targets, and ReportTiming
 * turns seconds into counters. Positions are flat: the y of a Vec2 is the world's z.
 */
#include "Scenario.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <unordered_map>

namespace bench {

using engine::Vec2;

namespace {
constexpr float kTargetCircle = 15.0f;
constexpr float kTargetSpeed = 1.5f;  // slower than the agents, so crowds catch up and press
constexpr float kHouseRing = 22.0f;
// Closer than this is an overlap (1 cm of give for either solver's rounding) ...
constexpr float kOverlap = 2.0f * kAgentRadius - 0.01f;
// ... and closer than this a deep one (a quarter of the contact distance in).
constexpr float kDeepOverlap = 1.5f * kAgentRadius;
// An agent that ends up less than this from its earlier snapshot counts as not having moved.
constexpr float kMoved = 0.1f;
// Closer than this to another agent is touching it, give or take a little.
constexpr float kQueued = 2.0f * kAgentRadius + 0.2f;
}  // namespace

engine::NavAreaDesc Scenario::Area() const {
    engine::NavAreaDesc area;
    area.min = Vec2(-kHalfLevel);
    area.max = Vec2(kHalfLevel);
    area.agentRadius = kAgentRadius;
    for (Vec2 h : houses) {
        engine::NavObstacle o;
        o.center = h;
        o.halfSize = Vec2(kHouseHalf);
        area.obstacles.push_back(o);
    }
    return area;
}

// Spreads the targets evenly round the circle and turns them at 1.5 / 15 = 0.1 radians a second.
// Target 1 of 5 starts at 72 degrees and is one radian further after 10 s. The scenario needs at
// least one target, as the phase divides by their number.
Vec2 Scenario::Target(int t, float seconds) const {
    float phase = 6.2831853f * static_cast<float>(t) / static_cast<float>(targets);
    float a = phase + seconds * kTargetSpeed / kTargetCircle;
    return Vec2(std::cos(a), std::sin(a)) * kTargetCircle;
}

Scenario MakeScenario(int agents, int targets) {
    Scenario s;
    s.agents = agents;
    s.targets = targets;
    // Eight houses on a ring around the targets' circle, with gaps of about 9 m between them.
    for (int k = 0; k < 8; ++k) {
        float a = (22.5f + 45.0f * k) * 0.017453292f;
        s.houses.push_back(Vec2(std::cos(a), std::sin(a)) * kHouseRing);
    }
    // The fixed seed makes runs comparable, and a smaller crowd's spawns are the first ones of a
    // larger crowd.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> coordinate(-kHalfLevel + 1.0f, kHalfLevel - 1.0f);
    // Keeps the agent's whole body off the walls with 0.1 m to spare. Spawns are not tested
    // against each other, so agents may start overlapping.
    const float clear = kHouseHalf + kAgentRadius + 0.1f;
    while (static_cast<int>(s.spawns.size()) < agents) {
        Vec2 p(coordinate(random), coordinate(random));
        bool free = std::none_of(s.houses.begin(), s.houses.end(), [&](Vec2 h) {
            return std::abs(p.x - h.x) < clear && std::abs(p.y - h.y) < clear;
        });
        if (free) s.spawns.push_back(p);
    }
    return s;
}

// The positions must be those at the given time, in the same agent order as the snapshot, and hold
// at least one agent, since the shares divide by n.
void Quality::Report(benchmark::State& state, float seconds, const std::vector<Vec2>& final) const {
    const int n = static_cast<int>(final.size());
    int inside = 0, offGround = 0;
    std::vector<char> stuck(n, 0), queued(n, 0);
    for (int i = 0; i < n; ++i) {
        Vec2 p = final[i];
        // Stays negative outside the houses; inside one it becomes the distance to the nearest
        // wall.
        float depth = -1.0f;  // how far inside a house
        for (Vec2 h : _s.houses) {
            Vec2 d = glm::abs(p - h);
            if (d.x < kHouseHalf && d.y < kHouseHalf)
                depth = std::min(kHouseHalf - d.x, kHouseHalf - d.y);
        }
        // How far past the level's edge, per axis: 0.6 m over on one and 0.9 m on the other is
        // 1.08 m, which counts as off the ground.
        Vec2 out = glm::max(glm::abs(p) - Vec2(kHalfLevel), Vec2(0.0f));
        if (depth >= 0.0f) ++inside;
        if (depth > 1.0f || glm::length(out) > 1.0f) ++offGround;
        bool reached = glm::length(p - _s.Target(_s.TargetOf(i), seconds)) <= kAtTarget;
        // Without a snapshot nobody counts as stuck.
        stuck[i] = !reached && !_earlier.empty() && glm::length(p - _earlier[i]) < kMoved;
    }

    // Pairs through a hash of 1 m cells.
    std::unordered_map<long long, std::vector<int>> cells;
    // The unsigned cast keeps a negative z from spreading its sign into the half that holds x.
    auto key = [](int x, int z) {
        return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(z);
    };
    // Rounding down, not towards zero, keeps cells one metre wide across the origin: -0.4 falls in
    // cell -1 and 0.4 in cell 0.
    for (int i = 0; i < n; ++i)
        cells[key(static_cast<int>(std::floor(final[i].x)),
                  static_cast<int>(std::floor(final[i].y)))]
            .push_back(i);
    long long overlaps = 0, deep = 0;
    for (int i = 0; i < n; ++i) {
        int cx = static_cast<int>(std::floor(final[i].x)),
            cz = static_cast<int>(std::floor(final[i].y));
        // The nine cells hold everything within a metre, so kQueued must not grow beyond that.
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                auto it = cells.find(key(cx + dx, cz + dz));
                if (it == cells.end()) continue;
                for (int j : it->second) {
                    if (j == i) continue;
                    float d = glm::length(final[i] - final[j]);
                    // Counts a pair once, deep ones among the overlaps too. The queue test below
                    // needs both directions, as it marks only the agent farther from the target.
                    if (j > i) {
                        overlaps += d < kOverlap;
                        deep += d < kDeepOverlap;
                    }
                    // Waiting behind one nearer to the same target is a queue, not a stall.
                    if (d < kQueued && _s.TargetOf(i) == _s.TargetOf(j)) {
                        Vec2 t = _s.Target(_s.TargetOf(i), seconds);
                        if (glm::length(final[j] - t) < glm::length(final[i] - t)) queued[i] = 1;
                    }
                }
            }
    }
    state.counters["inside_obstacle"] = inside;
    state.counters["off_ground_1m"] = offGround;
    state.counters["overlaps_per_agent"] = static_cast<double>(overlaps) / n;
    state.counters["deep_overlaps_per_agent"] = static_cast<double>(deep) / n;
    int stalled = 0, stalledAlone = 0;
    for (int i = 0; i < n; ++i) {
        stalled += stuck[i];
        stalledAlone += stuck[i] && !queued[i];
    }
    state.counters["stuck_share"] = static_cast<double>(stalled) / n;
    state.counters["stuck_not_queued_share"] = static_cast<double>(stalledAlone) / n;
}

// CPU time of the calling thread, so waiting and other threads' work are left out.
double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// For example, 0.5 s over 250 steps with 1000 agents gives 2 ms per step and 2 us per agent. The
// step times come by value because finding the median reorders them.
void ReportTiming(benchmark::State& state, double seconds, int steps, int agents,
                  std::vector<double> stepSeconds) {
    double perStep = seconds / steps;
    state.counters["ms_per_step"] = perStep * 1e3;
    state.counters["us_per_agent"] = perStep * 1e6 / agents;
    if (stepSeconds.empty()) return;
    // With an even count this is the upper of the two middle values: index 2 of 4.
    auto middle = stepSeconds.begin() + stepSeconds.size() / 2;
    std::nth_element(stepSeconds.begin(), middle, stepSeconds.end());
    state.counters["median_ms_per_step"] = *middle * 1e3;
}

}  // namespace bench
