#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

namespace {

// Set apart from what a body touches, so the next sweep starts outside it.
constexpr float kSkin = 1e-3f;
// A static box no higher than this above a body's bottom is ground, not a wall.
constexpr float kStepHeight = 0.05f;
constexpr int kSlideIterations = 4;

// Infinities and NaNs turn a product with zero into NaN.
bool Finite(Vec3 v) {
    return v.x * 0.0f + v.y * 0.0f + v.z * 0.0f == 0.0f;
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world, float cellSize) : _world(world), _grid(cellSize) {
    std::fill(std::begin(_meets), std::end(_meets), kAllLayers);
}

PhysicsWorld::~PhysicsWorld() {
    for (Collider* c : _colliders) {
        if (!c) continue;
        c->_physics = nullptr;
        c->_slot = -1;
        c->_body = nullptr;
    }
    for (PhysicsBody* b : _bodies) {
        if (!b) continue;
        b->_physics = nullptr;
        b->_slot = -1;
    }
}

PhysicsWorld* PhysicsWorld::Of(World& world) {
    return world.GetSystem<PhysicsWorld>();
}

void PhysicsWorld::SetLevelBounds(Vec3 min, Vec3 max) {
    _hasBounds = true;
    _boundsMin = glm::min(min, max);
    _boundsMax = glm::max(min, max);
}

void PhysicsWorld::SetLayersMeet(int a, int b, bool meet) {
    a &= 31;
    b &= 31;
    if (meet) {
        _meets[a] |= LayerBit(b);
        _meets[b] |= LayerBit(a);
    } else {
        _meets[a] &= ~LayerBit(b);
        _meets[b] &= ~LayerBit(a);
    }
    _relayered = true;
}

void PhysicsWorld::LayerChanged(SceneObject& object, int previousLayer) {
    if (_meets[previousLayer & 31] != _meets[object.Layer() & 31]) _relayered = true;
}

bool PhysicsWorld::Heard(const Collider& a, const Collider& b) const {
    return LayersMeet(a.Object().Layer(), b.Object().Layer());
}

Collider* PhysicsWorld::GridCollider(std::uint32_t item) const {
    return item < _gathered ? _colliders[item] : nullptr;
}

// ---- registration -------------------------------------------------------------------------------

PhysicsBody* PhysicsWorld::FindBody(const Collider& c) const {
    for (const SceneObject* o = &c.Object(); o; o = o->Parent()) {
        for (auto& component : o->Components()) {
            auto* body = dynamic_cast<PhysicsBody*>(component.get());
            if (body && body->_slot >= 0 && body->_physics == this) return body;
        }
    }
    return nullptr;
}

void PhysicsWorld::Register(Collider& c) {
    if (c._slot >= 0) return;
    c._physics = this;
    if (c._id == 0) c._id = _nextId++;
    ++c._serial;
    c._slot = static_cast<int>(_colliders.size());
    _colliders.push_back(&c);
    _objects.push_back(&c.Object());
    c._body = FindBody(c);
    if (c._body) c._body->_hullDirty = true;
    if (c.Object().IsStatic() && !c._body) _staticsChanged = true;
}

void PhysicsWorld::Unregister(Collider& c, bool tellOthers) {
    if (c._slot < 0) return;
    std::size_t slot = static_cast<std::size_t>(c._slot);
    _colliders[slot] = nullptr;
    _firstHole = std::min(_firstHole, slot);
    c._slot = -1;
    if (c._body) c._body->_hullDirty = true;
    std::size_t queuedFrom = _events.size();
    // One placed since the latest step has no contacts yet.
    if (_live > 0 && slot < _gathered) {
        // Its contacts are with colliders that overlapped it at the latest step: the grid of
        // that step finds them without a look at every contact.
        auto order = _grid.Order();
        _grid.Query(_boxes[slot], kAllLayers, [&](std::uint32_t q) {
            Collider* other = _colliders[order[q]];
            if (!other) return;
            Contact* contact = FindContact(PairKey(c._id, other->_id));
            if (!contact) return;
            if (contact->told && tellOthers)
                _events.push_back({contact->key, contact->a, contact->b, 0, 0, 0, false, true});
            contact->ended = true;
            --_live;
        });
    }
    bool queued = _events.size() > queuedFrom;
    std::sort(_events.begin() + static_cast<std::ptrdiff_t>(queuedFrom), _events.end(),
              [](const Event& x, const Event& y) { return x.key < y.key; });
    // Its ends still reach the body's object through the link; Deliver forgets it afterwards.
    if (!queued) {
        c._body = nullptr;
    } else if (!_delivering) {
        Deliver();
    }
}

void PhysicsWorld::Register(PhysicsBody& b) {
    if (b._slot >= 0) return;
    b._physics = this;
    b._slot = static_cast<int>(_bodies.size());
    b._hullDirty = true;
    _bodies.push_back(&b);
    RelinkBelow(b.Object());
}

void PhysicsWorld::Unregister(PhysicsBody& b) {
    if (b._slot < 0) return;
    _bodies[b._slot] = nullptr;
    _firstBodyHole = std::min(_firstBodyHole, static_cast<std::size_t>(b._slot));
    b._slot = -1;
    b._hull = nullptr;
    RelinkBelow(b.Object());
}

void PhysicsWorld::RelinkBelow(SceneObject& object) {
    _scratch.clear();
    object.GetComponentsInChildren<Collider>(_scratch, true);
    for (Collider* c : _scratch) {
        if (c->_slot < 0 || c->_physics != this) continue;
        PhysicsBody* body = FindBody(*c);
        if (body == c->_body) continue;
        if (c->_body) c->_body->_hullDirty = true;
        if (body) body->_hullDirty = true;
        c->_body = body;
        if (c->Object().IsStatic()) _staticsChanged = true;
    }
}

Collider* PhysicsWorld::Hull(PhysicsBody& b) {
    if (!b._hullDirty) return b._hull;
    b._hullDirty = false;
    b._hull = nullptr;
    _scratch.clear();
    b.Object().GetComponentsInChildren<Collider>(_scratch, true);
    for (Collider* c : _scratch) {
        if (c->_slot >= 0 && c->_body == &b && !c->trigger) {
            b._hull = c;
            break;
        }
    }
    return b._hull;
}

// ---- the step -----------------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float dt) {
    // Whatever a physics step activated meets its first tick before its first contact.
    _world.RunFirstTicks();
    Integrate(dt);
    Gather();
    FindPairs();
    Deliver();
}

void PhysicsWorld::Gather() {
    // Close the holes left by deactivations; slots before the first hole keep their place, so
    // their colliders are not touched here.
    std::size_t out = std::min(_firstHole, _colliders.size());
    for (std::size_t i = out; i < _colliders.size(); ++i) {
        Collider* c = _colliders[i];
        if (!c) continue;
        if (out != i && i < _gathered) {
            if (!(_hot[i].flags & kRound)) _shapes[out] = _shapes[i];
            _hot[out] = _hot[i];
            _boxes[out] = _boxes[i];
        }
        c->_slot = static_cast<int>(out);
        _objects[out] = _objects[i];
        _colliders[out++] = c;
    }
    _firstHole = SIZE_MAX;
    _colliders.resize(out);
    _objects.resize(out);
    _shapes.resize(out);
    _hot.resize(out);
    _boxes.resize(out);
    _layers.resize(out);

    for (std::size_t i = 0; i < out; ++i) {
        // The colliders and their objects are scattered over the heap: fetch ahead the lines
        // this reads of them, from a collider's shape to its slot and from an object's flags
        // (just before its transform) to its parent (just after).
        if (i + 24 < out) {
            const Collider* c = _colliders[i + 24];
            __builtin_prefetch(&c->shape);
            __builtin_prefetch(&c->_slot);
            const char* t = reinterpret_cast<const char*>(&_objects[i + 24]->GetTransform());
            __builtin_prefetch(t - sizeof(int));
            __builtin_prefetch(t + sizeof(Transform));
        }
        Collider* c = _colliders[i];
        const SceneObject& object = *_objects[i];
        PhysicsBody* body = c->_body;
        bool isStatic = !body && object.IsStatic();
        Hot& hot = _hot[i];
        hot.owner = body;
        hot.id = c->_id;
        hot.serial = c->_serial;
        hot.layer = LayerBit(object.Layer());
        hot.layerIndex = static_cast<std::uint8_t>(object.Layer() & 31);
        _layers[i] = hot.layer;
        // Static geometry never moves: it is placed again only when the static set changed.
        if (isStatic && !_staticsChanged && (hot.flags & kStatic)) continue;
        const Transform& transform = object.GetTransform();
        std::uint8_t flags = 0;
        if (c->trigger) flags |= kTrigger;
        if (body) flags |= kBody;
        if (isStatic) flags |= kStatic;
        Vec3 min, max;
        if (c->shape != ColliderShape::Box && !object.Parent()) {
            // Most colliders: a sphere or capsule on a root object, placed straight into the
            // hot data.
            Vec3 scale = transform.LocalScale(), size = glm::abs(scale);
            Quat rotation = transform.LocalRotation();
            hot.centre = transform.LocalPosition();
            if (c->centre != Vec3(0.0f)) hot.centre += rotation * (scale * c->centre);
            if (c->shape == ColliderShape::Capsule) {
                hot.radius = std::abs(c->radius) * std::max(size.x, size.z);
                float core = std::max(0.0f, std::abs(c->height) * size.y * 0.5f - hot.radius);
                hot.half = rotation * Vec3(0.0f, core, 0.0f);
            } else {
                hot.radius = std::abs(c->radius) * std::max(size.x, std::max(size.y, size.z));
                hot.half = Vec3(0.0f);
            }
            Vec3 reach = glm::abs(hot.half) + Vec3(hot.radius);
            min = hot.centre - reach;
            max = hot.centre + reach;
            flags |= kRound;
        } else {
            shapes::WorldShape s;
            const WorldPose& pose = transform.World();
            shapes::Place(*c, pose.position, pose.rotation, pose.scale, s);
            hot.centre = s.centre;
            hot.radius = s.radius;
            hot.half = s.type == ColliderShape::Capsule ? (s.b - s.a) * 0.5f : Vec3(0.0f);
            min = s.min;
            max = s.max;
            if (s.type == ColliderShape::Box) {
                _shapes[i] = s;
            } else {
                flags |= kRound;
            }
        }
        if (!Finite(min) || !Finite(max) || !Finite(hot.half)) {
            flags |= kSkip;
            min = max = hot.centre = hot.half = Vec3(0.0f);
        }
        if ((flags & kRound) && hot.half == Vec3(0.0f)) flags |= kPoint;
        hot.minY = min.y;
        hot.maxY = max.y;
        hot.flags = flags;
        _boxes[i] = {min.x, min.z, max.x, max.z};
    }
    _grid.Build(_boxes, _layers);
    _gathered = out;
    _staticsChanged = false;
}

const shapes::WorldShape& PhysicsWorld::ShapeOf(std::uint32_t i,
                                                shapes::WorldShape& scratch) const {
    const Hot& hot = _hot[i];
    if (!(hot.flags & kRound)) return _shapes[i];
    bool capsule = hot.half != Vec3(0.0f);
    scratch.type = capsule ? ColliderShape::Capsule : ColliderShape::Sphere;
    scratch.centre = hot.centre;
    scratch.radius = hot.radius;
    scratch.a = hot.centre - hot.half;
    scratch.b = hot.centre + hot.half;
    Vec3 reach = glm::abs(hot.half) + Vec3(hot.radius);
    scratch.min = hot.centre - reach;
    scratch.max = hot.centre + reach;
    return scratch;
}

template <class F>
void PhysicsWorld::Candidates(Vec3 min, Vec3 max, F&& visit) const {
    GridBox box{min.x, min.z, max.x, max.z};
    auto order = _grid.Order();
    _grid.Query(box, kAllLayers, [&](std::uint32_t q) {
        const Hot& hot = _hot[order[q]];
        if ((hot.flags & kSkip) || hot.minY > max.y || hot.maxY < min.y) return;
        std::uint32_t i = order[q];
        if (_colliders[i]) visit(i);
    });
}

template <class F>
void PhysicsWorld::InSphere(Vec3 centre, float radius, LayerMask mask, F&& visit) const {
    GridBox box{centre.x - radius, centre.z - radius, centre.x + radius, centre.z + radius};
    auto order = _grid.Order();
    _grid.Query(box, mask, [&](std::uint32_t q) {
        const Hot& hot = _hot[order[q]];
        if (hot.flags & kSkip) return false;
        if (hot.minY > centre.y + radius || hot.maxY < centre.y - radius) return false;
        std::uint32_t i = order[q];
        if (hot.flags & kRound) {
            Vec3 d =
                shapes::ClosestOnSegment(hot.centre - hot.half, hot.centre + hot.half, centre) -
                centre;
            float reach = hot.radius + radius;
            if (glm::dot(d, d) > reach * reach) return false;
        } else if (!shapes::OverlapSphere(_shapes[i], centre, radius)) {
            return false;
        }
        // Deactivated or moved to another layer since the step.
        Collider* c = _colliders[i];
        if (!c || !(mask & LayerBit(c->Object().Layer()))) return false;
        return visit(q);
    });
}

void PhysicsWorld::Integrate(float dt) {
    // Geometry placed since the last step must already stop the bodies of this one.
    if (_staticsChanged) Gather();
    // Bodies before the first hole keep their slots and are not touched here.
    std::size_t out = std::min(_firstBodyHole, _bodies.size());
    for (std::size_t i = out; i < _bodies.size(); ++i) {
        PhysicsBody* b = _bodies[i];
        if (!b) continue;
        b->_slot = static_cast<int>(out);
        _bodies[out++] = b;
    }
    _bodies.resize(out);
    _firstBodyHole = SIZE_MAX;

    for (std::size_t i = 0; i < out; ++i) {
        // Bodies are scattered over the heap and most are kinematic: fetch their flags ahead.
        if (i + 24 < out) __builtin_prefetch(&_bodies[i + 24]->kinematic);
        PhysicsBody* b = _bodies[i];
        if (b->kinematic) continue;
        SceneObject& object = b->Object();
        Transform& t = object.GetTransform();
        Vec3 delta = b->velocity * dt;
        Collider* hull = Hull(*b);
        if (!hull) {
            if (delta == Vec3(0.0f)) continue;
            if (object.Parent()) {
                t.SetPosition(t.Position() + delta);
            } else {
                t.SetLocalPosition(t.LocalPosition() + delta);
            }
            continue;
        }
        const WorldPose& pose = hull->GetTransform().World();
        shapes::WorldShape shape;
        shapes::Place(*hull, pose.position, pose.rotation, pose.scale, shape);
        if (!Finite(shape.min) || !Finite(shape.max) || !Finite(delta)) continue;
        Vec3 start = (shape.min + shape.max) * 0.5f;
        Vec3 extent = (shape.max - shape.min) * 0.5f;
        Vec3 centre = Sweep(start, extent, delta, hull);
        Vec3 moved = centre - start;
        shape.centre += moved;
        shape.a += moved;
        shape.b += moved;
        shape.min += moved;
        shape.max += moved;
        Vec3 push = Separation(*b, shape);
        if (push != Vec3(0.0f)) centre = Sweep(centre, extent, push, hull);
        if (centre != start) t.SetPosition(t.Position() + (centre - start));
    }
}

Vec3 PhysicsWorld::Sweep(Vec3 centre, Vec3 extent, Vec3 delta, const Collider* self) {
    _found.clear();
    Vec3 reach = glm::abs(delta) + extent + Vec3(kSkin);
    Candidates(centre - reach, centre + reach, [&](std::uint32_t i) {
        std::uint8_t f = _hot[i].flags;
        if (!(f & kStatic) || (f & kTrigger) || (f & kRound) || _colliders[i] == self) return;
        const shapes::WorldShape& s = _shapes[i];
        if (s.type != ColliderShape::Box) return;
        if (s.max.y <= centre.y - extent.y + kStepHeight) return;
        if (s.min.y >= centre.y + extent.y - kStepHeight) return;
        _found.push_back(i);
    });
    Vec3 remaining = delta;
    for (int iteration = 0; iteration < kSlideIterations; ++iteration) {
        float length = glm::length(remaining);
        if (length < 1e-7f) break;
        float best = 2.0f;
        Vec3 normal(0.0f);
        for (std::uint32_t i : _found) {
            const shapes::WorldShape& box = _shapes[i];
            Vec3 d = centre - box.centre;
            float tEnter = -1e30f, tExit = 1e30f;
            int axis = -1;
            float sign = 0.0f;
            bool miss = false;
            for (int k = 0; k < 3 && !miss; ++k) {
                Vec3 ax = box.axes[k];
                float o = glm::dot(d, ax);
                float m = glm::dot(remaining, ax);
                float e = (&box.half.x)[k] + glm::dot(glm::abs(ax), extent);
                if (std::abs(m) < 1e-9f) {
                    miss = o < -e || o > e;
                    continue;
                }
                float t1 = (-e - o) / m, t2 = (e - o) / m, s = -1.0f;
                if (t1 > t2) {
                    std::swap(t1, t2);
                    s = 1.0f;
                }
                if (t1 > tEnter) {
                    tEnter = t1;
                    axis = k;
                    sign = s;
                }
                tExit = std::min(tExit, t2);
            }
            if (miss || axis < 0 || tEnter > tExit || tExit < 0.0f || tEnter > 1.0f) continue;
            // Started well inside: let it leave rather than pin it.
            if (tEnter * length < -2.0f * kSkin) continue;
            float t = std::max(tEnter, 0.0f);
            if (t < best) {
                best = t;
                normal = box.axes[axis] * sign;
            }
        }
        if (best > 1.0f) {
            centre += remaining;
            break;
        }
        float advance = std::max(0.0f, best * length - kSkin) / length;
        centre += remaining * advance;
        remaining *= 1.0f - best;
        remaining -= normal * glm::dot(remaining, normal);
    }
    if (_hasBounds) {
        for (int k : {0, 2}) {
            float lo = _boundsMin[k] + extent[k], hi = _boundsMax[k] - extent[k];
            centre[k] = lo <= hi ? std::clamp(centre[k], lo, hi) : (lo + hi) * 0.5f;
        }
    }
    return centre;
}

Vec3 PhysicsWorld::Separation(PhysicsBody& body, const shapes::WorldShape& hull) {
    Vec3 push(0.0f);
    Vec3 c = (hull.min + hull.max) * 0.5f;
    float r = std::max(hull.max.x - c.x, hull.max.z - c.z);
    Candidates(hull.min, hull.max, [&](std::uint32_t i) {
        std::uint8_t f = _hot[i].flags;
        PhysicsBody* owner = _hot[i].owner;
        if ((f & kTrigger) || owner == &body) return;
        shapes::WorldShape scratch;
        const shapes::WorldShape& s = ShapeOf(i, scratch);
        if ((f & kStatic) && s.type == ColliderShape::Box) return;
        Vec3 q = s.centre;
        float reach = r;
        switch (s.type) {
            case ColliderShape::Sphere:
                q = s.centre;
                reach += s.radius;
                break;
            case ColliderShape::Capsule:
                q = shapes::ClosestOnSegment(s.a, s.b, c);
                reach += s.radius;
                break;
            case ColliderShape::Box:
                q = shapes::ClosestInBox(s, c);
                break;
        }
        Vec3 d(c.x - q.x, 0.0f, c.z - q.z);
        float distance = glm::length(d);
        if (distance < 1e-6f || distance >= reach) return;
        // Two bodies that can both be pushed share the way apart.
        float share = owner && !owner->kinematic ? 0.5f : 1.0f;
        push += d / distance * ((reach - distance) * share);
    });
    return push;
}

void PhysicsWorld::FindPairs() {
    _grid.Pairs(_candidates);
    auto order = _grid.Order();
    const std::size_t candidates = _candidates.size();
    // Every candidate is written and the count moves by its outcome; room for all of them.
    if (_pairs.capacity() < candidates) _pairs.reserve(2 * candidates);
    if (_pairs.size() < candidates) _pairs.resize(candidates);
    Found* out = _pairs.data();
    std::size_t found = 0;
    for (std::size_t k = 0; k < candidates; ++k) {
        // Both sides' hot data lie about the slots: fetched some candidates ahead.
        if (k + 8 < candidates) {
            __builtin_prefetch(&_hot[order[_candidates[k + 8].p]]);
            __builtin_prefetch(&_hot[order[_candidates[k + 8].q]]);
        }
        std::uint32_t p = _candidates[k].p, q = _candidates[k].q;
        const Hot& s = _hot[order[p]];
        const Hot& t = _hot[order[q]];
        std::uint8_t either = s.flags | t.flags;
        // A contact needs a trigger on one side and a body on one side, not the same.
        bool meets = ((either & kTrigger) != 0) & ((either & kBody) != 0) &
                     ((either & kSkip) == 0) & !(s.owner && s.owner == t.owner) &
                     !(s.minY > t.maxY) & !(t.minY > s.maxY);
        if (s.flags & t.flags & kPoint) {
            // Two spheres, the most of all: no branch waits on the outcome.
            Vec3 d = s.centre - t.centre;
            float reach = s.radius + t.radius;
            meets &= !(glm::dot(d, d) > reach * reach);
        } else if (meets) {
            meets = Meets(s, t, p, q);
        }
        bool sFirst = s.id < t.id;
        out[found] = {PairKey(s.id, t.id), sFirst ? p : q, sFirst ? q : p};
        found += meets;
    }
    _pairs.resize(found);
    SortPairs();
    // The queue is empty: what it gets now is found with the layers as they are.
    _relayered = false;
    // The pairs found and the contacts held, both in key order, meet in one merge: what goes
    // on, what began and what ended, with ends and beginnings each in pair order already.
    // Ends come first: leaving one volume precedes entering the next.
    _merged.clear();
    _begins.clear();
    std::size_t i = 0, j = 0;
    while (i < _contacts.size() || j < _pairs.size()) {
        if (j == _pairs.size() || (i < _contacts.size() && _contacts[i].key < _pairs[j].key)) {
            const Contact& old = _contacts[i++];
            if (!old.ended && old.told)
                _events.push_back({old.key, old.a, old.b, 0, 0, 0, false, true});
            continue;
        }
        const Found& pair = _pairs[j++];
        if (i < _contacts.size() && _contacts[i].key == pair.key) {
            const Contact& old = _contacts[i++];
            if (!old.ended) {
                _merged.push_back(old);
                continue;
            }
        }
        Collider* a = _colliders[order[pair.a]];
        Collider* b = _colliders[order[pair.b]];
        const Hot& ha = _hot[order[pair.a]];
        const Hot& hb = _hot[order[pair.b]];
        _begins.push_back({pair.key, a, b, ha.serial, hb.serial,
                           static_cast<std::uint32_t>(_merged.size()), true,
                           static_cast<bool>((_meets[ha.layerIndex] >> hb.layerIndex) & 1u)});
        _merged.push_back({pair.key, a, b, false, false});
    }
    _contacts.swap(_merged);
    _live = _contacts.size();
    _events.insert(_events.end(), _begins.begin(), _begins.end());
}

bool PhysicsWorld::Meets(const Hot& s, const Hot& t, std::uint32_t p, std::uint32_t q) const {
    if (!(s.flags & t.flags & kRound)) return ShapesMeet(p, q);
    float reach = s.radius + t.radius;
    return !(shapes::SegmentSegment2(s.centre - s.half, s.centre + s.half, t.centre - t.half,
                                     t.centre + t.half) > reach * reach);
}

// Out of line: the shapes it places would crowd the registers of the common round case.
[[gnu::noinline]] bool PhysicsWorld::ShapesMeet(std::uint32_t p, std::uint32_t q) const {
    auto order = _grid.Order();
    shapes::WorldShape first, second;
    return shapes::Overlap(ShapeOf(order[p], first), ShapeOf(order[q], second));
}

// By the packed pair of ids, least significant digit first: a few thousand pairs in two passes
// (ids below 8,192), without a comparison.
void PhysicsWorld::SortPairs() {
    constexpr unsigned kDigit = 13;
    constexpr std::uint32_t kBuckets = 1u << kDigit;
    std::size_t n = _pairs.size();
    if (n < 2) return;
    // Ids are below _nextId: both fit side by side in twice its width.
    const unsigned width = static_cast<unsigned>(std::bit_width(_nextId));
    auto packed = [width](std::uint64_t key) { return (key >> 32) << width | (key & 0xffffffffu); };
    // As roomy as the list itself, so a new largest count does not allocate twice.
    _pairsScratch.reserve(_pairs.capacity());
    _pairsScratch.resize(n);
    _digitCounts.resize(kBuckets);
    std::uint32_t* count = _digitCounts.data();
    // Each pass counts its own digit: one loop per digit runs straight, where one loop over
    // all digits would wait at every pair for its inner loop's end.
    for (unsigned shift = 0; shift < 2 * width; shift += kDigit) {
        std::fill(count, count + kBuckets, 0u);
        for (const Found& f : _pairs) ++count[(packed(f.key) >> shift) & (kBuckets - 1)];
        // Every pair shares this digit: the pass would change nothing.
        if (count[(packed(_pairs[0].key) >> shift) & (kBuckets - 1)] == n) continue;
        std::uint32_t sum = 0;
        for (std::uint32_t b = 0; b < kBuckets; ++b) {
            std::uint32_t c = count[b];
            count[b] = sum;
            sum += c;
        }
        for (const Found& f : _pairs)
            _pairsScratch[count[(packed(f.key) >> shift) & (kBuckets - 1)]++] = f;
        _pairs.swap(_pairsScratch);
    }
}

void PhysicsWorld::Deliver() {
    _delivering = true;
    // Indexed: callbacks that deactivate colliders append their ends to this list.
    for (std::size_t k = 0; k < _events.size(); ++k) {
        // Each event reaches two colliders, their objects and the objects' components, all
        // scattered over the heap: each is fetched some events ahead, once what leads to it
        // has arrived. A beginning nobody hears is not fetched.
        auto ahead = [&](std::size_t i) {
            return i < _events.size() && (!_events[i].begin || _events[i].heard || _relayered);
        };
        if (ahead(k + 8)) {
            for (const Collider* c : {_events[k + 8].a, _events[k + 8].b}) {
                __builtin_prefetch(c);
                __builtin_prefetch(&c->_body);
                __builtin_prefetch(&c->_slot);
            }
        }
        if (ahead(k + 5)) {
            for (const Collider* c : {_events[k + 5].a, _events[k + 5].b}) {
                __builtin_prefetch(&c->Object().GetTransform());
                __builtin_prefetch(&c->Object().Components());
                __builtin_prefetch(c->_body);
            }
        }
        if (ahead(k + 3)) {
            for (const Collider* c : {_events[k + 3].a, _events[k + 3].b})
                __builtin_prefetch(c->Object().Components().data());
        }
        if (ahead(k + 1)) {
            for (const Collider* c : {_events[k + 1].a, _events[k + 1].b})
                for (const auto& component : c->Object().Components())
                    __builtin_prefetch(component.get());
        }
        Event e = _events[k];
        if (e.begin) {
            // A side deactivated by an earlier callback drops its pending beginnings.
            if (e.a->_slot < 0 || e.b->_slot < 0) continue;
            if (e.a->_serial != e.serialA || e.b->_serial != e.serialB) continue;
            // The list keeps its order until the next step, so the place still holds the pair.
            Contact& contact = _contacts[e.contact];
            if (contact.ended) continue;
            // Begun, for its end's sake, even where its layers keep anyone from hearing it.
            contact.told = true;
            if (!(_relayered ? Heard(*e.a, *e.b) : e.heard)) continue;
        } else if (!Heard(*e.a, *e.b)) {
            continue;
        }
        Tell(*e.a, *e.b, e.begin);
        Tell(*e.b, *e.a, e.begin);
    }
    for (const Event& e : _events) {
        if (e.a->_slot < 0) e.a->_body = nullptr;
        if (e.b->_slot < 0) e.b->_body = nullptr;
    }
    _events.clear();
    _delivering = false;
}

void PhysicsWorld::Tell(Collider& self, Collider& other, bool begin) {
    SceneObject& object = self.Object();
    TellObject(object, self, other, begin);
    if (self._body && &self._body->Object() != &object)
        TellObject(self._body->Object(), self, other, begin);
}

void PhysicsWorld::TellObject(SceneObject& object, Collider& self, Collider& other, bool begin) {
    if (!object.ActiveInTree()) return;
    auto& components = object.Components();
    // Indexed: a callback may add components to this object.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->IsActive()) continue;
        // A callback before this one may have moved either side to a layer the other does not
        // meet.
        if (_relayered && !Heard(self, other)) return;
        if (begin) {
            c->OnTriggerBegin(other);
        } else {
            c->OnTriggerEnd(other);
        }
    }
}

// ---- queries ------------------------------------------------------------------------------------

bool PhysicsWorld::CheckSphere(Vec3 centre, float radius, LayerMask mask) const {
    bool found = false;
    InSphere(centre, radius, mask, [&](std::uint32_t) { return found = true; });
    return found;
}

void PhysicsWorld::OverlapSphere(Vec3 centre, float radius, LayerMask mask,
                                 std::vector<Collider*>& out) const {
    out.clear();
    auto order = _grid.Order();
    InSphere(centre, radius, mask, [&](std::uint32_t q) {
        out.push_back(_colliders[order[q]]);
        return false;
    });
    std::sort(out.begin(), out.end(), [](Collider* x, Collider* y) { return x->Id() < y->Id(); });
}

// ---- contacts ----------------------------------------------------------------------------------

PhysicsWorld::Contact* PhysicsWorld::FindContact(std::uint64_t key) {
    auto at = std::lower_bound(_contacts.begin(), _contacts.end(), key,
                               [](const Contact& c, std::uint64_t k) { return c.key < k; });
    if (at == _contacts.end() || at->key != key || at->ended) return nullptr;
    return &*at;
}

}  // namespace engine
