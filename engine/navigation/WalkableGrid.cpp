/*
 * Turns a level description into a grid of walkable cells, then derives two tables from it: the
 * steps open from each cell and a nearby walkable cell for each cell. Build runs its passes in a
 * fixed order, because each one reads or overwrites what the earlier ones left. The lookups at the
 * end only read these tables. Cells are numbered row by row as z * width + x, and the y of a Vec2
 * holds world z.
 */
#include "engine/navigation/WalkableGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Trigonometry.h"

namespace engine {

namespace {

// Cells wider than this many cells per side are refused: a level of 2 km at 0.5 m.
constexpr int kMaxSide = 4096;

// A footprint grown (or shrunk, for ground) by a margin, tested at cell centres.
struct Footprint {
    Footprint(const NavObstacle& o, float margin) : center(o.center) {
        circle = o.shape == NavObstacle::Shape::Circle;
        float yaw = o.yawDegrees * math::kDeg2Rad;
        // A turn by yaw about the vertical axis takes local x to (cos, -sin) on (x, z).
        axisX = Vec2(math::Cos(yaw), -math::Sin(yaw));
        // Perpendicular to axisX: a yaw of 90 degrees gives axisX (0, -1) and axisZ (1, 0).
        axisZ = Vec2(-axisX.y, axisX.x);
        half = circle ? Vec2(std::abs(o.halfSize.x) + margin) : glm::abs(o.halfSize) + Vec2(margin);
        // A box uses its half diagonal, so the square scanned around the centre covers it at any
        // yaw: half sizes 3 and 4 reach 5.
        reach = circle ? half.x : glm::length(half);
    }
    bool Contains(Vec2 p) const {
        Vec2 d = p - center;
        // Shrinking can turn a half size negative: 0.3 less 0.4 is -0.1. Squaring that in the
        // circle test would let points in again.
        if (half.x < 0.0f || half.y < 0.0f) return false;
        if (circle) return glm::dot(d, d) <= half.x * half.x;
        return std::abs(glm::dot(d, axisX)) <= half.x && std::abs(glm::dot(d, axisZ)) <= half.y;
    }
    Vec2 center, axisX, axisZ, half;
    float reach;
    bool circle;
};

}  // namespace

// A width of zero is what Empty tests; the description, origin and cell size stay as they were.
void WalkableGrid::Clear() {
    _width = _height = 0;
    _walkable.clear();
    _steps.clear();
    _nearest.clear();
}

void WalkableGrid::Build(const NavAreaDesc& desc) {
    Clear();
    _desc = desc;
    // Tiny, zero or negative sizes fall back to 0.5, which keeps the inverse finite.
    _cellSize = desc.cellSize > 0.01f ? desc.cellSize : 0.5f;
    _inverseCell = 1.0f / _cellSize;
    _origin = glm::min(desc.min, desc.max);
    Vec2 size = glm::abs(desc.max - desc.min);
    // A partly covered cell counts, so 10.2 at 0.5 gives 21 columns; the small subtraction stops
    // rounding error from adding one more.
    int width = static_cast<int>(std::ceil(size.x * _inverseCell - 1e-4f));
    int height = static_cast<int>(std::ceil(size.y * _inverseCell - 1e-4f));
    if (width <= 0 || height <= 0) return;
    _width = std::min(width, kMaxSide);
    _height = std::min(height, kMaxSide);
    const float r = std::max(desc.agentRadius, 0.0f);

    // Cells covering this footprint (its bounding square), each set to `value` where it holds.
    auto paint = [&](const Footprint& f, std::uint8_t value) {
        auto column = [&](float x) {
            return static_cast<int>(std::floor((x - _origin.x) * _inverseCell));
        };
        auto row = [&](float z) {
            return static_cast<int>(std::floor((z - _origin.y) * _inverseCell));
        };
        // A footprint wholly outside the grid leaves the first index above the last, so nothing is
        // painted.
        int x0 = std::max(0, column(f.center.x - f.reach)),
            x1 = std::min(_width - 1, column(f.center.x + f.reach));
        int z0 = std::max(0, row(f.center.y - f.reach)),
            z1 = std::min(_height - 1, row(f.center.y + f.reach));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                if (f.Contains(CellCenter(z * _width + x))) _walkable[z * _width + x] = value;
    };

    // Ground first (all of the bounds when no pieces are given), kept the radius from its edges.
    _walkable.assign(static_cast<std::size_t>(_width) * _height, desc.ground.empty() ? 1 : 0);
    for (const NavObstacle& g : desc.ground) paint(Footprint(g, -r), 1);
    // Bounds: a cell centre keeps the radius from the edge of the level.
    Vec2 lo = _origin + Vec2(r), hi = _origin + size - Vec2(r);
    for (int z = 0; z < _height; ++z) {
        for (int x = 0; x < _width; ++x) {
            Vec2 c = CellCenter(z * _width + x);
            // With the origin at 0, a radius of 0.4 and cells of 0.5, the centre at 0.25 is
            // blocked and the one at 0.75 stays.
            if (c.x < lo.x || c.x > hi.x || c.y < lo.y || c.y > hi.y) _walkable[z * _width + x] = 0;
        }
    }
    // Painted last, so an obstacle wins over any ground beneath it.
    for (const NavObstacle& o : desc.obstacles) paint(Footprint(o, r), 0);

    _steps.assign(_walkable.size(), 0);
    auto free = [&](int x, int z) {
        return x >= 0 && z >= 0 && x < _width && z < _height && _walkable[z * _width + x];
    };
    constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    constexpr int kDz[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    for (int z = 0; z < _height; ++z) {
        for (int x = 0; x < _width; ++x) {
            if (!_walkable[z * _width + x]) continue;
            std::uint8_t mask = 0;
            for (int d = 0; d < 8; ++d) {
                int nx = x + kDx[d], nz = z + kDz[d];
                // Odd directions are diagonals: going from (3, 3) to (4, 4) also needs (4, 3) and
                // (3, 4), so no step cuts a corner.
                bool ok = free(nx, nz) && (!(d & 1) || (free(nx, z) && free(x, nz)));
                if (ok) mask |= static_cast<std::uint8_t>(1u << d);
            }
            _steps[z * _width + x] = mask;
        }
    }

    // Nearest walkable cell of every cell: two sweeps that carry each neighbour's nearest
    // source along and keep the closer one.
    _nearest.assign(_walkable.size(), -1);
    // Walkable cells start as their own source at distance zero, which no other source can beat.
    for (std::size_t i = 0; i < _walkable.size(); ++i)
        if (_walkable[i]) _nearest[i] = static_cast<int>(i);
    auto dist2 = [this](int a, int b) {
        int ax = a % _width, az = a / _width, bx = b % _width, bz = b / _width;
        // In whole cells; with sides capped at 4096 the sum stays near 33.5 million, well within
        // an int.
        return (ax - bx) * (ax - bx) + (az - bz) * (az - bz);
    };
    auto consider = [&](int cell, int nx, int nz) {
        if (nx < 0 || nz < 0 || nx >= _width || nz >= _height) return;
        int source = _nearest[nz * _width + nx];
        if (source < 0) return;
        int& mine = _nearest[cell];
        if (mine < 0 || dist2(cell, source) < dist2(cell, mine)) mine = source;
    };
    // Downward sweep: sources come from the row before and from the left, then the reverse loop
    // brings those from the right.
    for (int z = 0; z < _height; ++z) {
        for (int x = 0; x < _width; ++x) {
            int c = z * _width + x;
            consider(c, x - 1, z);
            consider(c, x - 1, z - 1);
            consider(c, x, z - 1);
            consider(c, x + 1, z - 1);
        }
        for (int x = _width - 1; x >= 0; --x) consider(z * _width + x, x + 1, z);
    }
    // Upward sweep, for cells whose sources lie at higher z. Afterwards -1 remains only if nothing
    // is walkable.
    for (int z = _height - 1; z >= 0; --z) {
        for (int x = _width - 1; x >= 0; --x) {
            int c = z * _width + x;
            consider(c, x + 1, z);
            consider(c, x + 1, z + 1);
            consider(c, x, z + 1);
            consider(c, x - 1, z + 1);
        }
        for (int x = 0; x < _width; ++x) consider(z * _width + x, x - 1, z);
    }
}

int WalkableGrid::ClampedCellAt(float x, float z) const {
    // An empty grid would hand std::clamp an upper bound of -1, below its lower one.
    if (Empty()) return -1;
    int cx =
        std::clamp(static_cast<int>(std::floor((x - _origin.x) * _inverseCell)), 0, _width - 1);
    int cz =
        std::clamp(static_cast<int>(std::floor((z - _origin.y) * _inverseCell)), 0, _height - 1);
    return cz * _width + cx;
}

// Needs a grid that is not empty, since it divides by the width. With width 10, cell 23 is column
// 3, row 2.
Vec2 WalkableGrid::CellCenter(int cell) const {
    return _origin + Vec2((cell % _width) + 0.5f, (cell / _width) + 0.5f) * _cellSize;
}

Vec2 WalkableGrid::ClampToWalkable(Vec2 p) const {
    if (Empty() || IsWalkableAt(p.x, p.y)) return p;
    int target = NearestWalkable(ClampedCellAt(p.x, p.y));
    if (target < 0) return p;
    Vec2 lo = _origin + Vec2(target % _width, target / _width) * _cellSize;
    // Keeps the result off the cell's edges, where rounding could place it in a neighbouring,
    // blocked cell.
    float inset = _cellSize * 0.01f;
    return glm::clamp(p, lo + Vec2(inset), lo + Vec2(_cellSize - inset));
}

}  // namespace engine
