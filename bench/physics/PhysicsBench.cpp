// One physics step of a crowded level: 5,000 zombies (moving trigger spheres on kinematic
// bodies) and 2,000 bullets (small fast trigger spheres on moving bodies) on 100 x 100 m, every
// contact found and its beginning and end reported. The same motion runs through Bullet's
// collision world with its dynamic-tree broadphase; both must find the same pairs.

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

// Counts calls to the replaced operator new below, from any part of the program. Relaxed order is
// enough because only the total is read and no other data depends on it.
std::atomic<long long> g_allocations{0};

}  // namespace

// Replaces the global allocator for the whole program, so memory taken by standard containers and
// by the engine is counted too; the default array form also ends up here. TriggerStep reads the
// counter before and after its loop and reports the difference. The memory comes from malloc, so
// both deletes below must give it back with free.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failed allocation here, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kZombies = 5000;
constexpr int kBullets = 2000;
constexpr float kZombieRadius = 0.4f;
constexpr float kBulletRadius = 0.1f;
constexpr float kLevel = 100.0f;
constexpr float kDt = engine::Clock::kPhysicsStep;
// Both runs are registered with this fixed number of iterations. The final pair sets and event
// totals can only be compared when each side has made the same 50 + 1000 steps.
constexpr int kSteps = 1000;
constexpr int kWarmUp = 50;

// Starting places and velocities shared by both runs.
struct Scenario {
    std::vector<engine::Vec3> position;
    std::vector<engine::Vec3> velocity;
    // The fixed seed makes each construction give the same places and velocities, so the two runs
    // can build their own copy and still start alike. Indices below kZombies are zombies and the
    // rest are bullets, an order the loops below rely on.
    Scenario() {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(0.0f, kLevel), turn(0.0f, 6.2831853f);
        for (int i = 0; i < kZombies + kBullets; ++i) {
            position.emplace_back(place(random), 0.0f, place(random));
            float speed = i < kZombies ? 1.5f : 10.0f;
            float a = turn(random);
            velocity.emplace_back(std::cos(a) * speed, 0.0f, std::sin(a) * speed);
        }
    }
};

// Corrects by one level width at most, so v must be less than one width outside: 100.03 becomes
// 0.03 and -0.03 becomes 99.97. Exactly 100 becomes 0.
float Wrap(float v) {
    if (v >= kLevel) return v - kLevel;
    if (v < 0.0f) return v + kLevel;
    return v;
}

engine::Vec3 Wrap(engine::Vec3 p) {
    return {Wrap(p.x), p.y, Wrap(p.z)};
}

// Seconds spent in the physics step alone, apart from the scenario's own moving of the zombies
// and wrapping of the bullets around it (those stand in for the game's navigation and code).
class StepClock {
  public:
    // Start and Stop come in pairs, and each Stop adds its interval to the total. Reset drops what
    // the warm-up steps added.
    void Start() { _start = std::chrono::steady_clock::now(); }
    void Stop() { _total += std::chrono::steady_clock::now() - _start; }
    void Reset() { _total = {}; }
    double MillisecondsPer(double steps) const {
        return std::chrono::duration<double, std::milli>(_total).count() / steps;
    }

  private:
    std::chrono::steady_clock::time_point _start;
    std::chrono::steady_clock::duration _total{};
};

// Final pair sets of both runs, as sorted index pairs, compared after the benchmarks.
std::vector<std::uint64_t> g_oursPairs, g_bulletPairs;
// Negative means that the run has not taken place, for instance because a filter left it out; main
// compares only when both sides are at least 0.
long long g_oursBegins = -1, g_oursEnds = -1, g_bulletBegins = -2, g_bulletEnds = -2;

// Puts the smaller index in the upper half, so the pairs (7, 3) and (3, 7) both give 3 * 2^32 + 7.
// Sorted keys are therefore ordered by the smaller index and then by the larger one.
std::uint64_t Key(int a, int b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 32) | std::uint32_t(b);
}

// The totals are static and so shared by all objects and by both TriggerStep benchmarks, which is
// why they are set to zero again after each warm-up.
class Counter : public engine::Component {
  public:
    static inline long long begins = 0;
    static inline long long ends = 0;
    void OnTriggerBegin(engine::Collider&) override { ++begins; }
    void OnTriggerEnd(engine::Collider&) override { ++ends; }
};

// With capsules, the zombies stand 2 m tall as in the game and bullets fly at chest height.
void TriggerStep(benchmark::State& state, bool capsules) {
    Scenario s;
    if (capsules)
        for (int i = kZombies; i < kZombies + kBullets; ++i) s.position[i].y = 1.0f;
    engine::World world;
    auto& physics = world.AddSystem<engine::PhysicsWorld>(world);
    auto& scene = world.CreateScene("bench");
    std::vector<engine::Transform*> transforms;
    std::vector<engine::Collider*> colliders;
    for (int i = 0; i < kZombies + kBullets; ++i) {
        bool zombie = i < kZombies;
        auto& o = scene.CreateObject(zombie ? "Zombie" : "Bullet");
        o.GetTransform().SetPosition(s.position[i]);
        auto& body = o.AddComponent<engine::PhysicsBody>();
        // Zombies get no body velocity because the step lambda places them itself, while bullets
        // are moved by the physics step from the velocity set here.
        body.kinematic = zombie;
        if (!zombie) body.velocity = s.velocity[i];
        auto& c = o.AddComponent<engine::Collider>();
        c.radius = zombie ? kZombieRadius : kBulletRadius;
        c.trigger = true;
        // The transform stays on the ground, so the centre is raised by 1 m to make the 2 m
        // capsule reach from 0 to 2. Bullets at height 1 then meet it halfway up.
        if (capsules && zombie) {
            c.shape = engine::ColliderShape::Capsule;
            c.centre = engine::Vec3(0.0f, 1.0f, 0.0f);
            c.height = 2.0f;
        }
        o.AddComponent<Counter>();
        transforms.push_back(&o.GetTransform());
        colliders.push_back(&c);
    }
    world.RunFirstTicks();
    StepClock clock;
    auto step = [&] {
        for (int i = 0; i < kZombies; ++i)
            transforms[i]->SetPosition(Wrap(transforms[i]->Position() + s.velocity[i] * kDt));
        clock.Start();
        physics.PhysicsStep(kDt);
        clock.Stop();
        for (int i = kZombies; i < kZombies + kBullets; ++i) {
            engine::Vec3 p = transforms[i]->Position();
            engine::Vec3 w = Wrap(p);
            // Only a bullet that crossed the edge is written back; the others keep the transform
            // the physics step left, without an extra write.
            if (w != p) transforms[i]->SetPosition(w);
        }
    };
    for (int i = 0; i < kWarmUp; ++i) step();
    // Time and events of the warm-up are dropped, among them the begins of pairs that already
    // overlapped at the start.
    clock.Reset();
    Counter::begins = Counter::ends = 0;
    // The difference taken after the loop covers the whole step lambda and the loop body, not just
    // the part that the clock times.
    long long allocations = g_allocations.load();
    double contacts = 0;
    for (auto _ : state) {
        step();
        contacts += static_cast<double>(physics.ContactCount());
    }
    allocations = g_allocations.load() - allocations;
    double n = static_cast<double>(state.iterations());
    // Each contact reaches both sides.
    state.counters["pairs"] = contacts / n;
    // Halved as whole numbers before the division: 2,468 callbacks are 1,234 begins, or 1.234 per
    // step over 1000 steps.
    state.counters["begins"] = static_cast<double>(Counter::begins / 2) / n;
    state.counters["ends"] = static_cast<double>(Counter::ends / 2) / n;
    state.counters["allocs"] = static_cast<double>(allocations) / n;
    state.counters["step_only_ms"] = clock.MillisecondsPer(n);
    // The capsule run has no counterpart in Bullet, so it leaves before it could overwrite the
    // sphere results that main compares.
    if (capsules) return;
    g_oursBegins = Counter::begins / 2;
    g_oursEnds = Counter::ends / 2;

    std::vector<engine::Collider*> near;
    g_oursPairs.clear();
    for (int i = 0; i < kZombies + kBullets; ++i) {
        float r = colliders[i]->radius;
        physics.OverlapSphere(transforms[i]->Position(), r, engine::kAllLayers, near);
        for (engine::Collider* c : near) {
            // The place in the vector is the scenario index, which the Bullet run stores as the
            // user index, so keys of both runs mean the same pair. The linear search comes after
            // the counters are set and does not affect them.
            int j = static_cast<int>(std::find(colliders.begin(), colliders.end(), c) -
                                     colliders.begin());
            // Keeps each pair once, though the query finds it from both sides, and drops the
            // collider's own hit on itself.
            if (j > i) g_oursPairs.push_back(Key(i, j));
        }
    }
    std::sort(g_oursPairs.begin(), g_oursPairs.end());
}

void TriggerStepOurs(benchmark::State& state) {
    TriggerStep(state, false);
}
void TriggerStepOursCapsules(benchmark::State& state) {
    TriggerStep(state, true);
}

// btCollisionWorld detects contacts but does not move anything, so the step lambda moves bullets
// as well as zombies. The world keeps pointers to the dispatcher, broadphase and configuration,
// which are declared before it and so outlive it.
void TriggerStepBullet(benchmark::State& state) {
    Scenario s;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btSphereShape zombieShape(kZombieRadius), bulletShape(kBulletRadius);
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<engine::Vec3> position = s.position;
    for (int i = 0; i < kZombies + kBullets; ++i) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(i < kZombies ? &zombieShape : &bulletShape);
        // Bullet's flag for trigger-like objects: contacts are still generated and can be read
        // from the manifolds.
        o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->setUserIndex(i);
        btTransform t;
        t.setIdentity();
        t.setOrigin(btVector3(position[i].x, position[i].y, position[i].z));
        o->setWorldTransform(t);
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    std::vector<std::uint64_t> previous, current;
    long long begins = 0, ends = 0;
    StepClock clock;
    auto step = [&] {
        // As in ours: zombies are placed by code before the step, bullets move in it and come
        // back over the level's edge after it.
        for (int i = 0; i < kZombies + kBullets; ++i) {
            position[i] += s.velocity[i] * kDt;
            if (i < kZombies) position[i] = Wrap(position[i]);
            objects[i]->getWorldTransform().setOrigin(
                btVector3(position[i].x, position[i].y, position[i].z));
        }
        // The timed part includes collecting the pairs and comparing them with the last step,
        // since the engine's own step also reports begins and ends.
        clock.Start();
        world.performDiscreteCollisionDetection();
        current.clear();
        int manifolds = dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            // A manifold can exist for a pair whose boxes overlap but whose spheres do not, with
            // no contact points or with a positive distance. Only a distance of zero or less
            // counts as touching.
            bool touching = false;
            for (int p = 0; p < manifold->getNumContacts() && !touching; ++p)
                touching = manifold->getContactPoint(p).getDistance() <= 0.0f;
            if (touching)
                current.push_back(Key(manifold->getBody0()->getUserIndex(),
                                      manifold->getBody1()->getUserIndex()));
        }
        std::sort(current.begin(), current.end());
        // Begins and ends are the differences between the sorted pair lists of two steps.
        std::size_t a = 0, b = 0;
        // With previous {3, 5} and current {5, 8}, 3 is an end, 5 is in both lists and 8 is a
        // begin. The size tests come first in each condition so that neither list is read past its
        // end.
        while (a < previous.size() || b < current.size()) {
            if (b == current.size() || (a < previous.size() && previous[a] < current[b])) {
                ++ends;
                ++a;
            } else if (a == previous.size() || current[b] < previous[a]) {
                ++begins;
                ++b;
            } else {
                ++a;
                ++b;
            }
        }
        // From here on previous holds the pairs of the step just made; the contact counter and the
        // final pair set both read it.
        std::swap(previous, current);
        clock.Stop();
        for (int i = kZombies; i < kZombies + kBullets; ++i) position[i] = Wrap(position[i]);
    };
    for (int i = 0; i < kWarmUp; ++i) step();
    clock.Reset();
    begins = ends = 0;
    double contacts = 0;
    for (auto _ : state) {
        step();
        contacts += static_cast<double>(previous.size());
    }
    double n = static_cast<double>(state.iterations());
    state.counters["pairs"] = contacts / n;
    state.counters["begins"] = static_cast<double>(begins) / n;
    state.counters["ends"] = static_cast<double>(ends) / n;
    state.counters["step_only_ms"] = clock.MillisecondsPer(n);
    g_bulletBegins = begins;
    g_bulletEnds = ends;
    g_bulletPairs = previous;
    // The objects are destroyed before the world, being declared after it, so they must be taken
    // out first or the world would be left with dangling pointers.
    for (auto& o : objects) world.removeCollisionObject(o.get());
}

// Every agent's proximity test of a physics step: 5,000 sphere checks of 2.5 m among the
// zombies for the few zone volumes on their own layer.
void SphereChecks(benchmark::State& state) {
    Scenario s;
    engine::World world;
    auto& physics = world.AddSystem<engine::PhysicsWorld>(world);
    auto& scene = world.CreateScene("bench");
    constexpr int kZoneLayer = 8;
    for (int i = 0; i < kZombies; ++i) {
        auto& o = scene.CreateObject("Zombie");
        o.SetLayer(6);
        o.GetTransform().SetPosition(s.position[i]);
        o.AddComponent<engine::PhysicsBody>().kinematic = true;
        auto& c = o.AddComponent<engine::Collider>();
        c.radius = kZombieRadius;
        c.trigger = true;
    }
    for (int i = 0; i < 30; ++i) {
        auto& o = scene.CreateObject("Zone");
        o.SetLayer(kZoneLayer);
        o.SetStatic(true);
        // No bullets exist in this benchmark, so the zones borrow the places of the first 30, at
        // indices 5000 to 5029.
        o.GetTransform().SetPosition(s.position[kZombies + i]);
        auto& c = o.AddComponent<engine::Collider>();
        c.shape = engine::ColliderShape::Box;
        c.size = engine::Vec3(4.0f, 2.0f, 4.0f);
        c.trigger = true;
    }
    // Runs once outside the timing. Nothing is moved afterwards, so each iteration asks the same
    // 5,000 questions.
    physics.PhysicsStep(kDt);
    long long near = 0;
    for (auto _ : state) {
        for (int i = 0; i < kZombies; ++i)
            near += physics.CheckSphere(s.position[i], 2.5f, engine::LayerBit(kZoneLayer));
    }
    state.counters["near"] = static_cast<double>(near) / static_cast<double>(state.iterations());
    // One item is one sphere check, so the reported rate is checks per second.
    state.SetItemsProcessed(state.iterations() * kZombies);
}

BENCHMARK(SphereChecks)->Unit(benchmark::kMicrosecond);
BENCHMARK(TriggerStepOurs)
    ->Name("TriggerStep/Ours")
    ->Iterations(kSteps)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TriggerStepBullet)
    ->Name("TriggerStep/Bullet")
    ->Iterations(kSteps)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TriggerStepOursCapsules)
    ->Name("TriggerStep/OursCapsules")
    ->Iterations(kSteps)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of using BENCHMARK_MAIN because the exit code carries the comparison: 1 when
// the runs differ, 0 when they agree or when either was not run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_oursBegins >= 0 && g_bulletBegins >= 0) {
        // Comparing the vectors element by element works because both were sorted and hold each
        // pair once.
        bool same = g_oursPairs == g_bulletPairs && g_oursBegins == g_bulletBegins &&
                    g_oursEnds == g_bulletEnds;
        std::printf(
            "pairs at the last step: ours %zu, Bullet %zu; begins %lld / %lld, ends %lld / %lld: "
            "%s\n",
            g_oursPairs.size(), g_bulletPairs.size(), g_oursBegins, g_bulletBegins, g_oursEnds,
            g_bulletEnds, same ? "agree" : "DIFFER");
        return same ? 0 : 1;
    }
    return 0;
}
