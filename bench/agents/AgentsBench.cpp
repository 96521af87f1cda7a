// One frame of one physics step in a level where zombies from the shipped template chase the
// player and 50 people follow it: agent ticks with their proximity tests, navigation, trigger
// contacts (bites, the player's contacts, zombies touching zombies) and the frame after.

#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/assets/Content.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/System.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/TestServices.h"
#include "game/ashgrove/ContactLayers.h"
#include "game/ashgrove/GameTypes.h"
#include "game/ashgrove/manager/PeopleManager.h"
#include "game/ashgrove/manager/Pool.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/ashgrove/npc/ZombieState.h"
#include "game/ashgrove/player/PlayerAutoFire.h"
#include "game/ashgrove/player/PlayerHealth.h"
#include "game/tollwick/manager/UIManager.h"

namespace {

constexpr int kPeople = 50;
// Zombies per square unit of the ring they start in, around the player.
constexpr float kDensity = 0.5f;
constexpr float kInnerRadius = 6.0f;
constexpr int kWarmUpSteps = 50;

// Seconds of this thread's CPU time: a busy machine does not count against the step.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Times the physics step: from the frame's start (which runs no first ticks here) to the end of
// the last system's step, so agent ticks, navigation, physics and trigger contacts, and no more.
class StepProbe final : public engine::System {
  public:
    void BeginFrame() override { _start = ThreadSeconds(); }
    void PhysicsStep(float) override { seconds += ThreadSeconds() - _start; }
    double seconds = 0.0;

  private:
    double _start = 0.0;
};

struct Level {
    engine::World world;
    std::unique_ptr<engine::Content> content;

    explicit Level(int zombies) {
        world.AddSystemAs<engine::Services, engine::TestServices>();
        world.AddSystem<engine::NavigationWorld>(world);
        game::SetContactLayers(world.AddSystem<engine::PhysicsWorld>(world));
        const char* root = std::getenv("ASHGROVE_CONTENT");
        std::string error;
        content = engine::Content::Open(root ? root : ASHGROVE_CONTENT_DIR, error);
        if (!content) throw std::runtime_error(error);
        auto& scene = world.CreateScene("Level");
        std::string text =
            R"({"objects": [
            {"name": "Pool", "components": [{"type": "Pool", "parent": "Pooled",
                "pooledAmount": )" +
            std::to_string(zombies + kPeople) +
            R"(, "prefabs": ["templates/Bullet", "templates/Bullet", "templates/Zombie"]}]},
            {"name": "PeopleManager", "components": [{"type": "PeopleManager"}]},
            {"name": "UIManager", "components": [{"type": "UIManager"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Floating Joystick", "components": [
                    {"type": "UiRect", "anchorMin": [0, 0.5], "anchorMax": [1, 1], "size": [0, 0]},
                    {"type": "FloatingJoystick", "background": "Canvas/Floating Joystick/Ring",
                     "handle": "Canvas/Floating Joystick/Ring/Knob"}],
                 "children": [{"name": "Ring", "components": [{"type": "UiRect", "size": [300, 300]}],
                     "children": [{"name": "Knob", "components": [{"type": "UiRect"}]}]}]}]},
            {"name": "Pooled"},
            {"name": "Main Camera", "transform": {"position": [0, 12, -9]},
             "components": [{"type": "Camera", "main": true}]},
            {"template": "templates/Player", "overrides": {}}]})";
        if (!content->BuildFromText("AgentsBench.json", text, scene, error))
            throw std::runtime_error(error);
        world.FinishLoad(scene);
        world.Frame(0.0);
        auto* fire = game::PlayerAutoFire::Instance();
        fire->BulletStopCoroutine();
        // The player outlives the run, so the zombies keep chasing rather than stop at a loss.
        fire->GetComponent<game::PlayerHealth>()->SetHealth(1'000'000'000);
        game::UIManager::Instance()->gameState = game::GameState::Playing;

        engine::Random::Seed(11);
        float outer = std::sqrt(static_cast<float>(zombies) / (kDensity * 3.14159265f) +
                                kInnerRadius * kInnerRadius);
        game::Pool* pool = game::Pool::Instance();
        std::vector<game::AgentController*> agents;
        for (int i = 0; i < zombies + kPeople; ++i) {
            engine::SceneObject* object = pool->GetPooledObject(game::Pool::kZombieSlot);
            object->SetActive(true);
            fire->enemyPoint.push_back(&object->GetTransform());
            float angle = engine::Random::Range(0.0f, 6.2831853f);
            float radius = i < kPeople ? engine::Random::Range(1.5f, 3.0f)
                                       : engine::Random::Range(kInnerRadius, outer);
            object->GetTransform().SetPosition(
                engine::Vec3(radius * std::cos(angle), 0.0f, radius * std::sin(angle)));
            agents.push_back(object->GetComponent<game::AgentController>());
        }
        // The first ones become people the way a bullet makes them; the zombies then chase the
        // player rather than the people they picked on the way.
        engine::Transform* player = agents.front()->Target();
        for (int i = 0; i < kPeople; ++i) {
            game::AgentController& agent = *agents[static_cast<std::size_t>(i)];
            agent.People();
            game::PeopleManager::Instance()->PeopleList().push_back(&agent.GetTransform());
        }
        for (std::size_t i = kPeople; i < agents.size(); ++i)
            agents[i]->ZombieState->SetTargetTransform(player);
        for (int i = 0; i < kWarmUpSteps; ++i) world.Frame(engine::Clock::kPhysicsStep);
        probe = &world.AddSystem<StepProbe>();
    }
    StepProbe* probe = nullptr;
};

void BM_PhysicsStep(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    static bool registered = false;
    if (!registered) {
        game::RegisterGameTypes();
        registered = true;
    }
    Level level(static_cast<int>(state.range(0)));
    double frames = 0.0;
    for (auto _ : state) {
        double before = level.probe->seconds;
        double start = ThreadSeconds();
        level.world.Frame(engine::Clock::kPhysicsStep);
        frames += ThreadSeconds() - start;
        state.SetIterationTime(level.probe->seconds - before);
    }
    state.counters["agents"] = static_cast<double>(state.range(0) + kPeople);
    // The whole frame around the step (frame ticks, routines, tweens, late ticks), in ms.
    state.counters["frame_ms"] = 1e3 * frames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsStep)
    ->Arg(500)
    ->Arg(5000)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
