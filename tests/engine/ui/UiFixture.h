/*
 * Sets up a world with an input system, a UI system and a scene holding one canvas, for tests to
 * fill with rectangles and touch with pointers. Press, Drag and Lift each hand one pointer event
 * to the input and then run one frame, so a test can read the outcome straight after the call.
 */
#pragma once
// A world with input and pointer routing and one screen canvas, built in code.

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

class UiFixture : public testing::Test {
  protected:
    UiFixture()
        : input(world.AddSystem<engine::Input>()),
          ui(world.AddSystem<engine::UiSystem>(world)),
          scene(world.CreateScene("S")) {
        input.SetScreenSize({1080, 1920});
        auto& root = scene.CreateObject("Canvas");
        canvas = &root.AddComponent<engine::Canvas>();
    }

    // A rectangle under `parent` (the canvas when null).
    engine::UiRect& AddRect(const char* name, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                            engine::Vec2 position, engine::Vec2 size,
                            engine::SceneObject* parent = nullptr) {
        auto& o = scene.CreateObject(name);
        // Without a parent this goes through the canvas pointer, which the constructor has set
        // before a test body can run.
        o.GetTransform().SetParent(&(parent ? *parent : canvas->Object()).GetTransform(), false);
        auto& r = o.AddComponent<engine::UiRect>();
        r.anchorMin = anchorMin;
        r.anchorMax = anchorMax;
        r.anchoredPosition = position;
        r.size = size;
        return r;
    }

    void Frame() { world.Frame(1.0 / 60); }
    void Press(engine::Vec2 at, int id = 0) {
        input.PointerDown(id, at);
        Frame();
    }
    void Drag(engine::Vec2 to, int id = 0) {
        input.PointerMove(id, to);
        Frame();
    }
    void Lift(engine::Vec2 at, int id = 0) {
        input.PointerUp(id, at);
        Frame();
    }

    // Has to stay the first member: members are built in the order they are declared, and the
    // three references below are made from this world.
    engine::World world;
    engine::Input& input;
    engine::UiSystem& ui;
    engine::Scene& scene;
    engine::Canvas* canvas = nullptr;
};
