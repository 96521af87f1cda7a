#pragma once
// The crowd scenario both navigators run: a flat 100 x 100 m level with eight houses, agents
// chasing targets that circle the middle, and the quality figures measured at the end.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Math.h"
#include "engine/navigation/WalkableGrid.h"

namespace bench {

constexpr float kStep = 0.02f;
constexpr int kWarmupSteps = 50;
constexpr int kMeasuredSteps = 500;
constexpr float kAgentRadius = 0.4f;
constexpr float kAgentSpeed = 2.0f;
constexpr float kAgentAcceleration = 8.0f;
constexpr float kAgentAngularSpeed = 120.0f;
constexpr float kHalfLevel = 50.0f;
constexpr float kHouseHalf = 4.0f;
constexpr float kHouseHeight = 4.0f;
// A target further away than this has not been reached.
constexpr float kAtTarget = 2.0f;

struct Scenario {
    int agents = 0;
    int targets = 0;
    std::vector<engine::Vec2> houses;  // centres
    std::vector<engine::Vec2> spawns;  // one per agent, on walkable ground
    engine::NavAreaDesc Area() const;
    // Where target `t` is after `seconds`.
    engine::Vec2 Target(int t, float seconds) const;
    int TargetOf(int agent) const { return agent % targets; }
};

Scenario MakeScenario(int agents, int targets);

// Records positions over the last steps and turns them into the reported counters.
class Quality {
  public:
    explicit Quality(const Scenario& s) : _s(s) {}
    static constexpr int kStuckWindow = 100;
    // The positions kStuckWindow steps before the end.
    void Earlier(std::vector<engine::Vec2> positions) { _earlier = std::move(positions); }
    void Report(benchmark::State& state, float seconds,
                const std::vector<engine::Vec2>& final) const;

  private:
    const Scenario& _s;
    std::vector<engine::Vec2> _earlier;
};

// CPU time of this thread: the machine may be busy with other work, and both navigators run on
// one thread.
double ThreadSeconds();

// Sets the timing counters: milliseconds per step and microseconds per agent and step, and the
// median step, which other work on the machine moves less than the mean.
void ReportTiming(benchmark::State& state, double seconds, int steps, int agents,
                  std::vector<double> stepSeconds = {});

}  // namespace bench
