#pragma once
// Where a user-interface element sits inside its parent's rectangle. Canvas units with y growing
// downward, as on the screen: anchor (0, 0) is the parent's top-left corner, (1, 1) its
// bottom-right. The object's local scale (x, y) scales the element and its children around its
// pivot; its local position and rotation play no part.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;

struct Box2 {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

class UiRect : public Component {
  public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    // Point of the rectangle (0..1 of its size) that sits at the anchored position.
    Vec2 pivot{0.5f};
    // Offset of the pivot from the anchors' reference point.
    Vec2 anchoredPosition{0.0f};
    // Added to the span of the anchors; with equal anchors it is the size itself.
    Vec2 size{100.0f, 100.0f};
    // The anchors span only the part of the parent's rectangle inside the screen's safe area,
    // so the element stays clear of a notch and of the system's bars.
    bool safeArea = false;

    // In screen pixels; an empty box outside every canvas.
    Box2 ScreenRect() const;
    // In the root canvas's units.
    Box2 CanvasRect() const;
    // The rectangle in its parent's space, before its own scale.
    Box2 LocalRect() const;
    // Moves the element (through its anchored position) so its centre shows at a screen point.
    void MoveCenterTo(Vec2 screen);
    // A screen point in this element's own space (the space of LocalRect).
    Vec2 ScreenToLocal(Vec2 screen) const;
};

// Layout of any object of a canvas tree; an object without a UiRect fills its parent.
namespace ui {
// The canvas whose tree holds `object` (its own, or the nearest above); nullptr outside one.
Canvas* CanvasOf(const SceneObject& object);
Box2 ScreenRect(const SceneObject& object);
Box2 CanvasRect(const SceneObject& object);
}  // namespace ui

}  // namespace engine
