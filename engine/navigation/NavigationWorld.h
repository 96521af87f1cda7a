#pragma once
// The world's navigation: the walkable area, built when a scene loads, and the step that moves
// every active NavAgent along shared paths while keeping agents apart.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/System.h"
#include "engine/navigation/WalkableGrid.h"

namespace engine {

class NavAgent;
class World;

// Tuning of the navigation step.
struct NavSettings {
    // Flow fields built per step at most; agents whose field waits steer as before.
    int maxFieldBuildsPerStep = 4;
    int fieldCacheSize = 64;
    // Side of the square cells that group agents into path fields (a multiple of the
    // walkable cell): a target moving inside one keeps its field. Two metres halves the builds
    // for a running player against one, and agents steer straight once they see the target.
    float fieldKeyCell = 2.0f;
    // Steps an agent keeps the field it holds after its target moved to another key cell, so a
    // running target costs one field build per this many steps, not one per cell it crosses.
    int fieldRefreshSteps = 25;
    // Distance beyond touching at which neighbours start to push.
    float separationReach = 0.2f;
    float separationWeight = 1.5f;
    // Sideways nudge when neighbours push straight against the goal (breaks head-on stalls).
    float stepAsideWeight = 0.35f;
    // Scene solids whose top lies within this of the ground's are ground; taller ones up to
    // the agents' height are obstacles.
    float stepHeight = 0.4f;
    float agentHeight = 2.0f;
};

class NavigationWorld final : public System {
  public:
    explicit NavigationWorld(World& world);
    NavigationWorld(World& world, NavSettings settings);
    ~NavigationWorld() override;
    static NavigationWorld* Of(World& world);

    // The level's bounds and any obstacles given in code; the loaded scenes' static solid
    // colliders join them (ground pieces and obstacles). Without it the bounds are the ground's.
    void SetArea(NavAreaDesc desc);
    // Builds the walkable area again from the given area and every loaded scene (after static
    // geometry changed; scene loads do it themselves).
    void Rebuild();
    const WalkableGrid& Area() const { return _grid; }
    const NavSettings& GetSettings() const { return _settings; }
    long long FieldBuilds() const;
    int AgentCount() const;

    void PhysicsStep(float dt) override;
    void SceneBuilt(Scene&) override { Rebuild(); }

  private:
    friend class NavAgent;
    void Add(NavAgent& agent);
    void Remove(NavAgent& agent);
    // Components to the crowd's arrays (places moved from outside, settings, goals, fields),
    // and back (transforms, velocities).
    void Gather(float dt);
    void Scatter();

    World& _world;
    NavSettings _settings;
    std::optional<NavAreaDesc> _area;
    WalkableGrid _grid;
    std::unique_ptr<struct NavCrowd> _crowd;
    std::unique_ptr<class FlowFieldCache> _fields;
};

}  // namespace engine
