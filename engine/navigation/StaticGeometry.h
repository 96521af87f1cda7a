#pragma once
// Reads the walkable area's ground and obstacles from the static solid colliders of the loaded
// scenes.

#include <vector>

#include "engine/navigation/WalkableGrid.h"

namespace engine {

class World;

struct StaticGeometry {
    // The level's ground: flat solids level with the widest flat one.
    std::vector<NavObstacle> ground;
    // Static solids standing up from the ground into an agent's height.
    std::vector<NavObstacle> obstacles;
    Vec2 min{0.0f}, max{0.0f};  // of the ground pieces (or, without ground, of the obstacles)
};

// `stepHeight`: how far a top may lie above the ground and still be walked over; `agentHeight`:
// solids whose bottom lies higher are walked under.
StaticGeometry CollectStaticGeometry(const World& world, float stepHeight, float agentHeight);

}  // namespace engine
