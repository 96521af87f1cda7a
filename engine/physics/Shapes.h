#pragma once
// Collider shapes placed in the world, and the overlap tests between them.

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace engine::shapes {

// A collider in world space. Boxes keep their axes; capsules their core segment.
struct WorldShape {
    ColliderShape type = ColliderShape::Sphere;
    Vec3 centre{0.0f};
    float radius = 0.0f;
    Vec3 a{0.0f}, b{0.0f};      // capsule segment ends
    Vec3 axes[3];               // box axes (unit)
    Vec3 half{0.0f};            // box half extents
    Vec3 min{0.0f}, max{0.0f};  // bounds
};

// Places a collider at an object's world pose.
void Place(const Collider& c, Vec3 position, Quat rotation, Vec3 scale, WorldShape& out);

// Touching counts as overlapping.
bool Overlap(const WorldShape& s, const WorldShape& t);
bool OverlapSphere(const WorldShape& s, Vec3 centre, float radius);

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p);
// Squared distance between two segments.
float SegmentSegment2(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2);
Vec3 ClosestInBox(const WorldShape& box, Vec3 p);

}  // namespace engine::shapes
