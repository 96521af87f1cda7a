#include "engine/physics/PhysicsTypes.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

void RegisterPhysicsTypes() {
    RegisterType<PhysicsBody>("PhysicsBody")
        .Field("velocity", &PhysicsBody::velocity)
        .Field("kinematic", &PhysicsBody::kinematic);
    RegisterType<Collider>("Collider")
        .Field("shape", &Collider::shape, {"Sphere", "Box", "Capsule"})
        .Field("centre", &Collider::centre)
        .Field("radius", &Collider::radius)
        .Field("size", &Collider::size)
        .Field("height", &Collider::height)
        .Field("trigger", &Collider::trigger);
}

}  // namespace engine
