#include "engine/ui/FloatingJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiRect.h"

namespace engine {

void FloatingJoystick::OnCreate() {
    if (UiRect* ring = background.Get()) ring->Object().SetActive(false);
}

void FloatingJoystick::OnPointerDown(const PointerEvent& event) {
    // -1 marks a free stick, so pointer ids must not be negative; a second finger is turned away
    // here.
    if (_pointer >= 0) return;
    _pointer = event.pointerId;
    if (UiRect* ring = background.Get()) {
        // The ring has to move before OnDrag below, which measures from its centre. A press in the
        // open then reads zero, while one near the edge, where the ring was pushed inward, can
        // deflect the stick at once.
        ring->MoveCenterTo(RingCenter(event.position));
        ring->Object().SetActive(true);
    }
    OnDrag(event);
}

Vec2 FloatingJoystick::RingCenter(Vec2 press) const {
    const UiRect* ring = background.Get();
    const Box2 area = ui::ScreenRect(Object());
    const Vec2 half = ring ? ui::ScreenRect(ring->Object()).Size() * 0.5f : Vec2(0.0f);
    // Range allowed for the ring's centre, in screen pixels. An area of 0..400 with a ring 200
    // wide allows 100..300, so a press at 50 puts the centre at 100.
    const Vec2 lo = area.min + half, hi = area.max - half;
    // An area narrower than the ring centres it there.
    return {lo.x <= hi.x ? std::clamp(press.x, lo.x, hi.x) : area.Center().x,
            lo.y <= hi.y ? std::clamp(press.y, lo.y, hi.y) : area.Center().y};
}

void FloatingJoystick::OnDrag(const PointerEvent& event) {
    if (event.pointerId != _pointer) return;
    UiRect* ring = background.Get();
    if (!ring) return;
    Box2 rect = ring->LocalRect();
    Vec2 radius = rect.Size() * 0.5f;
    if (radius.x <= 0.0f || radius.y <= 0.0f) return;
    // Measured in the ring's own space, so canvas and object scales cancel out. On a ring 200
    // units wide, a finger 50 right of and 50 above the centre gives offset (0.5, -0.5) and input
    // (0.5, 0.5).
    Vec2 offset = (ring->ScreenToLocal(event.position) - rect.Center()) / radius;
    Vec2 input{offset.x, -offset.y};
    // The unused axis is dropped before the length is taken, so sideways drift neither gets past
    // the dead zone nor shortens the remaining axis.
    if (axes == JoystickAxes::Horizontal) input.y = 0.0f;
    if (axes == JoystickAxes::Vertical) input.x = 0.0f;
    float length = glm::length(input);
    // The dead zone only cuts and does not rescale: just beyond 0.1 the input starts at about 0.1,
    // not at 0.
    if (length <= deadZone) {
        input = Vec2(0.0f);
    } else if (length > 1.0f) {
        input /= length;
    }
    _input = input;
    // The knob follows the limited input rather than the finger, with y flipped back to the
    // downward layout axis.
    if (UiRect* knob = handle.Get())
        knob->anchoredPosition = Vec2(input.x, -input.y) * radius * handleRange;
}

void FloatingJoystick::OnPointerUp(const PointerEvent& event) {
    if (event.pointerId == _pointer) Release();
}

void FloatingJoystick::Release() {
    _pointer = -1;
    _input = Vec2(0.0f);
    if (UiRect* knob = handle.Get()) knob->anchoredPosition = Vec2(0.0f);
    if (UiRect* ring = background.Get()) ring->Object().SetActive(false);
}

Vec2 FloatingJoystick::Keys() const {
    if (!arrowKeys || !Object().GetWorld()) return Vec2(0.0f);
    Input* input = Input::Of(GetWorld());
    if (!input) return Vec2(0.0f);
    // Opposite keys held together cancel out.
    Vec2 keys{
        (input->KeyHeld(Key::Right) ? 1.0f : 0.0f) - (input->KeyHeld(Key::Left) ? 1.0f : 0.0f),
        (input->KeyHeld(Key::Up) ? 1.0f : 0.0f) - (input->KeyHeld(Key::Down) ? 1.0f : 0.0f)};
    if (axes == JoystickAxes::Horizontal) keys.y = 0.0f;
    if (axes == JoystickAxes::Vertical) keys.x = 0.0f;
    float length = glm::length(keys);
    // Two keys at once would have length 1.41; scaling down gives about 0.71 on each axis,
    // matching the stick's limit.
    return length > 1.0f ? keys / length : keys;
}

Vec2 FloatingJoystick::Current() const {
    // A held stick wins even when it rests in the dead zone, so keys do not mix in.
    return _pointer >= 0 ? _input : Keys();
}

float FloatingJoystick::Snap(float value, Vec2 input, bool horizontal) const {
    if (value == 0.0f) return 0.0f;
    // Comparing with the input's length makes the result depend on direction alone. For (0.9, 0.3)
    // the length is 0.95 and the threshold 0.36: x snaps to 1 and y to 0. An even diagonal snaps
    // both axes.
    float along = std::abs(horizontal ? input.x : input.y);
    // Within 67.5 degrees of the axis: cos(67.5°) of the length lies along it.
    if (along < 0.38268343f * glm::length(input)) return 0.0f;
    return value > 0.0f ? 1.0f : -1.0f;
}

float FloatingJoystick::Horizontal() const {
    Vec2 input = Current();
    return snapX ? Snap(input.x, input, true) : input.x;
}

float FloatingJoystick::Vertical() const {
    Vec2 input = Current();
    return snapY ? Snap(input.y, input, false) : input.y;
}

}  // namespace engine
