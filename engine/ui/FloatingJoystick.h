#pragma once
// The on-screen stick: a press inside its area places its background under the finger (moved
// in as far as needed for the whole ring to lie inside the area) and shows it, dragging moves the
// handle, and the axes read the handle's offset over the background's radius (length at most 1,
// zero inside the dead zone). On a desktop the arrow keys feed the same axes while no finger holds
// the stick.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiSystem.h"

namespace engine {

class UiRect;

enum class JoystickAxes { Both, Horizontal, Vertical };

class FloatingJoystick : public Component, public PointerTarget {
  public:
    // The ring that appears under the finger, and the knob inside it (a child of the ring,
    // anchored at its centre).
    Ref<UiRect> background;
    Ref<UiRect> handle;
    // How far the knob may travel, in radii of the ring.
    float handleRange = 1.0f;
    // Offsets below this fraction of the radius read zero.
    float deadZone = 0.1f;
    JoystickAxes axes = JoystickAxes::Both;
    // Snapped axes read -1, 0 or 1: an axis reads its sign when the stick points within
    // 67.5 degrees of it.
    bool snapX = false;
    bool snapY = false;
    bool arrowKeys = true;

    // Right and up are positive.
    float Horizontal() const;
    float Vertical() const;
    Vec2 Direction() const { return {Horizontal(), Vertical()}; }
    // Hides the ring, zeroes the input and the knob, and lets go of the finger holding the
    // stick: it takes effect again with the next press.
    void Release();
    // The holding finger lifting releases; other fingers are ignored.
    void OnPointerUp(const PointerEvent& event) override;

    // The first finger owns the stick until it lifts or the stick is released.
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    bool TakesPress() const override { return false; }

    void OnCreate() override;
    void OnDeactivate() override { Release(); }

  private:
    Vec2 RingCenter(Vec2 press) const;
    Vec2 Current() const;
    Vec2 Keys() const;
    float Snap(float value, Vec2 input, bool horizontal) const;

    Vec2 _input{0.0f};
    int _pointer = -1;
};

}  // namespace engine
