#pragma once
// A collider: the shape a scene object occupies for solids, trigger contacts and queries.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsBody;
class PhysicsWorld;

enum class ColliderShape { Sphere, Box, Capsule };

constexpr LayerMask LayerBit(int layer) {
    return LayerMask{1} << (layer & 31);
}
inline constexpr LayerMask kAllLayers = ~LayerMask{0};

class Collider : public Component {
  public:
    ColliderShape shape = ColliderShape::Sphere;
    // Offset from the object's origin, in its local space.
    Vec3 centre{0.0f};
    // Sphere and capsule.
    float radius = 0.5f;
    // Box: full edge lengths along the object's local axes.
    Vec3 size{1.0f};
    // Capsule: full length along the object's local up axis, caps included.
    float height = 2.0f;
    // A trigger reports contacts and blocks nothing; a solid blocks bodies.
    bool trigger = false;

    // The nearest active body on this object or an ancestor, if any; looked up when this
    // collider or a body above it is activated or deactivated (not when objects are moved to
    // other parents).
    PhysicsBody* AttachedBody() const { return _body; }
    // Stable for the collider's life; orders contacts and query results.
    std::uint32_t Id() const { return _id; }

    void OnActivate() override;
    void OnDeactivate() override;
    ~Collider() override;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* _physics = nullptr;
    PhysicsBody* _body = nullptr;
    std::uint32_t _id = 0;
    std::uint32_t _serial = 0;
    int _slot = -1;
};

}  // namespace engine
