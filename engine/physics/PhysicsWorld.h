#pragma once
// The physics of a world: moves bodies, keeps them out of solids, reports trigger contacts and
// answers sphere queries, all through one spatial grid rebuilt every physics step.
//
// A step, after the components' own physics steps: pending first ticks (so whatever a physics
// step activated is ticked before its first contact), then bodies move, then colliders are
// placed and sorted into the grid, then pairs are found and their callbacks delivered.
//
// Trigger contacts. A pair is a trigger and any other collider, with a body on at least one side
// (on the collider's object or an ancestor) and not both on the same body. Its beginning and end
// reach every active component of each collider's object and, for a collider below its body's
// object, of the body's object as well. After the step, ends are delivered before beginnings,
// each in the order of the pair's collider ids. A beginning whose collider was deactivated by an
// earlier callback of the same step is dropped, and the other side never hears of that pair.
// Deactivating or destroying a collider ends its pairs at once: every side that was told the
// beginning and is still active hears the end (the deactivated object's own components have had
// OnDeactivate instead; its body's object, if it stays active, hears it). Inside the callbacks of
// a step such ends join the queue and follow the callback that caused them.
//
// Layers. A table says which layers' colliders hear of their contacts; every layer meets every
// other until told otherwise. Pairs are kept as ever, whatever their layers, but a callback
// reaches a component only while the two colliders' layers meet, read at the moment it would be
// called. So a collider that changes layer (in a callback, between steps) hears, from that
// moment on, exactly the beginnings and ends it would hear if every layer met and it ignored those
// of layers it does not meet, on the same steps and in the same order.
//
// Solids. A moving (not kinematic) body sweeps its first solid collider, as its upright bounds,
// against static solid boxes and the level bounds, so it slides along them and never passes
// through at any speed; it is pushed out of other solids (as they stood at the latest step),
// half-way when the other can be pushed too. Kinematic bodies and triggers are never pushed;
// triggers block nothing.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/physics/Shapes.h"
#include "engine/physics/SpatialGrid.h"

namespace engine {

class Collider;
class PhysicsBody;
class SceneObject;
class World;

class PhysicsWorld final : public System {
  public:
    explicit PhysicsWorld(World& world, float cellSize = 1.0f);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* Of(World& world);

    // Bodies with a solid collider stay inside these bounds on the ground plane (x, z).
    void SetLevelBounds(Vec3 min, Vec3 max);
    void ClearLevelBounds() { _hasBounds = false; }

    // Queries see colliders as placed at the latest physics step: one activated or moved onto a
    // queried layer since is found from the next step on, one deactivated or moved off the
    // layers since is not found. Triggers count. A collider whose surface lies exactly at
    // `radius` is inside.
    bool CheckSphere(Vec3 centre, float radius, LayerMask mask) const;
    // Every collider found, in the order of their ids (creation order). Clears `out` first.
    void OverlapSphere(Vec3 centre, float radius, LayerMask mask,
                       std::vector<Collider*>& out) const;

    // The grid of the latest step; its items are the colliders of GridCollider.
    const SpatialGrid& Grid() const { return _grid; }
    // Nullptr when the collider was deactivated since.
    Collider* GridCollider(std::uint32_t item) const;

    // Trigger pairs in contact now, heard or not.
    std::size_t ContactCount() const { return _live; }

    // Layers are 0 to 31; the table is the world's own and holds from the next callback on.
    void SetLayersMeet(int a, int b, bool meet);
    bool LayersMeet(int a, int b) const { return (_meets[a & 31] >> (b & 31)) & 1u; }

    void PhysicsStep(float dt) override;
    void LayerChanged(SceneObject& object, int previousLayer) override;

  private:
    friend class Collider;
    friend class PhysicsBody;

    enum Flags : std::uint8_t {
        kTrigger = 1,
        kBody = 2,
        kStatic = 4,
        kSkip = 8,
        kRound = 16,  // a sphere or a capsule: a segment (maybe a point) and a radius
        kPoint = 32,  // round, and the segment is a point
    };
    // What the pair search reads of a collider, one cache line. Round shapes live here alone.
    struct Hot {
        Vec3 centre;
        float radius;
        Vec3 half;  // a capsule's core from its centre to one end; zero for a sphere
        float minY, maxY;
        PhysicsBody* owner;
        std::uint32_t id;
        std::uint32_t serial;
        LayerMask layer;  // as of the step
        std::uint8_t flags;
        std::uint8_t layerIndex;
    };
    // A pair in contact. The list is kept in key order; a pair ended between steps (a side
    // left) stays in it, marked, until the next step's merge drops it.
    struct Contact {
        std::uint64_t key;
        Collider* a;
        Collider* b;
        bool told;
        bool ended;
    };
    // A pair found by the step's search: its key and both sides' positions in the grid's order,
    // the lower id first.
    struct Found {
        std::uint64_t key;
        std::uint32_t a, b;
    };
    struct Event {
        std::uint64_t key;
        Collider* a;
        Collider* b;
        std::uint32_t serialA, serialB;
        std::uint32_t contact;  // a beginning's place in the contact list
        bool begin;
        bool heard;  // a beginning: its layers met when it was found
    };

    void Register(Collider& c);
    void Unregister(Collider& c, bool tellOthers);
    void Register(PhysicsBody& b);
    void Unregister(PhysicsBody& b);
    void RelinkBelow(SceneObject& object);
    PhysicsBody* FindBody(const Collider& c) const;
    Collider* Hull(PhysicsBody& b);

    void Gather();
    void Integrate(float dt);
    Vec3 Sweep(Vec3 centre, Vec3 extent, Vec3 delta, const Collider* self);
    Vec3 Separation(PhysicsBody& body, const shapes::WorldShape& hull);
    void FindPairs();
    // Whether two candidates not both points overlap, all else being right for a contact.
    bool Meets(const Hot& s, const Hot& t, std::uint32_t p, std::uint32_t q) const;
    bool ShapesMeet(std::uint32_t p, std::uint32_t q) const;
    void SortPairs();
    void Deliver();
    void Tell(Collider& self, Collider& other, bool begin);
    void TellObject(SceneObject& object, Collider& self, Collider& other, bool begin);
    bool Heard(const Collider& a, const Collider& b) const;
    // Slots of the colliders whose bounds overlap the box.
    template <class F>
    void Candidates(Vec3 min, Vec3 max, F&& visit) const;
    // Positions in the grid's order of the colliders on `mask` that overlap the sphere; a
    // visitor returning true stops the search.
    template <class F>
    void InSphere(Vec3 centre, float radius, LayerMask mask, F&& visit) const;
    const shapes::WorldShape& ShapeOf(std::uint32_t slot, shapes::WorldShape& scratch) const;

    // Nullptr unless the pair is in contact now.
    Contact* FindContact(std::uint64_t key);

    World& _world;
    SpatialGrid _grid;

    // Colliders by slot; a slot empties on deactivation and compacts at the next step.
    std::vector<Collider*> _colliders;
    // Their objects, so a step reads an object without a visit to its collider's first line.
    std::vector<SceneObject*> _objects;
    std::size_t _gathered = 0;
    std::size_t _firstHole = SIZE_MAX;
    // Placed shapes of the colliders that are not round (round ones need only their hot data).
    std::vector<shapes::WorldShape> _shapes;
    std::vector<Hot> _hot;
    std::vector<GridBox> _boxes;
    std::vector<LayerMask> _layers;
    bool _staticsChanged = false;

    std::vector<PhysicsBody*> _bodies;
    std::size_t _firstBodyHole = SIZE_MAX;
    std::vector<Collider*> _scratch;
    std::vector<std::uint32_t> _found;

    std::vector<Contact> _contacts, _merged;
    std::size_t _live = 0;
    std::vector<SpatialGrid::Pair> _candidates;
    std::vector<Found> _pairs, _pairsScratch;
    std::vector<std::uint32_t> _digitCounts;
    std::vector<Event> _begins;
    std::vector<Event> _events;
    bool _delivering = false;

    LayerMask _meets[32];
    // A layer changed since the queue's beginnings were found: each callback reads the layers.
    bool _relayered = false;

    std::uint32_t _nextId = 1;
    bool _hasBounds = false;
    Vec3 _boundsMin{0.0f}, _boundsMax{0.0f};
};

}  // namespace engine
