/*
 * Times the tween system under a steady load of endless tweens and under a stream of zero-length
 * ones made anew each frame. Both benchmarks take the system from a fresh World and call its
 * Update by hand with 1/60 s, so no whole frame of the world is run. One item is one tween, in
 * both throughput figures.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Vec3;

// One frame's advance of n endless back-and-forth tweens: moves, scales and floats, a third each.
void UpdateRunningTweens(benchmark::State& state) {
    engine::World world;
    auto& scene = world.CreateScene("bench");
    auto& tweens = engine::TweenSystem::Of(world);
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        auto& t = scene.CreateObject("o").GetTransform();
        // Spreads the leg lengths from 0.5 s to 0.999 s, repeating after 500 tweens, so that they
        // do not all turn round in the same frame.
        float leg = 0.5f + 0.001f * static_cast<float>(i % 500);
        switch (i % 3) {
            case 0:
                tweens.Move(t, Vec3(10, 2, 5), leg).SetLoops(-1, LoopType::Yoyo);
                break;
            case 1:
                tweens.Scale(t, 1.2f, leg).SetEase(Ease::OutCirc).SetLoops(-1, LoopType::Yoyo);
                break;
            default: {
                // The lambdas keep this pointer, so values must not grow after this loop starts.
                float* v = &values[static_cast<std::size_t>(i)];
                tweens
                    .TweenFloat(
                        t.Life(), [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, leg)
                    .SetEase(Ease::Linear)
                    .SetLoops(-1, LoopType::Yoyo);
                break;
            }
        }
    }
    // Keeps the tweens' first update out of the timing.
    tweens.Update(1.0f / 60, 1.0f / 60);
    for (auto _ : state) {
        tweens.Update(1.0f / 60, 1.0f / 60);
        // Makes the compiler treat the written values as used.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["running"] = tweens.ActiveCount();
}
BENCHMARK(UpdateRunningTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Making and finishing short tweens every frame, as hit flashes and bar fills do.
void StartAndFinish(benchmark::State& state) {
    engine::World world;
    auto& scene = world.CreateScene("bench");
    auto& tweens = engine::TweenSystem::Of(world);
    const int n = static_cast<int>(state.range(0));
    std::vector<engine::Transform*> targets;
    // Objects are made once, so only the tweens are created inside the timing.
    for (int i = 0; i < n; ++i) targets.push_back(&scene.CreateObject("o").GetTransform());
    for (auto _ : state) {
        for (auto* t : targets) tweens.Move(*t, Vec3(1, 0, 0), 0.0f);
        tweens.Update(1.0f / 60, 1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(StartAndFinish)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
