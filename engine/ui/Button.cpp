/*
 * Turns pointer presses into clicks and shows the button's state as a tint. Actions are registered
 * in one map by type and method name, and FindButtonAction returns pointers straight into it. A
 * release that completes a press runs Click, which logs and skips wired calls whose target is
 * gone.
 */
#include "engine/ui/Button.h"

#include <map>
#include <typeindex>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphics.h"

namespace engine {

namespace {
std::map<std::pair<const TypeInfo*, std::string>, ButtonAction>& Actions() {
    // Built on the first call, so registrations made during static initialisation find it ready.
    static std::map<std::pair<const TypeInfo*, std::string>, ButtonAction> actions;
    return actions;
}
}  // namespace

void detail::AddButtonAction(const std::type_info& type, const char* method, ButtonAction action) {
    Actions()[{&TypeRegistry::Entry(type), method}] = std::move(action);
}

const ButtonAction* FindButtonAction(const TypeInfo& type, const std::string& method) {
    // The most derived type is tried first, so its action hides a base's action of the same name.
    for (const TypeInfo* t = &type; t; t = t->base) {
        auto it = Actions().find({t, method});
        if (it != Actions().end()) return &it->second;
    }
    return nullptr;
}

void Button::Click() {
    if (UiSystem* ui = UiSystem::Of(GetWorld())) ui->Clicked();
    for (auto& call : onClick) {
        Component* target = call.target.Get();
        if (!target || !call.action) {
            Log::Error("button '" + Object().PathInScene() + "': the target of '" + call.method +
                       "' is gone");
            continue;
        }
        (*call.action)(*target);
    }
    // A listener may add or clear listeners.
    auto listeners = _listeners;
    // A listener cleared by an earlier one still runs for this click.
    for (auto& listener : listeners) listener();
}

void Button::SetInteractable(bool value) {
    interactable = value;
    // Drops a held press, so a release after switching off and on again fires no click.
    if (!value) _pressed = false;
    ShowLook();
}

void Button::OnActivate() {
    _pressed = false;
    ShowLook();
}

void Button::OnDeactivate() {
    _pressed = false;
    ShowLook();
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!interactable) return;
    _pressed = true;
    ShowLook();
}

void Button::OnPointerUp(const PointerEvent& event) {
    bool wasPressed = _pressed;
    _pressed = false;
    ShowLook();
    if (wasPressed && interactable && event.overPressed) Click();
}

Graphic* Button::Look() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    return targetGraphic.Get();
}

void Button::ShowLook() {
    if (Graphic* g = Look())
        g->tint = !interactable ? disabledTint : _pressed ? pressedTint : normalTint;
}

}  // namespace engine
