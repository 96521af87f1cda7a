#pragma once
// Where agents may stand: the level's ground minus its static obstacles (kept an agent's radius
// away), as a grid of square cells on the ground plane (x, z).

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A static obstacle's footprint on the ground plane: a box turned about the vertical axis, or a
// circle (spheres and capsules standing upright).
struct NavObstacle {
    enum class Shape { Box, Circle };
    Shape shape = Shape::Box;
    Vec2 center{0.0f};    // x, z
    Vec2 halfSize{0.5f};  // box half extents along its own x and z; a circle's radius in x
    float yawDegrees = 0.0f;
};

struct NavAreaDesc {
    Vec2 min{-50.0f};  // level bounds on x, z
    Vec2 max{50.0f};
    float cellSize = 0.5f;
    // How far cell centres stay from obstacles, the bounds and the ground's edges.
    float agentRadius = 0.4f;
    // Pieces of ground to stand on; none means the whole of the bounds.
    std::vector<NavObstacle> ground;
    std::vector<NavObstacle> obstacles;
};

class WalkableGrid {
  public:
    void Build(const NavAreaDesc& desc);
    void Clear();
    bool Empty() const { return _width == 0; }

    int Width() const { return _width; }
    int Height() const { return _height; }
    float CellSize() const { return _cellSize; }
    Vec2 Origin() const { return _origin; }
    const NavAreaDesc& Desc() const { return _desc; }

    // -1 outside the grid.
    int CellAt(float x, float z) const {
        int cx = static_cast<int>((x - _origin.x) * _inverseCell + 1024.0f) - 1024;
        int cz = static_cast<int>((z - _origin.y) * _inverseCell + 1024.0f) - 1024;
        if (cx < 0 || cz < 0 || cx >= _width || cz >= _height) return -1;
        return cz * _width + cx;
    }
    // The cell under a point, the point first pulled onto the grid.
    int ClampedCellAt(float x, float z) const;
    bool IsWalkable(int cell) const { return cell >= 0 && _walkable[cell] != 0; }
    bool IsWalkableAt(float x, float z) const { return IsWalkable(CellAt(x, z)); }
    Vec2 CellCenter(int cell) const;
    // The walkable cell nearest to this one (itself when walkable); -1 when nothing is walkable.
    int NearestWalkable(int cell) const { return cell < 0 ? -1 : _nearest[cell]; }
    // The walkable point nearest to `p` (p itself when walkable).
    Vec2 ClampToWalkable(Vec2 p) const;

    const std::uint8_t* Cells() const { return _walkable.data(); }
    // Per cell, bit d set when a step in direction d (counter-clockwise from +x, diagonals odd)
    // lands on a walkable cell; a diagonal also needs both straight cells beside it walkable.
    const std::uint8_t* Steps() const { return _steps.data(); }

  private:
    NavAreaDesc _desc;
    int _width = 0;
    int _height = 0;
    float _cellSize = 0.5f;
    float _inverseCell = 2.0f;
    Vec2 _origin{0.0f};
    std::vector<std::uint8_t> _walkable;
    std::vector<std::uint8_t> _steps;
    std::vector<int> _nearest;
};

}  // namespace engine
