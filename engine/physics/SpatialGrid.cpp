#include "engine/physics/SpatialGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Beyond this many cells the cells grow instead: a level spread far apart stays cheap.
constexpr std::int64_t kMaxCells = 1 << 18;
constexpr std::size_t kLanes = 4;

// Grown to what is kept from earlier steps first, so a step allocates only when it finds more
// pairs than any before it.
void Grow(std::vector<SpatialGrid::Pair>& out, std::size_t size) {
    std::size_t room = out.capacity();
    out.resize(size <= room ? room : std::max(size, room * 2));
}
}  // namespace

SpatialGrid::SpatialGrid(float cellSize)
    : _baseCell(cellSize > 0.0f ? cellSize : 1.0f), _cell(_baseCell) {}

namespace {
// Truncation is the floor here: anything below the origin (or NaN) is clamped before it.
// Selects rather than branches: an item's cell is found for every item of every step.
int Clamped(float f, float last) {
    f = f >= 0.0f ? f : 0.0f;
    return static_cast<int>(f < last ? f : last);
}
}  // namespace

int SpatialGrid::Column(float x) const {
    return Clamped((x - _originX) * _inverseCell, static_cast<float>(_columns - 1));
}

int SpatialGrid::Row(float z) const {
    return Clamped((z - _originZ) * _inverseCell, static_cast<float>(_rows - 1));
}

// Narrow items overlapping `box` have their centres within half a cell of it.
void SpatialGrid::CellsAround(const GridBox& box, int& x0, int& x1, int& z0, int& z1) const {
    float half = _cell * 0.5f;
    x0 = Column(box.minX - half);
    x1 = Column(box.maxX + half);
    z0 = Row(box.minZ - half);
    z1 = Row(box.maxZ + half);
}

SpatialGrid::Bounds SpatialGrid::Count(std::span<const GridBox> boxes,
                                       std::span<const std::uint32_t> tags) {
    std::size_t n = boxes.size();
    std::size_t cellCount = CellCount();
    _cellStart.assign(cellCount + 1, 0u);
    _cellTags.assign(cellCount, 0u);
    _cellOf.resize(n);
    // Locals, so the stores below need not be read back through this object.
    const float width = _baseCell;
    const bool tagged = !tags.empty();
    const float originX = _originX, originZ = _originZ, inverse = _inverseCell;
    const float lastColumn = static_cast<float>(_columns - 1);
    const float lastRow = static_cast<float>(_rows - 1);
    const std::uint32_t stride = static_cast<std::uint32_t>(_columns + 2);
    std::uint32_t* count = _cellStart.data();
    std::uint32_t* cellTags = _cellTags.data();
    std::uint32_t* cellOf = _cellOf.data();
    constexpr float kFar = std::numeric_limits<float>::infinity();
    Bounds bounds{kFar, kFar, -kFar, -kFar, 0};
    for (std::size_t i = 0; i < n; ++i) {
        const GridBox& b = boxes[i];
        if (!(b.maxX - b.minX <= width && b.maxZ - b.minZ <= width)) {
            cellOf[i] = UINT32_MAX;
            ++bounds.wide;
            continue;
        }
        float cx = (b.minX + b.maxX) * 0.5f, cz = (b.minZ + b.maxZ) * 0.5f;
        bounds.minX = std::min(bounds.minX, cx);
        bounds.maxX = std::max(bounds.maxX, cx);
        bounds.minZ = std::min(bounds.minZ, cz);
        bounds.maxZ = std::max(bounds.maxZ, cz);
        auto x = static_cast<std::uint32_t>(Clamped((cx - originX) * inverse, lastColumn));
        auto z = static_cast<std::uint32_t>(Clamped((cz - originZ) * inverse, lastRow));
        std::uint32_t cell = z * stride + x + 1;
        cellOf[i] = cell;
        cellTags[cell] |= tagged ? tags[i] : ~0u;
        ++count[cell];
    }
    return bounds;
}

void SpatialGrid::Build(std::span<const GridBox> boxes, std::span<const std::uint32_t> tags) {
    std::size_t n = boxes.size();
    // Counted into the cells of the latest build first: most steps they still serve.
    Bounds b = Count(boxes, tags);
    float minX = b.minX, minZ = b.minZ, maxX = b.maxX, maxZ = b.maxZ;
    if (!std::isfinite(maxX - minX) || !std::isfinite(maxZ - minZ)) minX = maxX = minZ = maxZ = 0;
    // The grid spans the centres of the narrow items, from a whole cell below the lowest;
    // clamping to the edge cells keeps neighbours neighbours for anything beyond.
    float cell = _baseCell, originX = 0.0f, originZ = 0.0f;
    std::int64_t columns = 0, rows = 0;
    auto lay = [&] {
        originX = std::floor(minX / cell) * cell;
        originZ = std::floor(minZ / cell) * cell;
        columns = static_cast<std::int64_t>(std::floor((maxX - originX) / cell)) + 1;
        rows = static_cast<std::int64_t>(std::floor((maxZ - originZ) / cell)) + 1;
    };
    lay();
    // Growing the cells keeps narrow items narrow, so the same items stay in the grid.
    while (columns * rows > kMaxCells) {
        cell *= 2.0f;
        lay();
    }
    // The latest layout still serves while it covers every centre and is at most two cells
    // wider each way than needed: a crowd jittering about a cell's edge costs no recount.
    bool keep = cell == _cell && _originX <= minX && _originZ <= minZ &&
                maxX < _originX + static_cast<float>(_columns) * cell &&
                maxZ < _originZ + static_cast<float>(_rows) * cell && _columns <= columns + 2 &&
                _rows <= rows + 2;
    if (!keep) {
        _cell = cell;
        _inverseCell = 1.0f / cell;
        _originX = originX;
        _originZ = originZ;
        _columns = static_cast<int>(columns);
        _rows = static_cast<int>(rows);
        Count(boxes, tags);
    }
    std::size_t cellCount = CellCount();
    _order.resize(n);
    _cellAt.resize(n);
    std::uint32_t wide = b.wide;
    const bool tagged = !tags.empty();
    _narrow = static_cast<std::uint32_t>(n) - wide;
    // Each cell's end; filling from the last item back leaves each cell's start behind and
    // keeps item order inside the cell. The sum runs in a register: through memory each step
    // would wait for the store before it.
    std::uint32_t sum = 0;
    for (std::size_t c = 0; c < cellCount; ++c) {
        sum += _cellStart[c];
        _cellStart[c] = sum;
    }
    _cellStart[cellCount] = _narrow;
    std::uint32_t nextWide = static_cast<std::uint32_t>(n);
    for (std::size_t i = n; i-- > 0;) {
        std::uint32_t cell = _cellOf[i];
        std::uint32_t at = cell == UINT32_MAX ? --nextWide : --_cellStart[cell];
        _order[at] = static_cast<std::uint32_t>(i);
        _cellAt[at] = cell;
    }
    std::stable_sort(_order.begin() + _narrow, _order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return boxes[a].minX < boxes[b].minX;
    });

    // Lane groups read up to three places past the end: pad with boxes that meet nothing.
    constexpr float kFar = std::numeric_limits<float>::infinity();
    for (auto* v : {&_minX, &_minZ, &_maxX, &_maxZ}) v->resize(n + kLanes);
    _tags.resize(n + kLanes);
    for (std::size_t p = n; p < n + kLanes; ++p) {
        _minX[p] = _minZ[p] = kFar;
        _maxX[p] = _maxZ[p] = -kFar;
        _tags[p] = 0;
    }
    _wideWidth = 0.0f;
    for (std::size_t p = 0; p < n; ++p) {
        std::uint32_t i = _order[p];
        const GridBox& b = boxes[i];
        _minX[p] = b.minX;
        _minZ[p] = b.minZ;
        _maxX[p] = b.maxX;
        _maxZ[p] = b.maxZ;
        _tags[p] = tagged ? tags[i] : ~0u;
        if (p >= _narrow) _wideWidth = std::max(_wideWidth, b.maxX - b.minX);
    }
}

void SpatialGrid::Pairs(std::vector<Pair>& out) const {
    std::size_t k = 0;
    const float *minX = _minX.data(), *maxX = _maxX.data();
    const float *minZ = _minZ.data(), *maxZ = _maxZ.data();
    const std::uint32_t *start = _cellStart.data(), *cellAt = _cellAt.data();
    const std::uint32_t stride = static_cast<std::uint32_t>(_columns + 2);
    for (std::uint32_t p = 0; p < _narrow; ++p) {
        // The rest of its row pair (own cell and the next) and the next row's three touching
        // cells follow one another in memory; the empty border cells need no edge tests.
        std::uint32_t cell = cellAt[p];
        std::uint32_t q0 = p + 1, end0 = start[cell + 2];
        std::uint32_t q1 = start[cell + stride - 1], end1 = start[cell + stride + 2];
        // Both runs, each rounded up to whole groups and at least one.
        std::size_t most = (end0 - p + kLanes) + (end1 - q1 + 2 * kLanes);
        if (k + most > out.size()) Grow(out, k + most);
        Pair* w = out.data();
        const Lanes x0 = Splat(minX[p]), x1 = Splat(maxX[p]);
        const Lanes z0 = Splat(minZ[p]), z1 = Splat(maxZ[p]);
        // A narrow item's candidates are a short run of its own row and one of the next: every
        // lane of a group is written and the count moves by its hit bit, so no branch waits on
        // the outcome of an overlap test.
        auto hits = [&](std::uint32_t q, std::uint32_t end) {
            Mask hit = (x0 <= Load(&maxX[q])) & (Load(&minX[q]) <= x1) & (z0 <= Load(&maxZ[q])) &
                       (Load(&minZ[q]) <= z1);
            return LaneBits(hit, end > q ? end - q : 0u);
        };
        auto emit = [&](std::uint32_t q, unsigned bits) {
            w[k] = {p, q};
            k += bits & 1u;
            w[k] = {p, q + 1};
            k += (bits >> 1) & 1u;
            w[k] = {p, q + 2};
            k += (bits >> 2) & 1u;
            w[k] = {p, q + 3};
            k += bits >> 3;
        };
        if (end0 - q0 <= kLanes && end1 - q1 <= kLanes) {
            // Mostly: one group each, both tested before either is written.
            unsigned bits0 = hits(q0, end0), bits1 = hits(q1, end1);
            emit(q0, bits0);
            emit(q1, bits1);
            continue;
        }
        for (std::uint32_t q = q0; q < end0; q += kLanes) emit(q, hits(q, end0));
        for (std::uint32_t q = q1; q < end1; q += kLanes) emit(q, hits(q, end1));
    }
    auto add = [&](std::uint32_t p, std::uint32_t q) {
        if (k == out.size()) Grow(out, k + 1);
        out[k++] = {p, q};
    };
    std::uint32_t total = static_cast<std::uint32_t>(_order.size());
    for (std::uint32_t p = _narrow; p < total; ++p) {
        GridBox box = BoxAt(p);
        // Wide against wide: a sweep along x.
        for (std::uint32_t q = p + 1; q < total && _minX[q] <= box.maxX; ++q)
            if (Overlaps(box, q)) add(p, q);
        int x0, x1, z0, z1;
        CellsAround(box, x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z) {
            std::size_t row = RowStart(z);
            for (std::uint32_t q = _cellStart[row + x0]; q < _cellStart[row + x1 + 1]; ++q)
                if (Overlaps(box, q)) add(p, q);
        }
    }
    out.resize(k);
}

}  // namespace engine
