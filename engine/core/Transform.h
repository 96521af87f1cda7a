#pragma once
// Position, rotation and scale of a scene object, relative to its parent.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

// Where a transform stands in the world: its own pose after every parent's.
struct WorldPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
};

// The world pose is kept once computed and computed again only after this transform or an
// ancestor has moved, turned, scaled or changed parents. A change costs the same whatever hangs
// below; a read checks the chain upward only when something anywhere changed since its last
// check, and each link of the chain is checked once between changes.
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
    void SetLocalPosition(Vec3 p) {
        _localPosition = p;
        Moved();
    }
    void SetLocalRotation(Quat q) {
        _localRotation = q;
        Moved();
    }
    void SetLocalScale(Vec3 s) {
        _localScale = s;
        Moved();
    }

    const WorldPose& World() const {
        if (_checked != s_changes) Refresh();
        return _world;
    }
    Vec3 Position() const { return World().position; }
    Quat Rotation() const { return World().rotation; }
    Vec3 LossyScale() const { return World().scale; }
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
    friend class SceneObject;

    void Moved() {
        _moved = true;
        ++s_changes;
    }
    // Brings the kept pose up to date with the chain above.
    void Refresh() const;

    SceneObject* _object;
    Vec3 _localPosition{0.0f};
    Quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 _localScale{1.0f};
    mutable WorldPose _world;
    // Changes of any transform so far. Only ever compared for equality with a transform's own
    // count, it tells a read that nothing can have moved since the pose was last checked.
    static inline std::uint64_t s_changes = 1;
    mutable std::uint64_t _checked = 0;
    // Counts the computations of `_world`; a child compares its parent's with the one it used.
    mutable std::uint32_t _computed = 0;
    mutable std::uint32_t _parentComputed = 0;
    // The local pose or the parent changed since `_world` was computed.
    mutable bool _moved = true;
};

}  // namespace engine
