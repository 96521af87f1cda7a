/*
 * Registers the settings of bodies and colliders by name, with ranges and units for the numeric
 * ones; slots, ids and links are left out, as PhysicsWorld assigns them.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

void RegisterPhysicsTypes() {
    RegisterType<PhysicsBody>("PhysicsBody")
        .Field("velocity", &PhysicsBody::velocity, Range(-1000, 1000, "units/s"))
        .Field("kinematic", &PhysicsBody::kinematic);
    // The shape names stand in the order of ColliderShape's enumerators; keep the two in step.
    RegisterType<Collider>("Collider")
        .Field("shape", &Collider::shape, {"Sphere", "Box", "Capsule"})
        .Field("centre", &Collider::centre, Range(-1000, 1000, "units"))
        .Field("radius", &Collider::radius, Range(0, 1000, "units"))
        .Field("size", &Collider::size, Range(0, 1000, "units"))
        .Field("height", &Collider::height, Range(0, 1000, "units"))
        .Field("trigger", &Collider::trigger);
}

}  // namespace engine
