#pragma once
// A physics body: what moves a scene object by its velocity and makes its colliders report
// trigger contacts.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;

class PhysicsBody : public Component {
  public:
    // World units per second; applied every physics step unless the body is kinematic.
    Vec3 velocity{0.0f};
    // Moved by code or navigation only: never integrated, never pushed by solids.
    bool kinematic = false;

    void OnActivate() override;
    void OnDeactivate() override;
    ~PhysicsBody() override;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* _physics = nullptr;
    int _slot = -1;
    class Collider* _hull = nullptr;
    bool _hullDirty = true;
};

}  // namespace engine
