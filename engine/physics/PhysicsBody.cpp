/*
 * Keeps a body registered with the world's physics while it is active.
 */
#include "engine/physics/PhysicsBody.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void PhysicsBody::OnActivate() {
    if (PhysicsWorld* physics = PhysicsWorld::Of(GetWorld())) physics->Register(*this);
}

void PhysicsBody::OnDeactivate() {
    if (_physics) _physics->Unregister(*this);
}

PhysicsBody::~PhysicsBody() {
    // Null if never registered or if the PhysicsWorld went first.
    if (_physics) _physics->Unregister(*this);
}

}  // namespace engine
