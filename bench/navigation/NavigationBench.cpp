// Crowd steps of our navigation against the crowd library on the same scenario, and the cost of
// building the walkable area and a path field.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Scenario.h"
#include "engine/core/World.h"
#include "engine/navigation/FlowField.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavigationWorld.h"

namespace bench {

#ifdef ASHGROVE_BENCH_DETOUR
// Declared here without a shared header, so the parameters must stay in step with the definition
// in DetourCrowdBench.cpp.
void DetourCrowdStep(benchmark::State& state, int agents, int targets, int steps);
#endif

namespace {

// Calls the navigation system's step directly instead of running world frames, so only navigation
// is timed. The warm-up steps run first, to measure a crowd already on the move rather than its
// start.
void OursStep(benchmark::State& state, int n, int t) {
    const Scenario s = MakeScenario(n, t);
    engine::World world;
    auto& nav = world.AddSystem<engine::NavigationWorld>(world);
    nav.SetArea(s.Area());
    auto& scene = world.CreateScene("bench");
    std::vector<engine::NavAgent*> agents;
    for (int i = 0; i < n; ++i) {
        auto& o = scene.CreateObject("Agent");
        o.GetTransform().SetPosition({s.spawns[i].x, 0.0f, s.spawns[i].y});
        auto& a = o.AddComponent<engine::NavAgent>();
        a.radius = kAgentRadius;
        a.speed = kAgentSpeed;
        a.acceleration = kAgentAcceleration;
        a.angularSpeed = kAgentAngularSpeed;
        agents.push_back(&a);
    }
    auto positions = [&] {
        std::vector<engine::Vec2> out;
        for (auto* a : agents) {
            engine::Vec3 p = a->GetTransform().Position();
            out.push_back({p.x, p.z});
        }
        return out;
    };
    float seconds = 0.0f;
    // What each agent's behaviour does in its own physics step.
    auto chase = [&] {
        // Targets are worked out once per step and shared, as many agents follow the same one.
        std::vector<engine::Vec3> where;
        for (int k = 0; k < t; ++k) {
            engine::Vec2 p = s.Target(k, seconds);
            where.push_back({p.x, 0.0f, p.y});
        }
        for (int i = 0; i < n; ++i) agents[i]->SetDestination(where[s.TargetOf(i)]);
    };
    for (int k = 0; k < kWarmupSteps; ++k) {
        chase();
        nav.PhysicsStep(kStep);
        seconds += kStep;
    }
    Quality quality(s);
    double total = 0.0;
    int steps = 0;
    std::vector<double> times;
    // Read after the warm-up, so that the counter below covers only builds made in the measured
    // steps.
    long long builds = nav.FieldBuilds();
    for (auto _ : state) {
        // Setting destinations stays outside the timed stretch; only the step itself is counted.
        chase();
        double start = ThreadSeconds();
        nav.PhysicsStep(kStep);
        double elapsed = ThreadSeconds() - start;
        state.SetIterationTime(elapsed);
        total += elapsed;
        times.push_back(elapsed);
        seconds += kStep;
        // The loop runs kMeasuredSteps times, as registered, so this happens once, kStuckWindow
        // steps before the positions handed to Report.
        if (++steps == kMeasuredSteps - Quality::kStuckWindow) quality.Earlier(positions());
    }
    ReportTiming(state, total, steps, n, times);
    quality.Report(state, seconds, positions());
    state.counters["field_builds_per_step"] =
        static_cast<double>(nav.FieldBuilds() - builds) / steps;
}

// Needs the houses only, hence a scenario without agents.
void BuildArea(benchmark::State& state) {
    const Scenario s = MakeScenario(0, 1);
    engine::NavAreaDesc area = s.Area();
    engine::WalkableGrid grid;
    for (auto _ : state) {
        grid.Build(area);
        benchmark::DoNotOptimize(grid.Cells());
    }
}

void BuildField(benchmark::State& state) {
    const Scenario s = MakeScenario(0, 1);
    engine::WalkableGrid grid;
    grid.Build(s.Area());
    engine::FlowFieldBuilder builder;
    std::vector<std::uint8_t> field;
    // Where the first target stands at time zero: angle 0 on a circle of 15 m. The builder and the
    // field outlive the loop, so later builds get the same objects again.
    int goal = grid.CellAt(15.0f, 0.0f);
    for (auto _ : state) {
        builder.Build(grid, goal, field);
        benchmark::DoNotOptimize(field.data());
    }
}

// The crowd library at 20,000 agents takes a tenth of a second per step: fewer steps there.
int DetourSteps(int n) {
    return n >= 20000 ? 150 : kMeasuredSteps;
}

// Registers each pairing of target count and crowd size. Five targets is the plain case and gets
// no suffix: 1000 agents give "NavStep/Ours/1000", and with 20 targets "NavStep/Ours/1000/T20".
int Register() {
    benchmark::RegisterBenchmark("NavBuild/Area100m", BuildArea)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("NavBuild/Field100m", BuildField)->Unit(benchmark::kMillisecond);
    for (int t : {5, 1, 20}) {
        for (int n : {1000, 5000, 20000}) {
            std::string suffix = std::to_string(n) + (t == 5 ? "" : "/T" + std::to_string(t));
            // Captured by value, because the lambda runs from main, long after these loop
            // variables are gone.
            benchmark::RegisterBenchmark(("NavStep/Ours/" + suffix).c_str(),
                                         [n, t](benchmark::State& st) { OursStep(st, n, t); })
                ->Iterations(kMeasuredSteps)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
#ifdef ASHGROVE_BENCH_DETOUR
            // Goes both to the function and to Iterations; if the two differed, the snapshot for
            // the stuck test would come at the wrong step.
            int steps = DetourSteps(n);
            benchmark::RegisterBenchmark(
                ("NavStep/DetourCrowd/" + suffix).c_str(),
                [n, t, steps](benchmark::State& st) { DetourCrowdStep(st, n, t, steps); })
                ->Iterations(steps)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
#endif
        }
    }
    return 0;
}

// Exists for its initialiser, which registers the benchmarks before main looks for them.
const int registered = Register();

}  // namespace
}  // namespace bench

BENCHMARK_MAIN();
