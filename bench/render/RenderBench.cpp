// CPU cost of one frame's drawing (building the draw list, then submitting it) for a level with
// many agents, each carried like the game's: a zombie and a person model with its silhouette, a
// world-space health bar and four particle effects, a few of them playing. A row of houses stands
// in the crowd and hides the agents just behind it from the camera. With Mesa's software driver the GPU's
// own work runs on the CPU inside the submission; GALLIUM_NOOP=1 leaves it out, so that the
// figures show what the renderer and the driver cost.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiRect.h"
#include "engine/view/Camera.h"
#include "engine/view/Particles.h"
#include "engine/view/Renderers.h"

namespace {

using namespace engine;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

Material Look(Color c) {
    Material m;
    m.color = c;
    return m;
}

SceneObject& Child(Scene& scene, SceneObject& parent, const char* name) {
    SceneObject& o = scene.CreateObject(name);
    o.GetTransform().SetParent(&parent.GetTransform(), false);
    return o;
}

void AddAgent(Scene& scene, int i) {
    SceneObject& agent = scene.CreateObject("Agent");
    agent.GetTransform().SetPosition({(i % 80) * 0.6f - 24.0f, 0.0f, (i / 80) * 0.6f - 10.0f});
    SceneObject& zombie = Child(scene, agent, "Zombie");
    zombie.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    auto& skin = zombie.AddComponent<SkinnedMesh>();
    skin.mesh = "capsule";
    skin.materials.push_back(Look({0.3f, 0.6f, 0.3f, 1.0f}));
    skin.silhouette = {0.45f, 0.8f, 0.35f, 0.7f};
    SceneObject& person = Child(scene, agent, "Person");
    person.AddComponent<MeshRenderer>().mesh = "capsule";
    person.SetActive(false);

    SceneObject& bar = Child(scene, agent, "HealthBar");
    bar.GetTransform().SetLocalPosition({0.0f, 2.4f, 0.0f});
    bar.GetTransform().SetLocalScale(Vec3(0.01f));
    auto& canvas = bar.AddComponent<Canvas>();
    canvas.mode = CanvasMode::World;
    canvas.worldSize = {100.0f, 14.0f};
    Child(scene, bar, "Back").AddComponent<engine::Image>().color = {0.1f, 0.1f, 0.1f, 1.0f};
    auto& fill = Child(scene, bar, "Fill").AddComponent<engine::Image>();
    fill.color = {0.9f, 0.2f, 0.2f, 1.0f};
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = 0.7f;

    for (const char* effect : {"Damage", "ToZombie", "ToPerson", "Puff"}) {
        auto& p = Child(scene, agent, effect).AddComponent<ParticleEffect>();
        p.burstCount = 12;
        if (i % 25 == 0 && effect[0] == 'D') p.Play();
    }
}

struct Level {
    std::unique_ptr<render::OffscreenContext> context;
    std::unique_ptr<render::Renderer> renderer;
    std::unique_ptr<World> world;

    explicit Level(int agents) {
        context = render::OffscreenContext::Create(kWidth, kHeight, nullptr, 0);
        if (!context) return;
        renderer = std::make_unique<render::Renderer>();
        world = std::make_unique<World>();
        world->AddSystem<Input>().SetScreenSize({kWidth, kHeight});
        Scene& scene = world->CreateScene("Bench");
        SceneObject& eye = scene.CreateObject("Camera");
        eye.GetTransform().SetPosition({0.0f, 25.0f, -30.0f});
        eye.GetTransform().LookAt({0.0f, 0.0f, 5.0f});
        eye.AddComponent<Camera>().main = true;
        scene.CreateObject("Sun").AddComponent<Light>();
        SceneObject& ground = scene.CreateObject("Ground");
        ground.GetTransform().SetLocalScale({8.0f, 1.0f, 8.0f});
        ground.AddComponent<MeshRenderer>().mesh = "plane";
        for (int h = 0; h < 12; ++h) {
            SceneObject& house = scene.CreateObject("House");
            house.SetStatic(true);
            house.GetTransform().SetPosition({h * 4.0f - 22.0f, 1.5f, 8.0f});
            house.GetTransform().SetLocalScale(Vec3(3.0f));
            house.AddComponent<SkinnedMesh>().materials.push_back(Look({0.7f, 0.5f, 0.3f, 1}));
        }
        for (int i = 0; i < agents; ++i) AddAgent(scene, i);

        SceneObject& hud = scene.CreateObject("Hud");
        hud.AddComponent<Canvas>();
        for (const char* label : {"Level 1", "12/40", "Coins 340"}) {
            SceneObject& t = Child(scene, hud, "Label");
            auto& rect = t.AddComponent<UiRect>();
            rect.size = {600.0f, 90.0f};
            t.AddComponent<Text>().text = label;
        }
        SceneObject& ring = Child(scene, hud, "Joystick");
        ring.AddComponent<UiRect>().size = {300.0f, 300.0f};
        ring.AddComponent<engine::Image>().sprite = "ring";
        Child(scene, ring, "Knob").AddComponent<engine::Image>().sprite = "circle";
        for (int f = 0; f < 6; ++f) world->Frame(1.0 / 60.0);
    }
};

void Report(benchmark::State& state, const render::Renderer& r) {
    state.counters["draw_calls"] = r.Stats().drawCalls;
    state.counters["mesh_instances"] = static_cast<double>(r.List().MeshInstanceCount());
    state.counters["quads"] = static_cast<double>(
        r.List().shadows.size() + r.List().worldQuads.size() + r.List().screenQuads.size());
}

void BuildFrame(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    if (!level.context) return state.SkipWithError("no OpenGL ES 3 context");
    for (auto _ : state) level.renderer->Build(*level.world, kWidth, kHeight);
    level.renderer->Submit(kWidth, kHeight);
    Report(state, *level.renderer);
}
BENCHMARK(BuildFrame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Waits for the GPU between frames (outside the timing) so every frame's submission is
// measured on its own, not behind a backlog of earlier frames.
void BuildAndSubmitFrame(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    if (!level.context) return state.SkipWithError("no OpenGL ES 3 context");
    for (auto _ : state) {
        level.renderer->Render(*level.world, kWidth, kHeight);
        state.PauseTiming();
        level.context->Finish();
        state.ResumeTiming();
    }
    Report(state, *level.renderer);
}
BENCHMARK(BuildAndSubmitFrame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
