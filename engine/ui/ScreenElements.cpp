/*
 * Flattens the screen canvases into one list of visible elements, from the bottom canvas to the
 * top one and in draw order within each. Each visited object yields at most one entry, whose kind
 * is decided by its active components, and objects that show nothing are dropped.
 */
#include "engine/ui/ScreenElements.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"

namespace engine {

namespace {

// Screen pixels per canvas unit at this object, its own scale and its parents' included.
float PixelsPerUnit(const SceneObject& object, const Canvas& canvas) {
    float s = canvas.ScaleFactor();
    // Stops below the canvas's object, whose own scale plays no part in the layout. With canvas
    // scale 0.5, a parent at 2 and the object at 1.5, the result is 1.5, so a 48-unit font is 72
    // pixels high.
    for (const SceneObject* o = &object; o && o != &canvas.Object(); o = o->Parent())
        s *= o->GetTransform().LocalScale().y;
    return s;
}

template <class T>
const T* Active(const SceneObject& o) {
    const T* c = o.GetComponent<T>();
    return c && c->IsActive() ? c : nullptr;
}

}  // namespace

const char* ElementKindName(ElementKind kind) {
    switch (kind) {
        case ElementKind::Button:
            return "button";
        case ElementKind::Text:
            return "text";
        case ElementKind::Image:
            return "image";
    }
    return "image";
}

std::vector<ScreenElement> VisibleScreenElements(World& world) {
    std::vector<ScreenElement> out;
    for (Canvas* canvas : Canvas::Active(world, CanvasMode::Screen)) {
        canvas->VisitInDrawOrder([&](SceneObject& o) {
            // The walk checks each object's own flag but not the root's, so the state of the whole
            // chain is tested here.
            if (!o.ActiveInTree()) return;
            const Box2 rect = ui::ScreenRect(o);
            if (rect.Size().x <= 0.0f || rect.Size().y <= 0.0f) return;
            ScreenElement e{o.Name(), ElementKind::Image, rect, {}, 0.0f};
            // Button is tested first, so an object that also has a text or image is listed once,
            // as a button with no text.
            if (Active<Button>(o)) {
                e.kind = ElementKind::Button;
            } else if (const Text* text = Active<Text>(o)) {
                // Leaves only the callback: an empty or transparent text drops its object, even if
                // an image sits on it too.
                if (text->text.empty() || text->DrawnColor().a <= 0.0f) return;
                e.kind = ElementKind::Text;
                e.text = text->text;
                e.textSize = text->fontSize * PixelsPerUnit(o, *canvas);
            } else if (const Image* image = Active<Image>(o)) {
                // The polygon itself is not kept; it is empty when the fill amount is zero.
                if (image->DrawnColor().a <= 0.0f || image->FillShape(rect).empty()) return;
            } else {
                return;
            }
            out.push_back(std::move(e));
        });
    }
    return out;
}

}  // namespace engine
