#pragma once
// A button: a click fires when a press began on it and ended on it. Its clicks call the
// methods wired in the scene file (object, component type, method, resolved through the
// actions game code registers) and then the listeners code adds.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiSystem.h"

namespace engine {

class Graphic;
class TypeInfo;

// A method a button may call, registered once per component type and method name.
using ButtonAction = std::function<void(Component&)>;

namespace detail {
void AddButtonAction(const std::type_info& type, const char* method, ButtonAction action);
}

// Makes `method` of T callable from scene files as T's `name`.
template <class T>
void RegisterButtonAction(const char* name, void (T::*method)()) {
    detail::AddButtonAction(typeid(T), name, [method](Component& c) {
        if (auto* t = dynamic_cast<T*>(&c)) (t->*method)();
    });
}

// The action `method` of a registered component type or of one of its registered bases.
const ButtonAction* FindButtonAction(const TypeInfo& type, const std::string& method);

// One wired call: a component of the scene and the name of one of its actions.
struct ButtonCall {
    Ref<Component> target;
    std::string method;
    const ButtonAction* action = nullptr;
};

class Button : public Component, public PointerTarget {
  public:
    bool interactable = true;
    // The graphic that shows the button's look; the graphic on its own object when empty.
    Ref<Graphic> targetGraphic;
    Color normalTint{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<ButtonCall> onClick;

    void AddListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { _listeners.clear(); }
    // What a completed press does: the wired calls, then the listeners, in order.
    void Click();
    bool IsPressed() const { return _pressed; }
    void SetInteractable(bool value);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent& event) override;
    bool AcceptsPointer() const override { return interactable; }

  private:
    Graphic* Look();
    void ShowLook();

    bool _pressed = false;
    std::vector<std::function<void()>> _listeners;
};

}  // namespace engine
