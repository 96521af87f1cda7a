#pragma once
// A uniform grid over the ground plane (x, z) that keeps pair searches and region queries local.
// Items are boxes on that plane; navigation may build one of its own for its agents.

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct GridBox {
    float minX, minZ, maxX, maxZ;
};

class SpatialGrid {
  public:
    // Items covering more than `maxCellsPerItem` cells are kept aside and tested one by one.
    explicit SpatialGrid(float cellSize = 1.0f, int maxCellsPerItem = 64);

    // Sorts the items into cells by counting; order inside a cell follows item order.
    void Build(std::span<const GridBox> boxes);

    std::size_t Count() const { return _boxes.size(); }
    float CellSize() const { return _cell; }
    int Columns() const { return _columns; }
    int Rows() const { return _rows; }
    const GridBox& Box(std::uint32_t item) const { return _boxes[item]; }

    // Calls visit(i, j) once for every two items whose boxes overlap, in a fixed order.
    template <class F>
    void ForEachPair(F&& visit) const;
    // Calls visit(i) once for every item whose box overlaps `box`, in cell order.
    template <class F>
    void Query(const GridBox& box, F&& visit) const;

  private:
    struct Range {
        std::int32_t x0, z0, x1, z1;
    };
    static bool Overlaps(const GridBox& a, const GridBox& b) {
        return a.minX <= b.maxX && b.minX <= a.maxX && a.minZ <= b.maxZ && b.minZ <= a.maxZ;
    }
    Range RangeOf(const GridBox& b) const;
    std::uint32_t NextStamp() const;

    float _baseCell;
    float _cell;
    float _inverseCell = 1.0f;
    int _maxCellsPerItem;
    float _originX = 0.0f, _originZ = 0.0f;
    int _columns = 0, _rows = 0;
    std::vector<GridBox> _boxes;
    std::vector<Range> _ranges;
    std::vector<std::uint32_t> _cellStart;
    std::vector<std::uint32_t> _cellItems;
    std::vector<std::uint32_t> _oversized;
    std::vector<std::uint8_t> _isOversized;
    mutable std::vector<std::uint32_t> _stamps;
    mutable std::uint32_t _stamp = 0;
};

template <class F>
void SpatialGrid::ForEachPair(F&& visit) const {
    for (int z = 0; z < _rows; ++z) {
        for (int x = 0; x < _columns; ++x) {
            std::size_t cell = static_cast<std::size_t>(z) * _columns + x;
            std::uint32_t begin = _cellStart[cell], end = _cellStart[cell + 1];
            for (std::uint32_t p = begin; p < end; ++p) {
                std::uint32_t i = _cellItems[p];
                const Range& ri = _ranges[i];
                const GridBox& bi = _boxes[i];
                for (std::uint32_t q = p + 1; q < end; ++q) {
                    std::uint32_t j = _cellItems[q];
                    const Range& rj = _ranges[j];
                    // Two items sharing several cells meet only in the first cell they share.
                    if ((ri.x0 > rj.x0 ? ri.x0 : rj.x0) != x) continue;
                    if ((ri.z0 > rj.z0 ? ri.z0 : rj.z0) != z) continue;
                    if (!Overlaps(bi, _boxes[j])) continue;
                    visit(i, j);
                }
            }
        }
    }
    for (std::size_t k = 0; k < _oversized.size(); ++k) {
        std::uint32_t o = _oversized[k];
        Query(_boxes[o], [&](std::uint32_t j) {
            // Two oversized items meet once, from the earlier one.
            if (_isOversized[j] && j <= o) return;
            if (j != o) visit(o, j);
        });
    }
}

template <class F>
void SpatialGrid::Query(const GridBox& box, F&& visit) const {
    if (_boxes.empty()) return;
    std::uint32_t stamp = NextStamp();
    Range r = RangeOf(box);
    for (int z = r.z0; z <= r.z1; ++z) {
        const std::uint32_t* row = &_cellStart[static_cast<std::size_t>(z) * _columns];
        for (int x = r.x0; x <= r.x1; ++x) {
            for (std::uint32_t p = row[x]; p < row[x + 1]; ++p) {
                std::uint32_t i = _cellItems[p];
                if (_stamps[i] == stamp) continue;
                _stamps[i] = stamp;
                if (Overlaps(box, _boxes[i])) visit(i);
            }
        }
    }
    for (std::uint32_t o : _oversized)
        if (Overlaps(box, _boxes[o])) visit(o);
}

}  // namespace engine
