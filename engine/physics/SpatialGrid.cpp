#include "engine/physics/SpatialGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Beyond this many cells the cells grow instead: a level spread far apart stays cheap.
constexpr std::int64_t kMaxCells = 1 << 18;
}  // namespace

SpatialGrid::SpatialGrid(float cellSize, int maxCellsPerItem)
    : _baseCell(cellSize > 0.0f ? cellSize : 1.0f),
      _cell(_baseCell),
      _maxCellsPerItem(std::max(1, maxCellsPerItem)) {}

SpatialGrid::Range SpatialGrid::RangeOf(const GridBox& b) const {
    auto cx = [&](float v) {
        float f = std::floor((v - _originX) * _inverseCell);
        return static_cast<std::int32_t>(std::clamp(f, 0.0f, static_cast<float>(_columns - 1)));
    };
    auto cz = [&](float v) {
        float f = std::floor((v - _originZ) * _inverseCell);
        return static_cast<std::int32_t>(std::clamp(f, 0.0f, static_cast<float>(_rows - 1)));
    };
    return {cx(b.minX), cz(b.minZ), cx(b.maxX), cz(b.maxZ)};
}

std::uint32_t SpatialGrid::NextStamp() const {
    if (++_stamp == 0) {
        std::fill(_stamps.begin(), _stamps.end(), 0u);
        _stamp = 1;
    }
    return _stamp;
}

void SpatialGrid::Build(std::span<const GridBox> boxes) {
    std::size_t n = boxes.size();
    _boxes.assign(boxes.begin(), boxes.end());
    _ranges.resize(n);
    _isOversized.assign(n, 0);
    _stamps.assign(n, 0);
    _stamp = 0;
    _oversized.clear();

    // The grid spans the items' centres; boxes reaching past it are clamped to its edge cells,
    // which keeps every overlap inside a shared cell.
    float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        float x = (boxes[i].minX + boxes[i].maxX) * 0.5f;
        float z = (boxes[i].minZ + boxes[i].maxZ) * 0.5f;
        if (i == 0 || x < minX) minX = x;
        if (i == 0 || x > maxX) maxX = x;
        if (i == 0 || z < minZ) minZ = z;
        if (i == 0 || z > maxZ) maxZ = z;
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX)) minX = maxX = 0.0f;
    if (!std::isfinite(minZ) || !std::isfinite(maxZ)) minZ = maxZ = 0.0f;
    _cell = _baseCell;
    auto count = [&](float extent) {
        return static_cast<std::int64_t>(std::floor(extent / _cell)) + 1;
    };
    while (count(maxX - minX) * count(maxZ - minZ) > kMaxCells) _cell *= 2.0f;
    _inverseCell = 1.0f / _cell;
    _originX = minX;
    _originZ = minZ;
    _columns = static_cast<int>(count(maxX - minX));
    _rows = static_cast<int>(count(maxZ - minZ));

    std::size_t cells = static_cast<std::size_t>(_columns) * _rows;
    _cellStart.assign(cells + 1, 0u);
    std::size_t entries = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Range r = RangeOf(boxes[i]);
        _ranges[i] = r;
        std::int64_t covered =
            static_cast<std::int64_t>(r.x1 - r.x0 + 1) * static_cast<std::int64_t>(r.z1 - r.z0 + 1);
        if (covered > _maxCellsPerItem) {
            _isOversized[i] = 1;
            _oversized.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        for (int z = r.z0; z <= r.z1; ++z)
            for (int x = r.x0; x <= r.x1; ++x)
                ++_cellStart[static_cast<std::size_t>(z) * _columns + x + 1];
        entries += static_cast<std::size_t>(covered);
    }
    for (std::size_t c = 0; c < cells; ++c) _cellStart[c + 1] += _cellStart[c];
    _cellItems.resize(entries);
    // Fill from each cell's start; the running cursor is the next cell's start, so shift back.
    for (std::size_t i = 0; i < n; ++i) {
        if (_isOversized[i]) continue;
        const Range& r = _ranges[i];
        for (int z = r.z0; z <= r.z1; ++z)
            for (int x = r.x0; x <= r.x1; ++x)
                _cellItems[_cellStart[static_cast<std::size_t>(z) * _columns + x]++] =
                    static_cast<std::uint32_t>(i);
    }
    for (std::size_t c = cells; c > 0; --c) _cellStart[c] = _cellStart[c - 1];
    _cellStart[0] = 0;
}

}  // namespace engine
