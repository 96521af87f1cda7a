/*
 * Keeps a virtual camera placed so that the player and the player's house fit on screen while the
 * start panel is active. Each frame the boxes of both become one list of world points, the points
 * become an enclosing sphere, and the sphere's radius and the view angles give a distance along
 * viewFrom. The result goes to this object's own transform, and the virtual camera's priority then
 * says whether that view should count.
 */
#include "game/ashgrove/camera/StartCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Trigonometry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/view/Camera.h"
#include "engine/view/MeshData.h"
#include "engine/view/Renderers.h"
#include "game/ashgrove/defense/playerhouse/PlayerHouse.h"
#include "game/tollwick/base/KeptLookup.h"
#include "game/tollwick/panel/StartPanel.h"

namespace game {

namespace {

constexpr float kPlayerHeight = 2.2f;
constexpr float kPlayerRadius = 0.8f;

// The corners of every shown model under `root`, in the world.
void AddModelCorners(const engine::SceneObject& root, std::vector<engine::Vec3>& points) {
    std::vector<engine::MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers);
    for (const engine::MeshRenderer* r : renderers) {
        if (!r->visible || !r->Object().ActiveInTree()) continue;
        const engine::MeshData* mesh = engine::MeshLibrary::Get(engine::MeshLibrary::Id(r->mesh));
        if (!mesh) continue;
        engine::Vec3 lo, hi;
        mesh->Bounds(lo, hi);
        const engine::Transform& t = r->GetTransform();
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i pick low or high per axis: i = 5 gives hi.x, lo.y, hi.z. All
            // eight are transformed because a turned model's world box is not spanned by two
            // transformed corners.
            points.push_back(
                t.TransformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
        }
    }
}

}  // namespace

void StartCamera::OnCreate() {
    _view = GetComponent<engine::VirtualCamera>();
}

void StartCamera::OnFrame() {
    if (!_view) return;
    const bool open = startPanel && startPanel->Object().ActiveInTree();
    if (open) Frame();
    _view->priority = open ? framingPriority : 0;
}

void StartCamera::Frame() {
    engine::World& world = GetWorld();
    std::vector<engine::Vec3> points;
    if (engine::SceneObject* player = FindKept(world, "Player")) {
        const engine::Vec3 p = player->GetTransform().Position();
        for (float dx : {-kPlayerRadius, kPlayerRadius})
            for (float dz : {-kPlayerRadius, kPlayerRadius})
                for (float y : {0.0f, kPlayerHeight}) points.push_back(p + engine::Vec3(dx, y, dz));
    }
    if (PlayerHouse* house = world.FindFirst<PlayerHouse>())
        AddModelCorners(house->Object(), points);
    if (points.empty()) return;

    // A sphere around everything, seen whole through the narrower of the view's two angles.
    engine::Vec3 lo = points.front(), hi = points.front();
    for (const engine::Vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const engine::Vec3 centre = (lo + hi) * 0.5f;
    float radius = 0.0f;
    for (const engine::Vec3& p : points) radius = std::max(radius, glm::distance(p, centre));
    radius += margin;

    const engine::Camera* camera = engine::Camera::Main(world);
    const engine::Input* input = engine::Input::Of(world);
    const engine::Vec2 screen = input ? input->ScreenSize() : engine::Vec2(1080.0f, 1920.0f);
    const float aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
    const float vertical =
        (camera ? camera->VerticalFieldOfView(aspect) : 60.0f) * engine::math::kDeg2Rad * 0.5f;
    // The sideways angle follows from the vertical one: a half angle of 30 degrees on a 1080 by
    // 1920 screen gives atan(0.577 * 0.5625), about 18 degrees, so a portrait screen is limited by
    // its width.
    const float horizontal = engine::math::Atan(engine::math::Tan(vertical) * aspect);
    const float half = std::min(vertical, horizontal);
    const float nearest = glm::length(viewFrom);
    if (nearest <= 0.0f) return;
    // Sine rather than tangent, since the view's edge touches the sphere on its near side and not
    // at its centre plane. At 18 degrees a radius of 12 needs about 38.8 units; a radius of 10
    // needs only 32.4, so the default viewFrom length of 34.2 wins.
    const float distance = std::max(nearest, radius / engine::math::Sin(half));

    const engine::Vec3 back = viewFrom / nearest;
    GetTransform().SetPosition(centre + back * distance);
    GetTransform().SetRotation(engine::math::LookRotation(-back));
}

}  // namespace game
