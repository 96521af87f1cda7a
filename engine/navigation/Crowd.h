#pragma once
// The agents' state in structure-of-arrays form (index = the agent's slot) and the stages of a
// navigation step that work on it alone. NavigationWorld fills it from the components and
// writes the results back.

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

    std::vector<NavAgent*> agents;
    std::vector<Transform*> transforms;
    // Navigation's own position and what the transform read right after navigation wrote it:
    // a transform that reads otherwise was moved from outside.
    std::vector<float> px, py, pz, seenX, seenY, seenZ;
    std::vector<Quat> seenRotation;
    std::vector<float> vx, vz;
    std::vector<float> headX, headZ;  // facing on the ground, unit length
    // Settings, gathered every step.
    std::vector<float> speed, accel, radius, stopDistance, mobile;
    std::vector<float> turnCos, turnSin, turnDegrees;  // the turn allowed per step, and for what
    std::vector<std::uint8_t> flags;
    // Goal: the destination, or the walkable cell nearest to it; the field toward it.
    std::vector<float> goalX, goalZ, goalDistance, dirX, dirZ;
    std::vector<int> destCell, goalCell, goalKey, fieldKey, fieldSlot;
    // A crowd at one goal settles from the goal outward: an agent arrives on reaching the goal,
    // or on touching one nearer to the same goal that has arrived (or, close to the goal, any
    // nearer one); it stays so while the goal stays in its cell.
    std::vector<int> goalId, arrivedAt;  // arrivedAt: the goal id arrived at, or -1
    std::vector<float> arrivedDistance;
    // From the neighbours, at the end of the last step: their push, the push out of overlaps,
    // the speed that keeps clear of the agents ahead on the way to the same goal, and whether
    // an arrived one is touched. One record per agent, written in one go by the neighbour loop.
    struct Push {
        float sepX = 0.0f, sepZ = 0.0f, corrX = 0.0f, corrZ = 0.0f;
        float queueSpeed = std::numeric_limits<float>::max();
        int touchesArrived = 0;
    };
    std::vector<Push> push;

    // Spatial hash of the step: agents counting-sorted into square cells, with copies of what
    // the neighbour loop reads, in sorted order (padded by four far-away entries).
    int hashWidth = 0, hashHeight = 0;
    std::vector<int> cellOf, cellStart, order, fill;
    std::vector<float> sx, sz, sr, sShare, svx, svz, sDistance, sDirX, sDirZ;
    std::vector<int> sGoal, sArrived, sCell, sQueueing;

    std::uint64_t step = 0;

    std::size_t Size() const { return agents.size(); }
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

  private:
    // Calls `f` with every per-agent array.
    template <class F>
    void ForEachArray(F&& f);
};

}  // namespace engine
