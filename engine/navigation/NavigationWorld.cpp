/*
 * Carries agents between their components and the packed records of NavCrowd, and owns the
 * walkable grid and the cache of paths over it. Rebuild refills the grid, then resets the cache
 * and invalidates the crowd, since both hold cell indices of the old grid. Each PhysicsStep
 * gathers settings, outside moves and goals into the records, lets the crowd work on them, and
 * scatters the results back. An agent's slot and its record's agent pointer must keep naming each
 * other through Add and Remove.
 */
#include "engine/navigation/NavigationWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Trigonometry.h"
#include "engine/core/World.h"
#include "engine/navigation/Crowd.h"
#include "engine/navigation/FlowField.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/StaticGeometry.h"

namespace engine {

namespace {

// Open ground around obstacles of scenes that have no ground collider.
constexpr float kOpenGroundMargin = 50.0f;

// The agents' components and transforms lie scattered over the heap: the passes over them fetch
// the lines they read this many agents ahead.
constexpr std::size_t kFetchAhead = 12;
// A prefetch is only a hint and cannot fault, so reaching past the end of an object does no harm.
void FetchAhead(const NavCrowd::Member& m) {
    const char* agent = reinterpret_cast<const char*>(m.agent);
    const char* transform = reinterpret_cast<const char*>(m.transform);
    __builtin_prefetch(agent);
    __builtin_prefetch(agent + 64);
    __builtin_prefetch(agent + 128);
    __builtin_prefetch(transform);
    __builtin_prefetch(transform + 64);
}

// Identifies a goal off the grid by its half-metre square.
int QuantizedId(float x, float z) {
    // Floor keeps the squares equal in size on both sides of zero: x = -0.3 lands in square -1,
    // stored as 0xFFFF. z keeps only 15 bits so the id is never negative and cannot equal the -1
    // that means no goal.
    int qx = static_cast<int>(std::floor(x * 2.0f)) & 0xFFFF;
    int qz = static_cast<int>(std::floor(z * 2.0f)) & 0x7FFF;
    return (qz << 16) | qx;
}

}  // namespace

NavigationWorld::NavigationWorld(World& world) : NavigationWorld(world, NavSettings{}) {}

NavigationWorld::NavigationWorld(World& world, NavSettings settings)
    : _world(world),
      _settings(settings),
      _crowd(std::make_unique<NavCrowd>()),
      _fields(std::make_unique<FlowFieldCache>(settings.fieldCacheSize)) {
    _fields->Reset(&_grid);
}

NavigationWorld::~NavigationWorld() {
    // Agents can outlive this system: with the pointer cleared their OnDeactivate skips Remove,
    // and slot -1 lets another world add them.
    for (NavCrowd::Member& m : _crowd->members) {
        NavAgent* a = m.agent;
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
    // A set area fixes the bounds; failing that the ground's extent does, then the obstacles'
    // extent widened by the margin, so obstacles from x = 0 to 10 give -50 to 60. With none of
    // these the grid is cleared.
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
    _fields->Reset(&_grid);
    _crowd->Invalidate();
}

long long NavigationWorld::FieldBuilds() const {
    return _fields->BuildCount();
}
int NavigationWorld::AgentCount() const {
    return static_cast<int>(_crowd->Size());
}

void NavigationWorld::Add(NavAgent& agent) {
    if (agent._slot >= 0) return;
    // Read before Push, while the size is still the index of the new record.
    agent._slot = static_cast<int>(_crowd->Size());
    Transform& t = agent.GetTransform();
    _crowd->Push(agent, t);
}

void NavigationWorld::Remove(NavAgent& agent) {
    int slot = agent._slot;
    if (slot < 0 || slot >= static_cast<int>(_crowd->Size()) ||
        _crowd->members[slot].agent != &agent)
        return;
    _crowd->Remove(static_cast<std::size_t>(slot));
    // Only one agent's slot is corrected, which relies on the crowd filling the gap with its last
    // record: of five agents, removing slot 1 moves record 4 there. Removing the last one moves
    // nothing, and the test skips it.
    if (slot < static_cast<int>(_crowd->Size())) _crowd->members[slot].agent->_slot = slot;
    agent._slot = -1;
}

void NavigationWorld::PhysicsStep(float dt) {
    NavCrowd& c = *_crowd;
    if (c.Size() == 0 || dt <= 0.0f) return;
    ++c.step;
    // The order matters: Steer needs the goals and field slots from Gather, and Neighbours reads
    // the sorted copies, so both calls take the same reach. The pushes found here are used by the
    // next step's Steer.
    Gather(dt);
    c.Steer(_grid, *_fields, _settings, dt);
    c.SortIntoCells(_settings.separationReach);
    c.Neighbours(_settings.separationReach);
    c.Settle(_grid);
    Scatter();
}

void NavigationWorld::Gather(float dt) {
    NavCrowd& c = *_crowd;
    NavCrowd::Member* const m = c.members.data();
    const WalkableGrid& grid = _grid;
    const bool hasGrid = !grid.Empty();
    // Goals in the same square block of cells share one field key. With 4 cells to a block and a
    // grid 10 wide, a row has 3 blocks, and goal cell 57 (row 5, column 7) gets key 1 * 3 + 1 = 4.
    const int keyCells =
        std::max(1, static_cast<int>(std::lround(_settings.fieldKeyCell / grid.CellSize())));
    const int keyWidth = hasGrid ? (grid.Width() + keyCells - 1) / keyCells : 0;
    int budget = _settings.maxFieldBuildsPerStep;
    for (std::size_t i = 0, n = c.Size(); i < n; ++i) {
        if (i + kFetchAhead < n) FetchAhead(m[i + kFetchAhead]);
        NavAgent& a = *m[i].agent;
        Transform& t = *m[i].transform;
        const bool root = t.Object().Parent() == nullptr;
        m[i].root = root;
        Vec3 p = root ? t.LocalPosition() : t.Position();
        // The seen values start as NaN, which differs from everything, so a new record takes its
        // transform's place here.
        if (p.x != m[i].seenX || p.y != m[i].seenY || p.z != m[i].seenZ) {
            // Moved from outside: navigation takes the new place, on walkable ground.
            Vec2 q = grid.ClampToWalkable(Vec2(p.x, p.z));
            m[i].px = q.x, m[i].py = p.y, m[i].pz = q.y;
        }
        Quat r = root ? t.LocalRotation() : t.Rotation();
        if (r != m[i].seenRotation) {
            Vec3 f = r * math::kForward;
            float len = std::sqrt(f.x * f.x + f.z * f.z);
            // A forward axis that is almost vertical has no usable ground direction, so the
            // previous heading stays.
            if (len > 1e-4f) m[i].headX = f.x / len, m[i].headZ = f.z / len;
        }
        m[i].speed = std::max(a.speed, 0.0f);
        m[i].accel = std::max(a.acceleration, 0.0f);
        m[i].radius = std::max(a.radius, 0.0f);
        m[i].stopDistance = std::max(a.stoppingDistance, 0.0f);
        if (a.angularSpeed != m[i].turnDegrees) {
            m[i].turnDegrees = a.angularSpeed;
            float turn = std::clamp(a.angularSpeed * dt, 0.0f, 180.0f) * math::kDeg2Rad;
            math::SinCos(turn, m[i].turnSin, m[i].turnCos);
        }
        m[i].flags = (a._stopped ? NavCrowd::kStopped : 0) |
                     (a._hasDestination ? NavCrowd::kHasDestination : 0);
        m[i].mobile = (!a._stopped && m[i].speed > 0.0f) ? 1.0f : 0.0f;
        if (!a._hasDestination) continue;

        Vec3 d = a._destination;
        int dc = hasGrid ? grid.CellAt(d.x, d.z) : -1;
        bool onGrid = dc >= 0;
        if (hasGrid && !onGrid) dc = grid.ClampedCellAt(d.x, d.z);
        // The nearest walkable cell is looked up only when the destination changes cell. destCell
        // starts at -2, neither a cell nor the -1 of an empty grid, so the first destination is
        // resolved.
        if (dc != m[i].destCell) {
            m[i].destCell = dc;
            int gc = hasGrid ? grid.NearestWalkable(dc) : -1;
            m[i].goalCell = gc;
            m[i].goalKey =
                gc < 0 ? -1
                       : (gc / grid.Width() / keyCells) * keyWidth + (gc % grid.Width()) / keyCells;
        }
        const int gc = m[i].goalCell;
        if (gc < 0) {
            m[i].goalX = d.x, m[i].goalZ = d.z;
            m[i].goalId = QuantizedId(d.x, d.z);
            m[i].fieldSlot = -1;
            continue;
        }
        m[i].goalId = gc;
        // onGrid is needed too: a point off the grid is clamped to a border cell, which may itself
        // be walkable.
        if (gc == dc && onGrid) {
            m[i].goalX = d.x, m[i].goalZ = d.z;
        } else {
            // Out of reach (inside an obstacle, off the level): the nearest walkable cell instead.
            Vec2 centre = grid.CellCenter(gc);
            m[i].goalX = centre.x, m[i].goalZ = centre.y;
        }
        const int key = m[i].goalKey;
        const int slot = m[i].fieldSlot;
        // A slot can be evicted and refilled for another key, hence the Holds test. Touch marks
        // the field as used in this step, so an Acquire for a later agent cannot evict it before
        // Steer reads it.
        if (key == m[i].fieldKey && _fields->Holds(slot, key)) {
            _fields->Touch(slot, c.step);
            continue;
        }
        // The goal moved to another block, but a recent field is kept so that a moving destination
        // does not ask for a new one every step. With a refresh of 10 steps, a field taken at step
        // 100 is replaced from step 110.
        if (_fields->Holds(slot, m[i].fieldKey) &&
            c.step - m[i].fieldSince < static_cast<std::uint64_t>(_settings.fieldRefreshSteps)) {
            _fields->Touch(slot, c.step);
            continue;
        }
        // The budget is shared by the whole loop, so lower slots are served first; a field already
        // cached costs nothing.
        int fresh = _fields->Acquire(key, gc, c.step, budget);
        if (fresh >= 0) {
            m[i].fieldKey = key, m[i].fieldSlot = fresh, m[i].fieldSince = c.step;
        } else if (_fields->Holds(slot, m[i].fieldKey)) {
            // The new field waits for a later step; the old one still leads the way.
            _fields->Touch(slot, c.step);
        } else {
            m[i].fieldSlot = -1;
        }
    }
}

void NavigationWorld::Scatter() {
    NavCrowd& c = *_crowd;
    NavCrowd::Member* const m = c.members.data();
    for (std::size_t i = 0, n = c.Size(); i < n; ++i) {
        if (i + kFetchAhead < n) FetchAhead(m[i + kFetchAhead]);
        NavAgent& a = *m[i].agent;
        Transform& t = *m[i].transform;
        Vec3 p(m[i].px, m[i].py, m[i].pz);
        // Yaw from the facing by half-angle formulas: (sin yaw, cos yaw) = (hx, hz).
        float hz = std::clamp(m[i].headZ, -1.0f, 1.0f);
        // The heading (1, 0) has hz = 0, so both halves are 0.7071, a quarter turn. The roots lose
        // the sign, which comes back from headX.
        float qy = std::sqrt(std::max(0.0f, (1.0f - hz) * 0.5f));
        Quat q(std::sqrt(std::max(0.0f, (1.0f + hz) * 0.5f)), 0.0f, m[i].headX < 0.0f ? -qy : qy,
               0.0f);
        if (m[i].root) {
            t.SetLocalPosition(p);
            t.SetLocalRotation(q);
        } else {
            t.SetPosition(p);
            t.SetRotation(q);
            // Conversion through the parent can round, so what the transform now reads is
            // remembered; otherwise the next Gather would take the difference for an outside move.
            p = t.Position();
            q = t.Rotation();
        }
        m[i].seenX = p.x, m[i].seenY = p.y, m[i].seenZ = p.z;
        m[i].seenRotation = q;
        a._velocity = Vec3(m[i].vx, 0.0f, m[i].vz);
    }
}

}  // namespace engine
