/*
 * Measures what turrets add to the physics step of a crowded level. Each benchmark builds its own
 * Level, whose constructor fills a world with zombies, then turrets, and runs one frame before any
 * timing starts. One benchmark calls the turrets' step directly and so isolates their scans; the
 * other runs whole frames and shows their share of the step.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/view/Renderers.h"
#include "game/ashgrove/ContactLayers.h"
#include "game/ashgrove/defense/DefenseHealth.h"
#include "game/ashgrove/defense/HouseDefense.h"

namespace {

constexpr int kZombieLayer = 9;
// 5000 zombies on this square make about 0.35 per square unit, so a circle of radius 5 away from
// the edge holds some 27 of them on average and one of radius 8 some 70.
constexpr float kField = 120.0f;

// Zombies spread over a level-sized field and turrets of radius 5 to 8 among them.
struct Level {
    engine::World world;
    // Borrowed pointers: the components belong to objects in the world, so they are good only
    // while this Level lives.
    std::vector<game::DefenseBase*> turrets;

    Level(int turretCount, int zombies) {
        game::SetContactLayers(world.AddSystem<engine::PhysicsWorld>(world));
        // Seeded anew for each Level, and the zombies draw first, so they stand in the same places
        // whether 0 or 40 turrets follow.
        engine::Random::Seed(7);
        auto& scene = world.CreateScene("Bench");
        for (int i = 0; i < zombies; ++i) {
            auto& zombie = scene.CreateObject("Zombie");
            zombie.SetLayer(kZombieLayer);
            zombie.GetTransform().SetPosition(engine::Vec3(
                engine::Random::Range(0.0f, kField), 0.0f, engine::Random::Range(0.0f, kField)));
            zombie.AddComponent<engine::PhysicsBody>().kinematic = true;
            auto& collider = zombie.AddComponent<engine::Collider>();
            collider.radius = 0.5f;
            collider.trigger = true;
        }
        for (int i = 0; i < turretCount; ++i) {
            auto& root = scene.CreateObject("Turret");
            // Kept inactive while it is put together, so that its radius, mask, health and points
            // are set before it is switched on.
            root.SetActive(false);
            root.GetTransform().SetPosition(engine::Vec3(engine::Random::Range(0.0f, kField), 0.0f,
                                                         engine::Random::Range(0.0f, kField)));
            auto& model = root.AddComponent<engine::MeshRenderer>();
            model.materials.resize(5);
            auto& area = root.AddComponent<game::DefenseHealth>();
            auto& turret = root.AddComponent<game::HouseDefense>();
            turret.areaHealth = &area;
            turret.radius = 5.0f + static_cast<float>(i % 4);
            turret.layerMask = engine::LayerBit(kZombieLayer);
            for (const char* name : {"Gun", "Spawn0", "Spawn1"}) {
                auto& point = root.AdoptChild(std::make_unique<engine::SceneObject>(name));
                point.GetTransform().SetLocalPosition(engine::Vec3(0.0f, 1.5f, 0.0f));
                if (name[0] == 'G') {
                    turret.gunPoints.emplace_back(&point.GetTransform());
                } else {
                    turret.bulletSpawnPoints.emplace_back(&point.GetTransform());
                }
            }
            root.SetActive(true);
            turrets.push_back(&turret);
        }
        world.Frame(0.02);
    }
};

// What the turrets add to one physics step: each one's scan and aim.
void TurretScan(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    Level level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int aiming = 0;
    // An untimed pass: the flag is read after the turret's own step, and the count tells whether
    // the scans had anything to find.
    for (auto* t : level.turrets) {
        t->OnPhysicsStep();
        aiming += t->IsAreaTrigger();
    }
    for (auto _ : state)
        for (auto* turret : level.turrets) turret->OnPhysicsStep();
    state.counters["turrets_with_target"] = aiming;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TurretScan)->Args({40, 5000})->Unit(benchmark::kMicrosecond);

// A whole physics step of the same level: the physics world's own work plus the turrets'.
void PhysicsStepWithTurrets(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    Level level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) level.world.Frame(0.02);
}
// The run with 0 turrets is the baseline: subtracting it from the run with 40 leaves the turrets'
// share.
BENCHMARK(PhysicsStepWithTurrets)->Args({40, 5000})->Args({0, 5000})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
