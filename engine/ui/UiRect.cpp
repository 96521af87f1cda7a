/*
 * Resolves where an element lies by walking up to its canvas and combining one scale-and-offset
 * map per level on the way back. Place does that work, and the rectangle queries, ScreenToLocal
 * and MoveCenterTo all read the Placement it fills. Nothing is cached, so a layout change counts
 * at once and each query costs time in proportion to the depth.
 */
#include "engine/ui/UiRect.h"

#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// p -> p * scale + offset
struct Affine {
    Vec2 scale{1.0f};
    Vec2 offset{0.0f};

    Vec2 Apply(Vec2 p) const { return p * scale + offset; }
    Vec2 Invert(Vec2 q) const {
        // An axis scaled to zero cannot be inverted; it yields 0 instead of a division by zero.
        return {scale.x != 0.0f ? (q.x - offset.x) / scale.x : 0.0f,
                scale.y != 0.0f ? (q.y - offset.y) / scale.y : 0.0f};
    }
    // This after `inner`.
    Affine After(const Affine& inner) const {
        // Expands scale * (inner.scale * p + inner.offset) + offset, so `inner` acts on the point
        // first.
        return {scale * inner.scale, scale * inner.offset + offset};
    }
    Box2 Apply(const Box2& b) const { return {Apply(b.min), Apply(b.max)}; }
    Box2 Invert(const Box2& b) const {
        Vec2 p = Invert(b.min), q = Invert(b.max);
        // A negative scale swaps the corners, so they are put back in order.
        return {glm::min(p, q), glm::max(p, q)};
    }
};

// The overlap of two boxes; a line or a point where they do not meet.
Box2 Intersect(const Box2& a, const Box2& b) {
    Box2 r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    r.max = glm::max(r.max, r.min);
    return r;
}

Affine ScaleAround(Vec2 centre, Vec2 s) {
    // The offset keeps the centre fixed: with centre 100 and scale 2 it is -100, so 100 stays at
    // 100 and 110 goes to 120.
    return {s, centre * (Vec2(1.0f) - s)};
}

// An element: its rectangle in its parent's space, the map from that space to canvas units,
// and its own scale about its pivot.
struct Placement {
    Canvas* canvas = nullptr;
    Box2 rect;
    Affine parentToCanvas;
    Affine own;

    Affine ChildToCanvas() const { return parentToCanvas.After(own); }
    Box2 InCanvas() const { return ChildToCanvas().Apply(rect); }
};

// Returns false, leaving `out` untouched, when no canvas is found above the object. A canvas ends
// the recursion even when it is nested in another one, and its rectangle starts at (0, 0).
bool Place(const SceneObject& o, Placement& out) {
    if (auto* canvas = o.GetComponent<Canvas>()) {
        out.canvas = canvas;
        out.rect = {Vec2(0.0f), canvas->Size()};
        out.parentToCanvas = {};
        out.own = {};
        return true;
    }
    SceneObject* parent = o.Parent();
    if (!parent) return false;
    Placement p;
    if (!Place(*parent, p)) return false;
    out.canvas = p.canvas;
    out.parentToCanvas = p.ChildToCanvas();
    Vec3 scale = o.GetTransform().LocalScale();
    if (auto* r = o.GetComponent<UiRect>()) {
        Box2 within = p.rect;
        // The safe rectangle is in canvas units, so it is mapped back into the parent's space
        // before the two are intersected.
        if (r->safeArea) within = Intersect(within, p.ChildToCanvas().Invert(p.canvas->SafeRect()));
        Vec2 anchorLo = within.min + r->anchorMin * within.Size();
        Vec2 anchorHi = within.min + r->anchorMax * within.Size();
        // `size` adds to the anchor span, so it may be negative: in a parent 1000 wide, anchors 0
        // and 1 with size -40, pivot 0.5 and no offset give width 960 and a rectangle from 20 to
        // 980.
        Vec2 size = anchorHi - anchorLo + r->size;
        Vec2 pivotAt = glm::mix(anchorLo, anchorHi, r->pivot) + r->anchoredPosition;
        out.rect = {pivotAt - r->pivot * size, pivotAt - r->pivot * size + size};
        out.own = ScaleAround(pivotAt, Vec2(scale.x, scale.y));
    } else {
        out.rect = p.rect;
        out.own = ScaleAround(p.rect.Center(), Vec2(scale.x, scale.y));
    }
    return true;
}

Affine CanvasToScreen(const Canvas& c) {
    // Canvas and screen share the top-left origin and downward y, so a scale is enough.
    return {Vec2(c.ScaleFactor()), Vec2(0.0f)};
}

}  // namespace

namespace ui {

Canvas* CanvasOf(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

Box2 CanvasRect(const SceneObject& object) {
    Placement p;
    if (!Place(object, p)) return {};
    return p.InCanvas();
}

Box2 ScreenRect(const SceneObject& object) {
    Placement p;
    if (!Place(object, p)) return {};
    return CanvasToScreen(*p.canvas).Apply(p.InCanvas());
}

}  // namespace ui

Box2 UiRect::ScreenRect() const {
    return ui::ScreenRect(Object());
}

Box2 UiRect::CanvasRect() const {
    return ui::CanvasRect(Object());
}

Box2 UiRect::LocalRect() const {
    Placement p;
    if (!Place(Object(), p)) return {};
    return p.rect;
}

Vec2 UiRect::ScreenToLocal(Vec2 screen) const {
    Placement p;
    if (!Place(Object(), p)) return Vec2(0.0f);
    // The element's own scale is undone as well, so the result can be compared directly with
    // LocalRect.
    return CanvasToScreen(*p.canvas).After(p.ChildToCanvas()).Invert(screen);
}

void UiRect::MoveCenterTo(Vec2 screen) {
    Placement p;
    if (!Place(Object(), p)) return;
    // Leaves out the element's own scale because anchoredPosition lives in the parent's space.
    // That scale pivots about a point that moves along, so the shown centre shifts exactly as much
    // as anchoredPosition does.
    Affine toScreen = CanvasToScreen(*p.canvas).After(p.parentToCanvas);
    Vec2 wanted = toScreen.Invert(screen);
    Vec2 shown = p.own.Apply(p.rect.Center());
    anchoredPosition += wanted - shown;
}

}  // namespace engine
