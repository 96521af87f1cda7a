/*
 * Describes the user-interface components to the type registry, field by field, and supplies the
 * custom reading and copying of a button's wired call. A call is read in two steps: its type and
 * method are checked at once, while its target goes through the reader's ResolveObject, whose
 * callback fills in the component. Copying a call redirects its target into the clone when the
 * target was cloned too.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiRect.h"

namespace engine {

// A wired click: {"target": "Canvas/Manager", "component": "Menu", "method": "Open"}.
template <>
struct FieldTraits<ButtonCall> {
    // Leaves `target` for the callback to set. `method` is stored before the checks on type and
    // action, so a failed read can leave it filled while `action` is empty.
    static void Read(ButtonCall& m, const nlohmann::json& v, FieldReader& r) {
        // The order of these tests matters: operator[] on a const json object is undefined for a
        // missing key, so the keys are proved present before their values are looked at.
        if (!v.is_object() || !v.contains("target") || !v.contains("component") ||
            !v.contains("method") || !v["target"].is_string() || !v["component"].is_string() ||
            !v["method"].is_string())
            return r.Fail("expected {\"target\": path, \"component\": type, \"method\": name}");
        std::string typeName = v["component"].get<std::string>();
        m.method = v["method"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) return r.Fail("unknown component type '" + typeName + "'");
        // The action belongs to the type named in the data, not to whichever component is found
        // later, so a wrong method name is reported before any object is looked up.
        m.action = FindButtonAction(*type, m.method);
        if (!m.action) return r.Fail(typeName + " has no button action '" + m.method + "'");
        std::string path = v["target"].get<std::string>();
        // The callback keeps a pointer to this call and a reference to the reader, so both must
        // still exist, at the same addresses, when it runs.
        ButtonCall* call = &m;
        r.ResolveObject(path, [call, type, typeName, path, &r](SceneObject& o) {
            // The first matching component in the object's order wins, and IsA also admits types
            // derived from the named one. Components without type information are skipped.
            for (auto& c : o.Components()) {
                if (c->Type() && c->Type()->IsA(*type)) {
                    call->target = c.get();
                    return;
                }
            }
            r.Fail("object '" + path + "' has no " + typeName);
        });
    }
    // A target with a counterpart in the clone map becomes that counterpart; one without keeps
    // pointing at the original, so a cloned button can still call a shared manager. The action
    // carries over as it is because it was chosen by type, not by instance.
    static void Copy(const ButtonCall& from, ButtonCall& to, const CloneMap& map) {
        Component* c = from.target.Get();
        Component* mapped = c ? map.Map(c) : nullptr;
        to.target = mapped ? mapped : c;
        to.method = from.method;
        to.action = from.action;
    }
};

void RegisterUiTypes() {
    RegisterType<Canvas>("Canvas")
        .Field("mode", &Canvas::mode, {"Screen", "World"})
        .Field("sortOrder", &Canvas::sortOrder, Range(-1000, 1000))
        .Field("referenceSize", &Canvas::referenceSize, Range(1, 10000, "pixels"))
        .Field("worldSize", &Canvas::worldSize, Range(0, 10000, "canvas units"))
        .Field("faceCamera", &Canvas::faceCamera);
    // Anchors are limited to 0..1, while the pivot's range reaches well past it, so a pivot may
    // lie outside its own rectangle.
    RegisterType<UiRect>("UiRect")
        .Field("anchorMin", &UiRect::anchorMin, Range(0, 1))
        .Field("anchorMax", &UiRect::anchorMax, Range(0, 1))
        .Field("pivot", &UiRect::pivot, Range(-10, 10))
        .Field("anchoredPosition", &UiRect::anchoredPosition, Range(-10000, 10000, "canvas units"))
        .Field("size", &UiRect::size, Range(-10000, 10000, "canvas units"))
        .Field("safeArea", &UiRect::safeArea);

    RegisterType<Graphic>("Graphic")
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
    // Base<Graphic> brings in colour and raycastTarget, so only the image's own fields are listed.
    // The rotation range is ten full turns either way.
    RegisterType<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("fillMethod", &Image::fillMethod, {"None", "Horizontal", "Vertical", "Radial"})
        .Field("fillOrigin", &Image::fillOrigin, {"Left", "Right", "Top", "Bottom"})
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmount, Range(0, 1))
        .Field("rotation", &Image::rotation, Range(-3600, 3600, "degrees"));
    RegisterType<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize, Range(0, 1000, "canvas units"))
        .Field("alignment", &Text::alignment,
               {"TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom",
                "BottomRight"})
        .Field("font", &Text::font)
        .Field("outlineColor", &Text::outlineColor)
        .Field("outlineWidth", &Text::outlineWidth, Range(0, 100, "canvas units"));

    // onClick is read and copied by the ButtonCall traits above; C++ requires that specialisation
    // to be declared before anything instantiates it.
    RegisterType<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalTint", &Button::normalTint)
        .Field("pressedTint", &Button::pressedTint)
        .Field("disabledTint", &Button::disabledTint)
        .Field("onClick", &Button::onClick);
    RegisterType<FloatingJoystick>("FloatingJoystick")
        .Field("background", &FloatingJoystick::background)
        .Field("handle", &FloatingJoystick::handle)
        .Field("handleRange", &FloatingJoystick::handleRange, Range(0, 10))
        .Field("deadZone", &FloatingJoystick::deadZone, Range(0, 1))
        .Field("axes", &FloatingJoystick::axes, {"Both", "Horizontal", "Vertical"})
        .Field("snapX", &FloatingJoystick::snapX)
        .Field("snapY", &FloatingJoystick::snapY)
        .Field("arrowKeys", &FloatingJoystick::arrowKeys);
}

}  // namespace engine
