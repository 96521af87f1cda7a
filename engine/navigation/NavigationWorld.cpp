#include "engine/navigation/NavigationWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/FlowField.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/StaticGeometry.h"

namespace engine {

namespace {

constexpr std::uint8_t kStopped = 1;
constexpr std::uint8_t kHasDestination = 2;
// Below this speed an agent keeps its facing.
constexpr float kTurnMinSpeed = 0.05f;
// Spatial hash cells are never smaller than this, and their count stays near the agents'.
constexpr float kMinHashCell = 1.0f;
// An arrived agent pushed this much further from its goal walks back.
constexpr float kArrivalSlack = 0.3f;
// Open ground around obstacles of scenes that have no ground collider.
constexpr float kOpenGroundMargin = 50.0f;

template <class V>
void SwapRemove(V& v, std::size_t i) {
    v[i] = v.back();
    v.pop_back();
}

}  // namespace

// Structure-of-arrays state of every active agent; index = the agent's slot.
struct NavCrowd {
    explicit NavCrowd(int cacheSize) : fields(cacheSize) {}

    std::vector<NavAgent*> agents;
    // Navigation's own position and what the transform read right after navigation wrote it:
    // a transform that reads otherwise was moved from outside.
    std::vector<float> px, py, pz, seenX, seenY, seenZ;
    std::vector<Quat> seenRotation;
    std::vector<float> vx, vz;
    std::vector<float> headX, headZ;  // facing on the ground, unit length
    std::vector<float> sepX, sepZ;    // neighbours' push, from the end of the last step
    // Gathered from the components every step.
    std::vector<float> speed, accel, radius, stopDistance, mobile, goalX, goalZ;
    std::vector<float> turnCos, turnSin, turnDegrees;
    std::vector<std::uint8_t> flags;
    // Destination cell → goal cell, and the field used, kept between steps.
    std::vector<int> destCell, goalCell, fieldKey, fieldSlot;
    // A crowd at one goal settles from the goal outward: an agent arrives on reaching the goal,
    // or on touching one nearer to the same goal that has arrived (or, close to the goal, any
    // nearer one); it stays so while the goal stays in its cell.
    std::vector<int> goalId, arrivedAt;  // arrivedAt: the goal id arrived at, or -1
    std::vector<float> arrivedDistance, goalDistance;
    std::vector<std::uint8_t> touchesArrived;

    // Spatial hash, rebuilt every step.
    std::vector<int> cellOf, cellStart, order;
    std::vector<float> sx, sz, sr, sm;
    std::vector<int> sGoal, sArrived;
    std::vector<float> sDistance;
    std::vector<float> corrX, corrZ;

    FlowFieldCache fields;
    std::uint64_t step = 0;

    std::size_t Size() const { return agents.size(); }

    void Push(NavAgent& a) {
        Transform& t = a.GetTransform();
        Vec3 p = t.Position();
        Quat q = t.Rotation();
        Vec3 f = q * math::kForward;
        Vec2 h(f.x, f.z);
        float len = glm::length(h);
        h = len > 1e-4f ? h / len : Vec2(0.0f, 1.0f);
        agents.push_back(&a);
        px.push_back(p.x), py.push_back(p.y), pz.push_back(p.z);
        // Not seen yet: the first gather takes the transform's place (and checks it).
        seenX.push_back(NAN), seenY.push_back(NAN), seenZ.push_back(NAN);
        seenRotation.push_back(q);
        vx.push_back(0.0f), vz.push_back(0.0f);
        headX.push_back(h.x), headZ.push_back(h.y);
        sepX.push_back(0.0f), sepZ.push_back(0.0f);
        speed.push_back(0.0f), accel.push_back(0.0f), radius.push_back(0.0f);
        stopDistance.push_back(0.0f), mobile.push_back(0.0f);
        goalX.push_back(p.x), goalZ.push_back(p.z);
        turnCos.push_back(1.0f), turnSin.push_back(0.0f), turnDegrees.push_back(NAN);
        flags.push_back(0);
        destCell.push_back(-2), goalCell.push_back(-1), fieldKey.push_back(-1),
            fieldSlot.push_back(-1);
        goalId.push_back(-1), arrivedAt.push_back(-1), arrivedDistance.push_back(0.0f);
        goalDistance.push_back(0.0f);
        touchesArrived.push_back(0);
    }

    void Remove(std::size_t i) {
        SwapRemove(agents, i);
        SwapRemove(px, i), SwapRemove(py, i), SwapRemove(pz, i);
        SwapRemove(seenX, i), SwapRemove(seenY, i), SwapRemove(seenZ, i);
        SwapRemove(seenRotation, i);
        SwapRemove(vx, i), SwapRemove(vz, i);
        SwapRemove(headX, i), SwapRemove(headZ, i);
        SwapRemove(sepX, i), SwapRemove(sepZ, i);
        SwapRemove(speed, i), SwapRemove(accel, i), SwapRemove(radius, i);
        SwapRemove(stopDistance, i), SwapRemove(mobile, i);
        SwapRemove(goalX, i), SwapRemove(goalZ, i);
        SwapRemove(turnCos, i), SwapRemove(turnSin, i), SwapRemove(turnDegrees, i);
        SwapRemove(flags, i);
        SwapRemove(destCell, i), SwapRemove(goalCell, i), SwapRemove(fieldKey, i);
        SwapRemove(fieldSlot, i);
        SwapRemove(goalId, i), SwapRemove(arrivedAt, i), SwapRemove(arrivedDistance, i);
        SwapRemove(goalDistance, i);
        SwapRemove(touchesArrived, i);
    }

    // Forces every agent to look again at its place and goal (the walkable area changed).
    void Invalidate() {
        std::fill(seenX.begin(), seenX.end(), NAN);
        std::fill(destCell.begin(), destCell.end(), -2);
        std::fill(fieldKey.begin(), fieldKey.end(), -1);
        std::fill(fieldSlot.begin(), fieldSlot.end(), -1);
        std::fill(arrivedAt.begin(), arrivedAt.end(), -1);
    }
};

NavigationWorld::NavigationWorld(World& world) : NavigationWorld(world, NavSettings{}) {}

NavigationWorld::NavigationWorld(World& world, NavSettings settings)
    : _world(world),
      _settings(settings),
      _crowd(std::make_unique<NavCrowd>(settings.fieldCacheSize)) {
    _crowd->fields.Reset(&_grid);
}

NavigationWorld::~NavigationWorld() {
    for (NavAgent* a : _crowd->agents) {
        a->_navigation = nullptr;
        a->_slot = -1;
    }
}

NavigationWorld* NavigationWorld::Of(World& world) {
    return world.GetSystem<NavigationWorld>();
}

void NavigationWorld::SetArea(NavAreaDesc desc) {
    _area = std::move(desc);
    Rebuild();
}

void NavigationWorld::Rebuild() {
    StaticGeometry scene =
        CollectStaticGeometry(_world, _settings.stepHeight, _settings.agentHeight);
    NavAreaDesc desc = _area.value_or(NavAreaDesc{});
    bool bounded = _area.has_value();
    if (!bounded && !scene.ground.empty()) {
        desc.min = scene.min, desc.max = scene.max;
        bounded = true;
    } else if (!bounded && !scene.obstacles.empty()) {
        // Obstacles but no ground to stand on: open ground around them.
        desc.min = scene.min - Vec2(kOpenGroundMargin),
        desc.max = scene.max + Vec2(kOpenGroundMargin);
        bounded = true;
        Log::Info("navigation: the scenes have no static ground collider; agents walk up to " +
                  std::to_string(static_cast<int>(kOpenGroundMargin)) + " m around the obstacles");
    }
    desc.ground.insert(desc.ground.end(), scene.ground.begin(), scene.ground.end());
    desc.obstacles.insert(desc.obstacles.end(), scene.obstacles.begin(), scene.obstacles.end());
    if (bounded) {
        _grid.Build(desc);
    } else {
        _grid.Clear();
    }
    _crowd->fields.Reset(&_grid);
    _crowd->Invalidate();
}

long long NavigationWorld::FieldBuilds() const {
    return _crowd->fields.BuildCount();
}
int NavigationWorld::AgentCount() const {
    return static_cast<int>(_crowd->Size());
}

void NavigationWorld::Add(NavAgent& agent) {
    if (agent._slot >= 0) return;
    agent._slot = static_cast<int>(_crowd->Size());
    _crowd->Push(agent);
}

void NavigationWorld::Remove(NavAgent& agent) {
    int slot = agent._slot;
    if (slot < 0 || slot >= static_cast<int>(_crowd->Size()) || _crowd->agents[slot] != &agent)
        return;
    _crowd->Remove(static_cast<std::size_t>(slot));
    if (slot < static_cast<int>(_crowd->Size())) _crowd->agents[slot]->_slot = slot;
    agent._slot = -1;
}

namespace {

// Moves from (x, z) by (dx, dz) without entering an unwalkable cell: the whole step, else along
// one axis, else not at all. Returns which parts of the step were kept.
struct Slide {
    bool x, z;
};
inline Slide MoveOnGrid(const WalkableGrid& grid, float& x, float& z, float dx, float dz) {
    if (grid.Empty()) {
        x += dx, z += dz;
        return {true, true};
    }
    if (grid.IsWalkableAt(x + dx, z + dz)) {
        x += dx, z += dz;
        return {true, true};
    }
    if (dx != 0.0f && grid.IsWalkableAt(x + dx, z)) {
        x += dx;
        return {true, false};
    }
    if (dz != 0.0f && grid.IsWalkableAt(x, z + dz)) {
        z += dz;
        return {false, true};
    }
    return {false, false};
}

// Identifies a goal off the grid by its half-metre square.
inline int QuantizedId(float x, float z) {
    int qx = static_cast<int>(std::floor(x * 2.0f)) & 0xFFFF;
    int qz = static_cast<int>(std::floor(z * 2.0f)) & 0x7FFF;
    return (qz << 16) | qx;
}

inline void ClampLength(float& x, float& z, float maxLength) {
    float l2 = x * x + z * z;
    if (l2 > maxLength * maxLength) {
        float s = maxLength / std::sqrt(l2);
        x *= s, z *= s;
    }
}

}  // namespace

void NavigationWorld::PhysicsStep(float dt) {
    NavCrowd& c = *_crowd;
    const std::size_t n = c.Size();
    if (n == 0 || dt <= 0.0f) return;
    ++c.step;
    const WalkableGrid& grid = _grid;
    const bool hasGrid = !grid.Empty();
    const float cell = grid.CellSize();
    const int keyCells = std::max(1, static_cast<int>(std::lround(_settings.fieldKeyCell / cell)));
    const int keyWidth = hasGrid ? (grid.Width() + keyCells - 1) / keyCells : 0;
    int budget = _settings.maxFieldBuildsPerStep;

    // Gather: places moved from outside, settings, goals and fields.
    for (std::size_t i = 0; i < n; ++i) {
        NavAgent& a = *c.agents[i];
        Transform& t = a.GetTransform();
        Vec3 p = t.Position();
        if (p.x != c.seenX[i] || p.y != c.seenY[i] || p.z != c.seenZ[i]) {
            Vec2 q = grid.ClampToWalkable(Vec2(p.x, p.z));
            c.px[i] = q.x, c.py[i] = p.y, c.pz[i] = q.y;
        }
        Quat r = t.Rotation();
        if (r != c.seenRotation[i]) {
            Vec3 f = r * math::kForward;
            float len = std::sqrt(f.x * f.x + f.z * f.z);
            if (len > 1e-4f) c.headX[i] = f.x / len, c.headZ[i] = f.z / len;
        }
        c.speed[i] = std::max(a.speed, 0.0f);
        c.accel[i] = std::max(a.acceleration, 0.0f);
        c.radius[i] = std::max(a.radius, 0.0f);
        c.stopDistance[i] = std::max(a.stoppingDistance, 0.0f);
        if (a.angularSpeed != c.turnDegrees[i]) {
            c.turnDegrees[i] = a.angularSpeed;
            float step = std::clamp(a.angularSpeed * dt, 0.0f, 180.0f) * math::kDeg2Rad;
            c.turnCos[i] = std::cos(step), c.turnSin[i] = std::sin(step);
        }
        std::uint8_t f = (a._stopped ? kStopped : 0) | (a._hasDestination ? kHasDestination : 0);
        c.flags[i] = f;
        c.mobile[i] = (!a._stopped && c.speed[i] > 0.0f) ? 1.0f : 0.0f;
        if (!(f & kHasDestination)) continue;

        Vec3 d = a._destination;
        if (!hasGrid) {
            c.goalX[i] = d.x, c.goalZ[i] = d.z;
            c.goalId[i] = QuantizedId(d.x, d.z);
            continue;
        }
        int dc = grid.ClampedCellAt(d.x, d.z);
        if (dc != c.destCell[i]) {
            c.destCell[i] = dc;
            c.goalCell[i] = grid.NearestWalkable(dc);
        }
        int gc = c.goalCell[i];
        if (gc < 0) {
            c.goalX[i] = d.x, c.goalZ[i] = d.z;
            c.goalId[i] = QuantizedId(d.x, d.z);
            c.fieldSlot[i] = -1;
            continue;
        }
        c.goalId[i] = gc;
        if (gc == dc && grid.CellAt(d.x, d.z) == dc) {
            c.goalX[i] = d.x, c.goalZ[i] = d.z;
        } else {
            // Out of reach (inside an obstacle, off the level): the nearest walkable cell instead.
            Vec2 centre = grid.CellCenter(gc);
            c.goalX[i] = centre.x, c.goalZ[i] = centre.y;
        }
        int key = (gc / grid.Width() / keyCells) * keyWidth + (gc % grid.Width()) / keyCells;
        int slot = c.fieldSlot[i];
        if (key == c.fieldKey[i] && c.fields.Holds(slot, key)) {
            c.fields.Touch(slot, c.step);
            continue;
        }
        int fresh = c.fields.Acquire(key, gc, c.step, budget);
        if (fresh >= 0) {
            c.fieldKey[i] = key, c.fieldSlot[i] = fresh;
        } else if (!c.fields.Holds(slot, c.fieldKey[i])) {
            c.fieldSlot[i] = -1;
        } else {
            c.fields.Touch(slot, c.step);
        }
    }

    // Steer and move.
    const float sepWeight = _settings.separationWeight;
    const float asideWeight = _settings.stepAsideWeight;
    const float maxMove = hasGrid ? cell * 0.45f : 1e9f;
    for (std::size_t i = 0; i < n; ++i) {
        if (c.mobile[i] == 0.0f) {
            c.vx[i] = c.vz[i] = 0.0f;
            continue;
        }
        const float sp = c.speed[i];
        float desX = 0.0f, desZ = 0.0f, dirX = 0.0f, dirZ = 0.0f;
        bool seeking = false;
        if (c.flags[i] & kHasDestination) {
            float gx = c.goalX[i] - c.px[i], gz = c.goalZ[i] - c.pz[i];
            float dist = std::sqrt(gx * gx + gz * gz);
            float stop = c.stopDistance[i];
            c.goalDistance[i] = dist;
            int& arrived = c.arrivedAt[i];
            if (arrived >= 0 &&
                (arrived != c.goalId[i] || dist > c.arrivedDistance[i] + kArrivalSlack))
                arrived = -1;
            if (arrived < 0 && (dist <= stop || c.touchesArrived[i])) {
                arrived = c.goalId[i];
                c.arrivedDistance[i] = std::max(dist, stop);
            }
            if (arrived < 0 && dist > 1e-5f) {
                seeking = true;
                dirX = gx / dist, dirZ = gz / dist;
                int slot = c.fieldSlot[i];
                if (hasGrid && slot >= 0) {
                    int here = grid.CellAt(c.px[i], c.pz[i]);
                    if (here >= 0 && here != c.goalCell[i]) {
                        std::uint8_t b = c.fields.Field(slot)[here];
                        if ((b & flow::kReachable) && !(b & flow::kInSight)) {
                            Vec2 v = flow::kDirections[b & flow::kDirection];
                            dirX = v.x, dirZ = v.y;
                        }
                    }
                }
                float brake = std::sqrt(2.0f * c.accel[i] * (dist - stop));
                float want = std::min(sp, brake);
                desX = dirX * want, desZ = dirZ * want;
            }
        }
        float sx = c.sepX[i], sz = c.sepZ[i];
        if ((sx != 0.0f || sz != 0.0f) && c.arrivedAt[i] < 0) {
            desX += sx * sp * sepWeight, desZ += sz * sp * sepWeight;
            if (seeking) {
                float s = std::sqrt(sx * sx + sz * sz);
                if (sx * dirX + sz * dirZ < -0.5f * s) {
                    float k = sp * asideWeight * std::min(1.0f, s);
                    desX += dirZ * k, desZ -= dirX * k;
                }
            }
        }
        ClampLength(desX, desZ, sp);
        float dvx = desX - c.vx[i], dvz = desZ - c.vz[i];
        ClampLength(dvx, dvz, c.accel[i] * dt);
        float vx = c.vx[i] + dvx, vz = c.vz[i] + dvz;
        float mx = vx * dt, mz = vz * dt;
        ClampLength(mx, mz, maxMove);
        Slide kept = MoveOnGrid(grid, c.px[i], c.pz[i], mx, mz);
        c.vx[i] = kept.x ? vx : 0.0f;
        c.vz[i] = kept.z ? vz : 0.0f;
    }

    // Neighbours: counting sort into hash cells, then each agent reads the 3 x 3 cells around it
    // as three contiguous runs.
    float maxRadius = 0.0f;
    float minX = c.px[0], maxX = c.px[0], minZ = c.pz[0], maxZ = c.pz[0];
    for (std::size_t i = 0; i < n; ++i) {
        maxRadius = std::max(maxRadius, c.radius[i]);
        minX = std::min(minX, c.px[i]), maxX = std::max(maxX, c.px[i]);
        minZ = std::min(minZ, c.pz[i]), maxZ = std::max(maxZ, c.pz[i]);
    }
    const float reach = _settings.separationReach;
    float hashCell = std::max(kMinHashCell, 2.0f * maxRadius + reach);
    const float maxCells = std::max(4096.0f, 4.0f * static_cast<float>(n));
    while (((maxX - minX) / hashCell + 1.0f) * ((maxZ - minZ) / hashCell + 1.0f) > maxCells)
        hashCell *= 2.0f;
    const float inv = 1.0f / hashCell;
    const int hw = static_cast<int>((maxX - minX) * inv) + 1;
    const int hh = static_cast<int>((maxZ - minZ) * inv) + 1;
    c.cellOf.resize(n);
    c.cellStart.assign(static_cast<std::size_t>(hw) * hh + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        int cx = std::min(static_cast<int>((c.px[i] - minX) * inv), hw - 1);
        int cz = std::min(static_cast<int>((c.pz[i] - minZ) * inv), hh - 1);
        int h = cz * hw + cx;
        c.cellOf[i] = h;
        ++c.cellStart[h + 1];
    }
    for (std::size_t h = 1; h < c.cellStart.size(); ++h) c.cellStart[h] += c.cellStart[h - 1];
    c.order.resize(n);
    c.sx.resize(n), c.sz.resize(n), c.sr.resize(n), c.sm.resize(n);
    c.sGoal.resize(n), c.sArrived.resize(n), c.sDistance.resize(n);
    {
        std::vector<int> fill(c.cellStart.begin(), c.cellStart.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            int k = fill[c.cellOf[i]]++;
            c.order[k] = static_cast<int>(i);
            c.sx[k] = c.px[i], c.sz[k] = c.pz[i], c.sr[k] = c.radius[i], c.sm[k] = c.mobile[i];
            bool seeks = c.flags[i] & kHasDestination;
            c.sGoal[k] = seeks ? c.goalId[i] : -1;
            c.sArrived[k] = seeks ? c.arrivedAt[i] : -1;
            c.sDistance[k] = c.goalDistance[i];
        }
    }

    c.corrX.assign(n, 0.0f);
    c.corrZ.assign(n, 0.0f);
    for (std::size_t k = 0; k < n; ++k) {
        const int i = c.order[k];
        const float xi = c.sx[k], zi = c.sz[k], ri = c.sr[k];
        const int h = c.cellOf[i];
        const int cx = h % hw, cz = h / hw;
        const int x0 = std::max(cx - 1, 0), x1 = std::min(cx + 1, hw - 1);
        float sepx = 0.0f, sepz = 0.0f, corx = 0.0f, corz = 0.0f;
        const int goal = (c.flags[i] & kHasDestination) ? c.goalId[i] : -1;
        const float mine = c.goalDistance[i];
        bool touches = false;
        for (int row = std::max(cz - 1, 0); row <= std::min(cz + 1, hh - 1); ++row) {
            const int begin = c.cellStart[row * hw + x0], end = c.cellStart[row * hw + x1 + 1];
            for (int j = begin; j < end; ++j) {
                if (j == static_cast<int>(k)) continue;
                float dx = xi - c.sx[j], dz = zi - c.sz[j];
                float d2 = dx * dx + dz * dz;
                float touch = ri + c.sr[j];
                float far = touch + reach;
                if (d2 >= far * far) continue;
                float d;
                if (d2 < 1e-10f) {
                    // Same place: part along a direction fixed by the agent's own index.
                    float a = static_cast<float>(i) * 2.39996323f;
                    dx = std::cos(a), dz = std::sin(a), d = 0.0f;
                } else {
                    d = std::sqrt(d2);
                    dx /= d, dz /= d;
                }
                if (goal >= 0 && c.sGoal[j] == goal && d < touch + reach * 0.5f &&
                    c.sDistance[j] < mine && (c.sArrived[j] == goal || mine < 2.0f * touch))
                    touches = true;
                float w = (far - d) / far;
                sepx += dx * w, sepz += dz * w;
                if (d < touch) {
                    float share = c.sm[j] != 0.0f ? 0.5f : 1.0f;
                    corx += dx * (touch - d) * share, corz += dz * (touch - d) * share;
                }
            }
        }
        c.sepX[i] = sepx, c.sepZ[i] = sepz;
        c.corrX[i] = corx, c.corrZ[i] = corz;
        c.touchesArrived[i] = touches ? 1 : 0;
    }

    // Push overlapping agents apart, never into an obstacle; then turn and write back.
    for (std::size_t i = 0; i < n; ++i) {
        if (c.mobile[i] != 0.0f) {
            float mx = c.corrX[i], mz = c.corrZ[i];
            ClampLength(mx, mz, std::min(maxMove, c.radius[i] * 0.5f));
            if (mx != 0.0f || mz != 0.0f) MoveOnGrid(grid, c.px[i], c.pz[i], mx, mz);
        }

        float vx = c.vx[i], vz = c.vz[i];
        float v2 = vx * vx + vz * vz;
        if (v2 > kTurnMinSpeed * kTurnMinSpeed) {
            float inv = 1.0f / std::sqrt(v2);
            float tx = vx * inv, tz = vz * inv;
            float hx = c.headX[i], hz = c.headZ[i];
            float cosA = hx * tx + hz * tz;
            if (cosA >= c.turnCos[i]) {
                hx = tx, hz = tz;
            } else {
                // Turn by the most allowed, toward the side the target lies on.
                float s = (hz * tx - hx * tz) >= 0.0f ? c.turnSin[i] : -c.turnSin[i];
                float cs = c.turnCos[i];
                float nx = hx * cs + hz * s, nz = -hx * s + hz * cs;
                float l = 1.0f / std::sqrt(nx * nx + nz * nz);
                hx = nx * l, hz = nz * l;
            }
            c.headX[i] = hx, c.headZ[i] = hz;
        }

        NavAgent& a = *c.agents[i];
        Transform& t = a.GetTransform();
        Vec3 p(c.px[i], c.py[i], c.pz[i]);
        // Yaw from the facing by half-angle formulas: (sin yaw, cos yaw) = (hx, hz).
        float hz = std::clamp(c.headZ[i], -1.0f, 1.0f);
        float qy = std::sqrt(std::max(0.0f, (1.0f - hz) * 0.5f));
        Quat q(std::sqrt(std::max(0.0f, (1.0f + hz) * 0.5f)), 0.0f, c.headX[i] < 0.0f ? -qy : qy,
               0.0f);
        if (t.Parent()) {
            t.SetPosition(p);
            t.SetRotation(q);
            p = t.Position();
            q = t.Rotation();
        } else {
            t.SetLocalPosition(p);
            t.SetLocalRotation(q);
        }
        c.seenX[i] = p.x, c.seenY[i] = p.y, c.seenZ[i] = p.z;
        c.seenRotation[i] = q;
        a._velocity = Vec3(c.vx[i], 0.0f, c.vz[i]);
    }
}

}  // namespace engine
