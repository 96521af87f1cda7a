/*
 * Turns a camera's transform and lens fields into view, projection and screen coordinates, and
 * steers the main camera toward a chosen virtual camera. Components join a set shared by all
 * worlds on activation and leave it on deactivation, so lookups must filter by world. In the late
 * frame the brain picks the live virtual camera, asks for its desired pose and writes that pose,
 * or a blend toward it, to its own transform.
 */
#include "engine/view/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/core/Trigonometry.h"
#include "engine/core/World.h"
#include "engine/view/ActiveSet.h"

namespace engine {

namespace {

ActiveSet<Camera>& Cameras() {
    static ActiveSet<Camera> set;
    return set;
}

ActiveSet<VirtualCamera>& VirtualCameras() {
    static ActiveSet<VirtualCamera> set;
    return set;
}

// Smoothstep: 0.25 gives 0.0625 * 2.5, about 0.156. The clamp makes a frame that overruns the
// blend land exactly on 1.
float EaseInOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

Camera* Camera::Main(World& world) {
    for (auto& ref : Cameras().Items()) {
        Camera* c = ref.Get();
        // A removed entry stays in the list as an empty reference until the set compacts, hence
        // the null test.
        if (!c || !c->IsActive() || &c->GetWorld() != &world) continue;
        if (c->main || c->Object().Tag() == "MainCamera") return c;
    }
    return nullptr;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    Vec3 eye = t.Position();
    Vec3 r = t.Right(), u = t.Up(), b = -t.Forward();
    Mat4 view(1.0f);
    // glm indexes columns first, so this writes right, up and back as the rows of the rotation.
    for (int i = 0; i < 3; ++i) {
        view[i][0] = r[i];
        view[i][1] = u[i];
        view[i][2] = b[i];
    }
    view[3] = Vec4(-glm::dot(r, eye), -glm::dot(u, eye), -glm::dot(b, eye), 1.0f);
    return view;
}

float Camera::VerticalFieldOfView(float aspect) const {
    // With minAspect 0 any positive aspect returns here, and a zero aspect never reaches the
    // division below. Example: 60 degrees, minAspect 1, aspect 0.5: tan(30) * 2 is about 1.155,
    // which gives about 98 degrees.
    if (aspect <= 0.0f || aspect >= minAspect) return fieldOfView;
    // The half-width tan(h/2) = aspect * tan(v/2) held at its value for minAspect.
    const float half = math::Tan(fieldOfView * 0.5f * math::kDeg2Rad) * minAspect / aspect;
    return std::min(2.0f * math::Atan(half) * math::kRad2Deg, 179.0f);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspective(VerticalFieldOfView(aspect) * math::kDeg2Rad, aspect, nearClip,
                            farClip);
}

Vec3 Camera::WorldToScreen(Vec3 world, Vec2 screen) const {
    Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
    Vec4 clip = ProjectionMatrix(screen.x / screen.y) * view;
    float depth = -view.z;
    // A point in the camera's own plane has no projection; it gets the screen origin instead of a
    // division by zero.
    if (clip.w == 0.0f) return {0.0f, 0.0f, depth};
    Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
    // The y term is subtracted because ndc y points up and pixels count down: ndc y of 1 becomes
    // row 0.
    return {(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y, depth};
}

void Camera::OnActivate() {
    Cameras().Add(*this, _activePlace);
}

void Camera::OnDeactivate() {
    Cameras().Remove(_activePlace);
}

Vec3 VirtualCamera::DesiredPosition() const {
    if (Transform* f = follow.Get()) return f->Position() + offset;
    return GetTransform().Position();
}

Quat VirtualCamera::DesiredRotation() const {
    if (Transform* target = lookAt.Get()) {
        // Aims from the desired position, not the current one, so the offset is already counted.
        // Within 0.0001 units of the target there is no usable direction and the camera's own
        // rotation stands.
        Vec3 to = target->Position() - DesiredPosition();
        if (glm::dot(to, to) > 1e-8f) return math::LookRotation(to);
    }
    return GetTransform().Rotation();
}

void VirtualCamera::OnActivate() {
    VirtualCameras().Add(*this, _activePlace);
}

void VirtualCamera::OnDeactivate() {
    VirtualCameras().Remove(_activePlace);
}

VirtualCamera* CameraBrain::PickLive(World& world) {
    // The set is in activation order, so on a tie the later one wins.
    VirtualCamera* best = nullptr;
    for (auto& ref : VirtualCameras().Items()) {
        VirtualCamera* v = ref.Get();
        if (!v || !v->IsActive() || &v->GetWorld() != &world) continue;
        if (!best || v->priority >= best->priority) best = v;
    }
    return best;
}

void CameraBrain::OnActivate() {
    _live.Reset();
    _blending = false;
    _cut = true;
}

void CameraBrain::OnLateFrame() {
    float dt = GetWorld().Time().DeltaTime();
    VirtualCamera* live = PickLive(GetWorld());
    Transform& t = GetTransform();
    if (!live) {
        // The transform stays where it was, and because `_live` is now empty, the next virtual
        // camera cuts in.
        _live.Reset();
        return;
    }
    if (live != _live.Get()) {
        // The first live camera is a cut; later changes blend from wherever the view is now,
        // which also covers a change in the middle of a blend.
        bool hadLive = static_cast<bool>(_live);
        _live = live;
        // A blendSeconds of 0 must not start a blend, as it divides the elapsed time below.
        _blending = hadLive && !_cut && blendSeconds > 0.0f;
        _blendElapsed = 0.0f;
        _fromPosition = t.Position();
        _fromRotation = t.Rotation();
    }
    _cut = false;
    // Asked anew while blending, so the blend heads for where a moving target is now.
    Vec3 position = live->DesiredPosition();
    Quat rotation = live->DesiredRotation();
    if (_blending) {
        _blendElapsed += dt;
        float k = EaseInOut(_blendElapsed / blendSeconds);
        position = glm::mix(_fromPosition, position, k);
        rotation = math::SlerpUnclamped(_fromRotation, rotation, k);
        if (_blendElapsed >= blendSeconds) _blending = false;
    }
    t.SetPositionAndRotation(position, rotation);
}

}  // namespace engine
