/*
 * Binds each joint to a descendant object once at creation, then applies the animator's current
 * pose to those parts late in the frame. Both steps index the same arrays by joint number, and a
 * joint without a part keeps a null entry that is skipped. Rotations and the body's height start
 * from the stored rest values each time, so nothing accumulates.
 */
#include "game/ashgrove/look/PoseRig.h"

#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/view/Camera.h"

namespace game {
namespace {

engine::SceneObject* FindBelow(engine::SceneObject& root, std::string_view name) {
    for (const auto& child : root.Children()) {
        if (child->Name() == name) return child.get();
        if (auto* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

void PoseRig::OnCreate() {
    _animator = Object().GetComponent<engine::Animator>();
    for (std::size_t j = 0; j < kJoints; ++j) {
        auto* part = FindBelow(Object(), engine::JointName(static_cast<engine::Joint>(j)));
        _parts[j] = part ? &part->GetTransform() : nullptr;
        _rest[j] = part ? part->GetTransform().LocalRotation() : engine::math::Identity();
    }
    if (auto* body = _parts[static_cast<std::size_t>(engine::Joint::Body)])
        _bodyRestY = body->LocalPosition().y;
}

bool PoseRig::InView() {
    engine::Camera* camera = engine::Camera::Main(GetWorld());
    if (!camera) return false;
    const engine::Transform& eye = camera->GetTransform();
    const engine::Vec3 to = GetTransform().Position() - eye.Position();
    const float along = glm::dot(to, eye.Forward());
    // Compares squares to avoid a root: 3 units ahead and 4 aside gives 9 >= 0.25 * 25, posed; 1
    // ahead and 2 aside gives 1 < 0.25 * 5, skipped. Squaring loses the sign, hence the separate
    // test for behind.
    return along > 0.0f && along * along >= kViewCos * kViewCos * glm::dot(to, to);
}

void PoseRig::OnLateFrame() {
    if (!_animator || !InView()) return;
    const engine::Pose& pose = _animator->CurrentPose();
    for (std::size_t j = 0; j < kJoints; ++j)
        if (_parts[j]) _parts[j]->SetLocalRotation(_rest[j] * pose.joints[j]);
    if (auto* body = _parts[static_cast<std::size_t>(engine::Joint::Body)]) {
        engine::Vec3 p = body->LocalPosition();
        p.y = _bodyRestY + pose.lift;
        body->SetLocalPosition(p);
    }
}

}  // namespace game
