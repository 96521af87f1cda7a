/*
 * Works out how canvas units map to screen pixels, walks a canvas's tree in draw order, and keeps
 * one shared set of active canvases for all worlds. A canvas joins the set in OnActivate and
 * leaves it in OnDeactivate; Active then filters that set by world and mode and sorts it. Size and
 * SafeRect both derive from ScreenSize and referenceSize through ScaleFactor and cache nothing, so
 * a resized screen takes effect on the next call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/view/ActiveSet.h"
#include "engine/view/Camera.h"

namespace engine {

namespace {
ActiveSet<Canvas>& Canvases() {
    static ActiveSet<Canvas> set;
    return set;
}

// Checking ActiveSelf before descending cuts off the whole subtree of an inactive object, so its
// children need no test of their ancestors.
void Visit(SceneObject& o, const std::function<void(SceneObject&)>& visit) {
    if (!o.ActiveSelf()) return;
    visit(o);
    for (auto& child : o.Children())
        if (!child->GetComponent<Canvas>()) Visit(*child, visit);
}
}  // namespace

Vec2 Canvas::ScreenSize() const {
    if (Input* input = Input::Of(GetWorld())) return input->ScreenSize();
    return referenceSize;
}

float Canvas::MatchFactor() const {
    Vec2 screen = ScreenSize();
    // Cross-multiplied form of comparing screen/reference ratios, so a zero reference causes no
    // division. A 1920x1080 screen against 1080x1920 gives 3686400 < 1166400, false, so the height
    // is matched and the scale is 1080/1920 = 0.5625.
    return screen.x * referenceSize.y < referenceSize.x * screen.y ? 0.0f : 1.0f;
}

float Canvas::ScaleFactor() const {
    if (mode == CanvasMode::World) return 1.0f;
    Vec2 screen = ScreenSize();
    if (referenceSize.x <= 0.0f || referenceSize.y <= 0.0f) return 1.0f;
    return MatchFactor() == 0.0f ? screen.x / referenceSize.x : screen.y / referenceSize.y;
}

Vec2 Canvas::Size() const {
    if (mode == CanvasMode::World) return worldSize;
    float s = ScaleFactor();
    // The side that is not matched comes out larger than the reference: 1920x1080 at 0.5625 is
    // about 3413x1920 units. A screen of zero size would give scale 0, hence the fallback.
    return s > 0.0f ? ScreenSize() / s : referenceSize;
}

Box2 Canvas::SafeRect() const {
    const Box2 whole{Vec2(0.0f), Size()};
    if (mode == CanvasMode::World) return whole;
    Input* input = Input::Of(GetWorld());
    if (!input) return whole;
    const SafeInsets& safe = input->Safe();
    const float s = ScaleFactor();
    if (s <= 0.0f) return whole;
    // Insets are in pixels and need the same division as the screen size: 90 pixels at scale 0.5
    // take 180 units.
    Box2 r{Vec2(safe.left, safe.top) / s, whole.max - Vec2(safe.right, safe.bottom) / s};
    // Insets wider than the screen leave a line in the middle, never a negative rectangle.
    r.min = glm::min(r.min, whole.max);
    r.max = glm::max(r.max, r.min);
    return r;
}

Vec3 Canvas::CanvasToWorld(Vec2 point) const {
    Vec2 size = Size();
    // Moves the origin from the top-left corner to the centre and flips y: on a 100x100 canvas (0,
    // 0) becomes (-50, 50).
    return GetTransform().TransformPoint(
        Vec3(point.x - size.x * 0.5f, size.y * 0.5f - point.y, 0.0f));
}

std::vector<Canvas*> Canvas::Active(World& world, CanvasMode mode) {
    std::vector<Canvas*> out;
    for (auto& ref : Canvases().Items()) {
        Canvas* c = ref.Get();
        if (c && c->IsActive() && c->mode == mode && &c->GetWorld() == &world) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

// The root is visited without an ActiveSelf test, so a caller that starts from an inactive canvas
// still gets it.
void Canvas::VisitInDrawOrder(const std::function<void(SceneObject&)>& visit) const {
    SceneObject& root = Object();
    visit(root);
    for (auto& child : root.Children())
        if (!child->GetComponent<Canvas>()) Visit(*child, visit);
}

void Canvas::OnActivate() {
    Canvases().Add(*this, _activePlace);
}

void Canvas::OnDeactivate() {
    Canvases().Remove(_activePlace);
}

void Canvas::OnLateFrame() {
    // Copies the camera's rotation instead of aiming at its position, so the canvas stays parallel
    // to the view plane wherever it stands. Without a main camera the last rotation stays.
    if (mode != CanvasMode::World || !faceCamera) return;
    if (Camera* camera = Camera::Main(GetWorld()))
        GetTransform().SetRotation(camera->GetTransform().Rotation());
}

}  // namespace engine
