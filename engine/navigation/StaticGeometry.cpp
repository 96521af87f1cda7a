#include "engine/navigation/StaticGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Trigonometry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Shapes.h"

namespace engine {

namespace {

// A solid is flat (ground to stand on) when its height is at most this share of its width.
constexpr float kFlatness = 0.25f;

struct Solid {
    NavObstacle footprint;
    Vec2 min, max;
    float bottom, top, area;
};

// Active, ancestors included. Scenes still loading have not refreshed their tree flags yet.
bool ActiveChain(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->Parent())
        if (!p->ActiveSelf()) return false;
    return true;
}

Solid Describe(const shapes::WorldShape& s) {
    Solid out;
    out.bottom = s.min.y, out.top = s.max.y;
    out.min = Vec2(s.min.x, s.min.z), out.max = Vec2(s.max.x, s.max.z);
    NavObstacle& f = out.footprint;
    f.center = (out.min + out.max) * 0.5f;
    f.halfSize = (out.max - out.min) * 0.5f;
    if (s.type == ColliderShape::Box) {
        // A box standing upright keeps its turned rectangle; a tilted one its bounds.
        for (int up = 0; up < 3; ++up) {
            if (std::abs(s.axes[up].y) < 0.999f) continue;
            int ax = (up + 1) % 3, az = (up + 2) % 3;
            Vec3 x = s.axes[ax];
            f.center = Vec2(s.centre.x, s.centre.z);
            f.halfSize = Vec2((&s.half.x)[ax], (&s.half.x)[az]);
            f.yawDegrees = math::Atan2(-x.z, x.x) * math::kRad2Deg;
            break;
        }
        out.area = 4.0f * f.halfSize.x * f.halfSize.y;
        return out;
    }
    bool upright = s.type == ColliderShape::Sphere ||
                   (std::abs(s.a.x - s.b.x) < 1e-3f && std::abs(s.a.z - s.b.z) < 1e-3f);
    if (upright) {
        f.shape = NavObstacle::Shape::Circle;
        f.center = Vec2(s.centre.x, s.centre.z);
        f.halfSize = Vec2(s.radius);
        out.area = 3.14159265f * s.radius * s.radius;
    } else {
        out.area = 4.0f * f.halfSize.x * f.halfSize.y;
    }
    return out;
}

void CollectFrom(const SceneObject& o, std::vector<Solid>& out) {
    if (!ActiveChain(o)) return;
    if (o.IsStatic()) {
        for (auto& c : o.Components()) {
            auto* collider = dynamic_cast<const Collider*>(c.get());
            if (!collider || collider->trigger) continue;
            const Transform& t = o.GetTransform();
            shapes::WorldShape s;
            shapes::Place(*collider, t.Position(), t.Rotation(), t.LossyScale(), s);
            out.push_back(Describe(s));
        }
    }
    for (auto& child : o.Children()) CollectFrom(*child, out);
}

}  // namespace

StaticGeometry CollectStaticGeometry(const World& world, float stepHeight, float agentHeight) {
    std::vector<Solid> solids;
    for (auto& scene : world.Scenes())
        for (auto& root : scene->Roots()) CollectFrom(*root, solids);
    StaticGeometry g;
    if (solids.empty()) return g;
    // The ground is the widest flat solid and every flat solid level with it. Without one, the
    // floor lies at the lowest bottom (buildings standing on ground that has no collider).
    auto flat = [](const Solid& s) {
        Vec2 extent = s.max - s.min;
        return s.top - s.bottom <= kFlatness * std::min(extent.x, extent.y);
    };
    const Solid* widest = nullptr;
    float floor = solids[0].bottom;
    for (const Solid& s : solids) {
        if (flat(s) && (!widest || s.area > widest->area)) widest = &s;
        floor = std::min(floor, s.bottom);
    }
    const float groundTop = widest ? widest->top : floor;
    Vec2 obstacleMin(0.0f), obstacleMax(0.0f);
    for (const Solid& s : solids) {
        if (widest && flat(s) && std::abs(s.top - groundTop) <= stepHeight) {
            g.min = g.ground.empty() ? s.min : glm::min(g.min, s.min);
            g.max = g.ground.empty() ? s.max : glm::max(g.max, s.max);
            g.ground.push_back(s.footprint);
        } else if (s.top > groundTop && s.bottom < groundTop + agentHeight) {
            obstacleMin = g.obstacles.empty() ? s.min : glm::min(obstacleMin, s.min);
            obstacleMax = g.obstacles.empty() ? s.max : glm::max(obstacleMax, s.max);
            g.obstacles.push_back(s.footprint);
        }
    }
    if (g.ground.empty()) g.min = obstacleMin, g.max = obstacleMax;
    return g;
}

}  // namespace engine
