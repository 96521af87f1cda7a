/*
 * Keeps a collider registered with the world's physics, where there is one, while it is active.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Collider::OnActivate() {
    if (PhysicsWorld* physics = PhysicsWorld::Of(GetWorld())) physics->Register(*this);
}

void Collider::OnDeactivate() {
    if (_physics) _physics->Unregister(*this, true);
}

Collider::~Collider() {
    // False ends its contacts without queuing trigger callbacks.
    if (_physics) _physics->Unregister(*this, false);
}

}  // namespace engine
