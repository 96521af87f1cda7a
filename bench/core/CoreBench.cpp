/*
 * Measures three engine costs in isolation: copying and destroying objects, stepping components
 * that do nothing, and raising a channel with many subscribers. Each benchmark takes its count
 * from the registered argument and builds its world or subscriber list before the timed loop, so
 * the set-up stays out of the result.
 */
#include <benchmark/benchmark.h>

#include "engine/core/Channel.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace {

struct Idle : engine::Component {
    void OnPhysicsStep() override {}
};

struct Payload : engine::Component {
    int value = 3;
    // Set to the prototype's own child, so what is copied includes a reference inside the
    // hierarchy.
    engine::Ref<engine::Transform> muzzle;
};

void CopyAndDestroy(benchmark::State& state) {
    engine::RegisterType<Payload>("BenchPayload")
        .Field("value", &Payload::value)
        .Field("muzzle", &Payload::muzzle);
    engine::World world;
    auto& scene = world.CreateScene("bench");
    auto& proto = scene.CreateObject("proto");
    proto.SetActive(false);
    auto& child = scene.CreateObject("muzzle");
    child.GetTransform().SetParent(&proto.GetTransform());
    proto.AddComponent<Payload>().muzzle = &child.GetTransform();
    const int n = static_cast<int>(state.range(0));
    std::vector<engine::SceneObject*> copies(n);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) copies[i] = &world.Instantiate(proto);
        for (int i = 0; i < n; ++i) world.Destroy(*copies[i]);
        // This zero-length frame is inside the timed loop, so its work counts along with the n
        // copies and n destroys.
        world.Frame(0.0);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(CopyAndDestroy)->Arg(10000)->Unit(benchmark::kMillisecond);

void PhysicsStep(benchmark::State& state) {
    engine::World world;
    auto& scene = world.CreateScene("bench");
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) scene.CreateObject("o").AddComponent<Idle>();
    world.Frame(0.0);
    // The counts below take n steps per iteration, which holds only while a 0.02 s frame runs
    // exactly one physics step.
    for (auto _ : state) world.Frame(0.02);
    state.SetItemsProcessed(state.iterations() * n);
    // Rate plus invert gives seconds per component: 100 iterations of 10000 in 0.02 s is 5e7 per
    // second, inverted 2e-8, or 20 ns.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PhysicsStep)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Receiver {
    int hits = 0;
    void Handle(int v) { hits += v; }
};

struct BenchChannels {
    static inline engine::Channel<int> OnTick;
};

void ChannelRaise(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Receiver> receivers(n);
    // Subscribers are held by address, so the vector must not grow until they are unsubscribed.
    for (auto& r : receivers) BenchChannels::OnTick.Subscribe<&Receiver::Handle>(&r);
    for (auto _ : state) BenchChannels::OnTick.Raise(1);
    benchmark::DoNotOptimize(receivers[0].hits);
    // The harness runs this function several times: leave the class-wide channel as found.
    for (auto& r : receivers) BenchChannels::OnTick.Unsubscribe<&Receiver::Handle>(&r);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_subscriber"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ChannelRaise)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
