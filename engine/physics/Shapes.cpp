/*
 * Places colliders in the world and tests the placed shapes against each other and against
 * spheres. Place turns a collider's local settings and a transform into a WorldShape with its
 * bounds, and the overlap tests read only that. They work on squared distances between a closest
 * pair of points, so no square root is needed, except for two boxes, which are tested for a
 * separating axis. Shapes that just touch count as overlapping.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::shapes {

namespace {

float Length2(Vec3 v) {
    return glm::dot(v, v);
}

}  // namespace

// Squared distance between segments p1-q1 and p2-q2, found by solving for the parameters s and t
// of the closest points. Either segment may have shrunk to a point, which is handled apart so that
// nothing is divided by a near-zero length.
float SegmentSegment2(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
    constexpr float kEps = 1e-12f;
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kEps && e <= kEps) return Length2(p1 - p2);
    if (a <= kEps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= kEps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments have no single solution, so s starts at 0 and the steps for t
            // below put it right. With (0,0,0)-(4,0,0) and (3,1,0)-(5,1,0), t comes out as -1.5
            // and is clamped to 0, then s becomes 12/16 = 0.75, giving a squared distance of 1.
            s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return Length2((p1 + d1 * s) - (p2 + d2 * t));
}

namespace {

// Segment against box: alternating closest points converge for two convex shapes.
float SegmentBox2(Vec3 a, Vec3 b, const WorldShape& box) {
    // p stays on the segment and q in the box, so the result is never below the true squared
    // distance, apart from rounding, however far the rounds have come.
    Vec3 p = ClosestOnSegment(a, b, box.centre);
    Vec3 q = ClosestInBox(box, p);
    for (int i = 0; i < 4; ++i) {
        p = ClosestOnSegment(a, b, q);
        q = ClosestInBox(box, p);
    }
    return Length2(p - q);
}

// Separating axis test: the boxes are apart if their projections leave a gap on a face axis of
// either box or on a cross product of one edge from each. The distance t and the matrix R are
// expressed in A's frame.
bool BoxBox(const WorldShape& A, const WorldShape& B) {
    constexpr float kEps = 1e-6f;
    float R[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(A.axes[i], B.axes[j]);
            // Parallel edges have a cross product near zero, where rounding alone could look like
            // a gap; the small addition prevents that.
            absR[i][j] = std::abs(R[i][j]) + kEps;
        }
    Vec3 d = B.centre - A.centre;
    float t[3] = {glm::dot(d, A.axes[0]), glm::dot(d, A.axes[1]), glm::dot(d, A.axes[2])};
    const float* a = &A.half.x;
    const float* b = &B.half.x;
    for (int i = 0; i < 3; ++i) {
        float rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
        if (std::abs(t[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + b[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            float rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            float dist = std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
            if (dist > ra + rb) return false;
        }
    }
    return true;
}

bool WithSphere(const WorldShape& s, Vec3 c, float r) {
    switch (s.type) {
        case ColliderShape::Sphere: {
            float sum = s.radius + r;
            return Length2(s.centre - c) <= sum * sum;
        }
        case ColliderShape::Capsule: {
            float sum = s.radius + r;
            return Length2(ClosestOnSegment(s.a, s.b, c) - c) <= sum * sum;
        }
        case ColliderShape::Box:
            // A centre inside the box is its own closest point, so the distance is 0 and the test
            // holds for any radius.
            return Length2(ClosestInBox(s, c) - c) <= r * r;
    }
    return false;
}

}  // namespace

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // A segment of no length would divide by zero below.
    if (len2 <= 1e-12f) return a;
    float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

Vec3 ClosestInBox(const WorldShape& box, Vec3 p) {
    Vec3 d = p - box.centre;
    Vec3 q = box.centre;
    for (int k = 0; k < 3; ++k) {
        // Reads x, y and z as an array, so half and axes must keep the same order.
        float h = (&box.half.x)[k];
        q += box.axes[k] * std::clamp(glm::dot(d, box.axes[k]), -h, h);
    }
    return q;
}

// Sets type, centre, min and max for every shape, but otherwise only the fields its type uses; the
// rest of a reused `out` keeps its old values.
void Place(const Collider& c, Vec3 position, Quat rotation, Vec3 scale, WorldShape& out) {
    Vec3 s = glm::abs(scale);
    // A shape number read from outside the known ones counts as a sphere.
    out.type = c.shape == ColliderShape::Box || c.shape == ColliderShape::Capsule
                   ? c.shape
                   : ColliderShape::Sphere;
    // The offset uses the signed scale, so a negative scale mirrors it, while the sizes below use
    // the absolute one.
    out.centre = position + rotation * (scale * c.centre);
    switch (out.type) {
        case ColliderShape::Sphere: {
            out.radius = std::abs(c.radius) * std::max({s.x, s.y, s.z});
            out.min = out.centre - Vec3(out.radius);
            out.max = out.centre + Vec3(out.radius);
            break;
        }
        case ColliderShape::Capsule: {
            out.radius = std::abs(c.radius) * std::max(s.x, s.z);
            // Height includes both round ends. Height 2 and radius 0.5 at scale 1 leave a half
            // core of 0.5; a height of 1 or less leaves 0, and the capsule acts as a sphere.
            float halfCore = std::max(0.0f, std::abs(c.height) * s.y * 0.5f - out.radius);
            Vec3 up = rotation * Vec3(0.0f, halfCore, 0.0f);
            out.a = out.centre - up;
            out.b = out.centre + up;
            out.min = glm::min(out.a, out.b) - Vec3(out.radius);
            out.max = glm::max(out.a, out.b) + Vec3(out.radius);
            break;
        }
        case ColliderShape::Box: {
            out.half = glm::abs(c.size) * s * 0.5f;
            out.axes[0] = rotation * math::kRight;
            out.axes[1] = rotation * math::kUp;
            out.axes[2] = rotation * math::kForward;
            // Half size of the upright bounds around the turned box: a half size of 1 on each
            // axis, turned 45 degrees about the vertical, reaches about 1.41 along x and z.
            Vec3 extent = glm::abs(out.axes[0]) * out.half.x + glm::abs(out.axes[1]) * out.half.y +
                          glm::abs(out.axes[2]) * out.half.z;
            out.min = out.centre - extent;
            out.max = out.centre + extent;
            break;
        }
    }
}

bool OverlapSphere(const WorldShape& s, Vec3 centre, float radius) {
    return WithSphere(s, centre, radius);
}

bool Overlap(const WorldShape& s, const WorldShape& t) {
    // Spheres are dealt with first, so past these two lines each shape is a capsule or a box, and
    // a capsule s that gets beyond the capsule pair must face a box.
    if (s.type == ColliderShape::Sphere) return WithSphere(t, s.centre, s.radius);
    if (t.type == ColliderShape::Sphere) return WithSphere(s, t.centre, t.radius);
    if (s.type == ColliderShape::Capsule && t.type == ColliderShape::Capsule) {
        float sum = s.radius + t.radius;
        return SegmentSegment2(s.a, s.b, t.a, t.b) <= sum * sum;
    }
    if (s.type == ColliderShape::Capsule) return SegmentBox2(s.a, s.b, t) <= s.radius * s.radius;
    if (t.type == ColliderShape::Capsule) return SegmentBox2(t.a, t.b, s) <= t.radius * t.radius;
    return BoxBox(s, t);
}

}  // namespace engine::shapes
