/*
 * Routes touches to the widgets under them. Once per frame BeginFrame hit-tests new touches,
 * remembers the pressed widget in _captures by touch id, and sends later drags and the release to
 * that widget wherever the finger goes. It also sets the flags that tell whether the primary press
 * was taken by the interface or is free for the game. HitTest finds the topmost object, and
 * WidgetOf climbs from there to the widget that handles it.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"

namespace engine {

namespace {

bool CatchesPointer(const SceneObject& o) {
    for (auto& c : o.Components()) {
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget) return true;
        // A widget catches the pointer even without a graphic on its object.
        if (dynamic_cast<const PointerTarget*>(c.get())) return true;
    }
    return false;
}

// The widget on `o` or the nearest above it, up to its canvas.
PointerTarget* WidgetOf(SceneObject* o) {
    for (; o; o = o->Parent()) {
        for (auto& c : o->Components()) {
            auto* t = dynamic_cast<PointerTarget*>(c.get());
            // A widget that is inactive or refuses the pointer is passed over, and the search goes
            // on upward.
            if (t && c->IsActive() && t->AcceptsPointer()) return t;
        }
        // Tested after the components, so a widget on the canvas's own object still counts, while
        // those above a nested canvas do not.
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

}  // namespace

UiSystem* UiSystem::Of(World& world) {
    return world.GetSystem<UiSystem>();
}

SceneObject* UiSystem::HitTest(Vec2 screen) const {
    auto canvases = Canvas::Active(_world, CanvasMode::Screen);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        SceneObject* top = nullptr;
        canvas->VisitInDrawOrder([&](SceneObject& o) {
            // Later objects draw on top, so the last match wins.
            if (CatchesPointer(o) && ui::ScreenRect(o).Contains(screen)) top = &o;
        });
        // The topmost catcher ends the search even if no widget belongs to it, so a plain image
        // blocks the canvases beneath.
        if (top) return top;
    }
    return nullptr;
}

PointerTarget* UiSystem::TargetAt(Vec2 screen) const {
    return WidgetOf(HitTest(screen));
}

PointerTarget* UiSystem::Held(const Capture& c) const {
    Component* target = c.target.Get();
    // The target may have gone or been deactivated since the press, so it is checked again before
    // each use.
    if (!target || !target->IsActive()) return nullptr;
    return dynamic_cast<PointerTarget*>(target);
}

void UiSystem::BeginFrame() {
    // Cleared before the early return, so a press from the previous frame cannot linger.
    _pressConsumed = false;
    _freePress = false;
    Input* input = Input::Of(_world);
    if (!input) return;

    for (const Touch& touch : input->Touches()) {
        if (touch.down) {
            PointerTarget* target = TargetAt(touch.position);
            // A target that does not take the press, such as the floating joystick, still gets its
            // events while the press counts as free.
            bool taken = target && target->TakesPress();
            if (touch.id == input->PrimaryId()) {
                _pressConsumed = taken;
                _freePress = !taken;
            }
            _captures.erase(touch.id);
            if (target) {
                _captures[touch.id] = {dynamic_cast<Component*>(target), touch.position,
                                       touch.position};
                target->OnPointerDown({touch.id, touch.position, touch.position, false});
            }
        }
        // Looked up after OnPointerDown, so a target that deactivated itself in its handler is
        // dropped before any drag or release.
        auto it = _captures.find(touch.id);
        if (it == _captures.end()) continue;
        Capture& capture = it->second;
        PointerTarget* held = Held(capture);
        if (!held) {
            _captures.erase(it);
            continue;
        }
        PointerEvent event{touch.id, touch.position, capture.pressPosition, false};
        // The frame of the press sends no drag, and neither does a finger that stays still.
        if (!touch.down && touch.position != capture.lastPosition) held->OnDrag(event);
        capture.lastPosition = touch.position;
        // Not an alternative to `down`: a tap that begins and ends within one frame gets both
        // events.
        if (touch.up) {
            event.overPressed = TargetAt(touch.position) == held;
            // Erased before the callback, so the handler runs with the capture already gone;
            // `event` holds its own copies.
            _captures.erase(it);
            held->OnPointerUp(event);
        }
    }
    // A pointer that lifted without its release reaching us (a lost window focus, say).
    std::erase_if(_captures, [&](auto& entry) {
        // The target gets no OnPointerUp in this case; only its capture is dropped.
        for (const Touch& t : input->Touches())
            if (t.id == entry.first) return false;
        return true;
    });
}

bool UiSystem::FreePress(World& world) {
    if (UiSystem* ui = Of(world)) return ui->FreePress();
    Input* input = Input::Of(world);
    return input && input->PrimaryDown();
}

bool UiSystem::PointerOverUi() const {
    Input* input = Input::Of(_world);
    // PrimaryUp is included so that the frame of the release still counts as over the interface.
    if (!input || !(input->PrimaryHeld() || input->PrimaryUp())) return false;
    PointerTarget* over = TargetAt(input->PrimaryPosition());
    return over && over->TakesPress();
}

}  // namespace engine
