#pragma once
// Routes the pointer to the user interface: each press goes to the topmost widget under it,
// which then follows that pointer until it lifts. Game code asks it whether a press was taken
// by a button, so that a press on a button never counts as a press anywhere on the screen.

#include <functional>
#include <map>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {

class Component;
class SceneObject;
class World;

struct PointerEvent {
    int pointerId = 0;
    Vec2 position{0.0f};       // screen pixels
    Vec2 pressPosition{0.0f};  // where this pointer went down
    // On release: the pointer is still over the widget it pressed.
    bool overPressed = false;
};

// A widget that takes presses: the component on the hit element or the nearest above it.
class PointerTarget {
  public:
    virtual ~PointerTarget() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    // False lets it through as a press anywhere on the screen (the joystick's area).
    virtual bool TakesPress() const { return true; }
    // False passes the pointer on as if the widget were not there (a disabled button).
    virtual bool AcceptsPointer() const { return true; }
};

class UiSystem final : public System {
  public:
    explicit UiSystem(World& world) : _world(world) {}
    static UiSystem* Of(World& world);

    void BeginFrame() override;

    // The topmost element of a screen canvas under a screen point that catches the pointer
    // (a raycast-target graphic or a widget); nullptr when there is none.
    SceneObject* HitTest(Vec2 screen) const;
    // The widget that a press at a screen point would go to; nullptr when none.
    PointerTarget* TargetAt(Vec2 screen) const;

    // The primary pointer, held or just lifted, is over a widget that takes presses (a button).
    bool PointerOverUi() const;
    // The primary pointer went down this frame on a widget that takes presses.
    bool PressConsumed() const { return _pressConsumed; }
    // The primary pointer went down this frame and no widget took the press: the press
    // anywhere on the screen.
    bool FreePress() const { return _freePress; }
    // The same for code that may run without pointer routing: a world without a UiSystem
    // counts every press of the primary pointer.
    static bool FreePress(World& world);

    // Runs at every button's click, before the button's own calls (the game's click sound).
    void SetClickListener(std::function<void()> listener) { _clickListener = std::move(listener); }
    void Clicked() const {
        if (_clickListener) _clickListener();
    }

  private:
    struct Capture {
        Ref<Component> target;
        Vec2 pressPosition{0.0f};
        Vec2 lastPosition{0.0f};
    };
    PointerTarget* Held(const Capture& c) const;

    World& _world;
    std::map<int, Capture> _captures;
    bool _pressConsumed = false;
    bool _freePress = false;
    std::function<void()> _clickListener;
};

}  // namespace engine
