#pragma once
// Position, rotation and scale of a scene object, relative to its parent.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

class Transform : public Tracked {
  public:
    explicit Transform(SceneObject& object, std::shared_ptr<Lifetime> life)
        : Tracked(std::move(life)), _object(&object) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *_object; }

    Vec3 LocalPosition() const { return _localPosition; }
    Quat LocalRotation() const { return _localRotation; }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalPosition(Vec3 p) { _localPosition = p; }
    void SetLocalRotation(Quat q) { _localRotation = q; }
    void SetLocalScale(Vec3 s) { _localScale = s; }

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    void SetPositionAndRotation(Vec3 position, Quat rotation);

    Vec3 Forward() const { return Rotation() * math::kForward; }
    Vec3 Right() const { return Rotation() * math::kRight; }
    Vec3 Up() const { return Rotation() * math::kUp; }

    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(Rotation()) * world; }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Mat4 LocalToWorld() const;

    // Turns forward toward a world point.
    void LookAt(Vec3 worldPoint, Vec3 up = math::kUp);

    Transform* Parent() const;
    // Moves this object under `parent` (nullptr: a root of its scene).
    void SetParent(Transform* parent, bool keepWorldPose = true);
    std::size_t ChildCount() const;
    Transform& Child(std::size_t index) const;
    bool IsChildOf(const Transform& ancestor) const;

  private:
    SceneObject* _object;
    Vec3 _localPosition{0.0f};
    Quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 _localScale{1.0f};
};

}  // namespace engine
