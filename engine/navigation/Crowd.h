#pragma once
// The agents' state, one record per agent (index = the agent's slot), with sorted copies in
// structure-of-arrays form for the neighbour loop, and the stages of a navigation step that work
// on it alone. NavigationWorld fills it from the components and writes the results back.

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class FlowFieldCache;
class NavAgent;
class Transform;
class WalkableGrid;
struct NavSettings;

struct NavCrowd {
    static constexpr std::uint8_t kStopped = 1;
    static constexpr std::uint8_t kHasDestination = 2;

    // From the neighbours, at the end of the last step: their push, the push out of overlaps,
    // the speed that keeps clear of the agents ahead on the way to the same goal, and whether
    // an arrived one is touched. One record per agent, written in one go by the neighbour loop.
    struct Push {
        float sepX = 0.0f, sepZ = 0.0f, corrX = 0.0f, corrZ = 0.0f;
        float queueSpeed = std::numeric_limits<float>::max();
        int touchesArrived = 0;
    };
    // One agent's state in one record: the passes over all agents read a single stream.
    // What the spatial sort copies of an agent comes first, so its copy reads one cache line.
    struct alignas(64) Member {
        // Navigation's own position.
        float px = 0.0f, pz = 0.0f;
        float radius = 0.0f, mobile = 0.0f;
        float vx = 0.0f, vz = 0.0f;
        // The distance to the goal, and the direction walked toward it this step.
        float goalDistance = 0.0f, dirX = 0.0f, dirZ = 0.0f;
        // A crowd at one goal settles from the goal outward: an agent arrives on reaching the
        // goal, or on touching one nearer to the same goal that has arrived (or, close to the
        // goal, any nearer one); it stays so while the goal stays in its cell.
        int goalId = -1, arrivedAt = -1;  // arrivedAt: the goal id arrived at, or -1
        std::uint8_t flags = 0;

        NavAgent* agent = nullptr;
        Transform* transform = nullptr;
        float py = 0.0f;
        // What the transform read right after navigation wrote it: a transform that reads
        // otherwise was moved from outside.
        float seenX = NAN, seenY = NAN, seenZ = NAN;
        Quat seenRotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool root = true;                  // the transform has no parent, as of this step's gather
        float headX = 0.0f, headZ = 1.0f;  // facing on the ground, unit length
        // Settings, gathered every step.
        float speed = 0.0f, accel = 0.0f, stopDistance = 0.0f;
        float turnCos = 1.0f, turnSin = 0.0f, turnDegrees = NAN;  // the turn allowed per step
        // Goal: the destination, or the walkable cell nearest to it; the field toward it.
        float goalX = 0.0f, goalZ = 0.0f;
        int destCell = -2, goalCell = -1, goalKey = -1, fieldKey = -1, fieldSlot = -1;
        std::uint64_t fieldSince = 0;  // the step its field was taken
        float arrivedDistance = 0.0f;
    };
    std::vector<Member> members;  // index = the agent's slot
    // Apart from the records: the neighbour loop writes them out of order.
    std::vector<Push> push;

    // Spatial hash of the step: agents counting-sorted into rows of narrow bins along x, with
    // copies of what the neighbour loop reads, in sorted order (padded by four far-away
    // entries).
    int hashWidth = 0, hashHeight = 0;  // in bins, in rows
    float hashMinX = 0.0f, hashMinZ = 0.0f, hashBinInverse = 1.0f, hashRowHeight = 1.0f;
    float hashReach = 0.0f;
    std::vector<int> cellOf, rowOf, cellStart, order, fill;
    std::vector<float> sx, sz, sr, sShare, svx, svz, sDistance, sDirX, sDirZ;
    std::vector<float> sScale;  // a neighbour's push at distance 0 over its reach
    std::vector<int> sGoal, sArrived, sRow, sQueueing;
    // What the neighbour loop adds to agents later in sorted order.
    std::vector<float> aSepX, aSepZ, aCorX, aCorZ, aLimit;
    std::vector<int> aTouches, aSame;

    std::uint64_t step = 0;

    std::size_t Size() const { return members.size(); }
    void Push(NavAgent& agent, Transform& transform);
    void Remove(std::size_t i);
    // Every agent looks again at its place and goal (the walkable area changed).
    void Invalidate();

    // Desired velocity from the goal, the field and the neighbours; acceleration limit; moves
    // each agent without entering an unwalkable cell.
    void Steer(const WalkableGrid& grid, const FlowFieldCache& fields, const NavSettings& settings,
               float dt);
    void SortIntoCells(float reach);
    void Neighbours(float reach);
    // Pushes overlapping agents apart (never into an obstacle) and turns each toward its motion.
    void Settle(const WalkableGrid& grid);
};

}  // namespace engine
