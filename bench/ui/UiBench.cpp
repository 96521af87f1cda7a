/*
 * Measures the UI layer with Google Benchmark in two cases: whole world frames while a joystick is
 * dragged, and single lookups of the widget under a point. Each benchmark builds its own world,
 * adds the input system before the UI system and fills one scene through Rect. All of that happens
 * ahead of the timed loop, so setup stays out of the result. The benchmark's argument sets how
 * many health bars or buttons the scene holds.
 */
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/Camera.h"

namespace {

// Returns the rect rather than the object, because callers still set it as a parent or wire it
// into the joystick; they reach the object through Object() to add images, buttons or text.
engine::UiRect& Rect(engine::Scene& scene, engine::SceneObject& parent, engine::Vec2 lo,
                     engine::Vec2 hi, engine::Vec2 size) {
    auto& o = scene.CreateObject("Element");
    o.GetTransform().SetParent(&parent.GetTransform(), false);
    auto& r = o.AddComponent<engine::UiRect>();
    r.anchorMin = lo;
    r.anchorMax = hi;
    r.size = size;
    return r;
}

// A finger dragging the stick every frame over a game screen of panels and buttons, while every
// agent of a large wave carries a world-space health bar facing the camera.
void DragWithHealthBars(benchmark::State& state) {
    engine::World world;
    auto& input = world.AddSystem<engine::Input>();
    world.AddSystem<engine::UiSystem>(world);
    auto& scene = world.CreateScene("bench");
    auto& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<engine::Camera>();

    auto& screen = scene.CreateObject("Canvas");
    screen.AddComponent<engine::Canvas>();
    auto& area = Rect(scene, screen, {0, 0.5f}, {1, 1}, {0, 0});
    auto& ring = Rect(scene, area.Object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300});
    auto& knob = Rect(scene, ring.Object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    auto& stick = area.Object().AddComponent<engine::FloatingJoystick>();
    stick.background = &ring;
    stick.handle = &knob;
    for (int panel = 0; panel < 4; ++panel) {
        auto& p = Rect(scene, screen, {0, 0}, {1, 1}, {0, 0});
        for (int i = 0; i < 12; ++i) {
            auto& b =
                Rect(scene, p.Object(), {0.1f * i / 12, 0.0f}, {0.1f * i / 12, 0.0f}, {80, 80});
            b.Object().AddComponent<engine::Image>();
            b.Object().AddComponent<engine::Button>();
            b.Object().AddComponent<engine::Text>().text = "UPGRADE";
        }
        // Only panel 0 stays active, so 12 buttons are live while the other 36 sit in inactive
        // panels.
        p.Object().SetActive(panel == 0);
    }

    for (int i = 0; i < state.range(0); ++i) {
        auto& bar = scene.CreateObject("Health Bar");
        auto& c = bar.AddComponent<engine::Canvas>();
        c.mode = engine::CanvasMode::World;
        c.faceCamera = true;
        auto& fill = Rect(scene, bar, {0, 0}, {1, 1}, {0, 0});
        fill.Object().AddComponent<engine::Image>().fillMethod = engine::FillMethod::Horizontal;
    }

    // The press and one frame run before timing starts, so the loop measures a drag that is
    // already under way.
    input.PointerDown(0, {400, 1500});
    world.Frame(1.0 / 60);
    float x = 400;
    for (auto _ : state) {
        // x climbs from 400 in steps of 3 to 601, the first value above 600, then returns to 400.
        // The pointer thus moves in every frame and the path repeats after 68 frames.
        x = x > 600 ? 400 : x + 3;
        input.PointerMove(0, {x, 1480});
        world.Frame(1.0 / 60);
        benchmark::DoNotOptimize(stick.Horizontal());
    }
    // One item is one frame, whatever the number of health bars.
    state.SetItemsProcessed(state.iterations());
}
// The run with 0 bars is the baseline; its difference from the run with 2000 is what the bars
// cost.
BENCHMARK(DragWithHealthBars)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A press at a point covered by many buttons: the topmost-widget search of one press.
void HitTestOfAPress(benchmark::State& state) {
    engine::World world;
    world.AddSystem<engine::Input>();
    auto& ui = world.AddSystem<engine::UiSystem>(world);
    auto& scene = world.CreateScene("bench");
    auto& screen = scene.CreateObject("Canvas");
    screen.AddComponent<engine::Canvas>();
    for (int i = 0; i < state.range(0); ++i) {
        auto& b = Rect(scene, screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
        b.Object().AddComponent<engine::Image>();
        b.Object().AddComponent<engine::Button>();
    }
    // No frame runs in this loop, so the time is that of TargetAt alone.
    for (auto _ : state) benchmark::DoNotOptimize(ui.TargetAt({540, 960}));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(HitTestOfAPress)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
