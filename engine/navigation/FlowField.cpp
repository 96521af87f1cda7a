#include "engine/navigation/FlowField.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/navigation/WalkableGrid.h"

namespace engine {

namespace flow {
const Vec2 kDirections[8] = {
    {1.0f, 0.0f},  {0.70710678f, 0.70710678f},   {0.0f, 1.0f},  {-0.70710678f, 0.70710678f},
    {-1.0f, 0.0f}, {-0.70710678f, -0.70710678f}, {0.0f, -1.0f}, {0.70710678f, -0.70710678f},
};
}  // namespace flow

namespace {

constexpr std::uint32_t kUnreached = std::numeric_limits<std::uint32_t>::max();
// Straight and diagonal step costs in the ratio 5 : 7 (close to 1 : sqrt 2), so one bucket per
// cost value and a ring of eight buckets suffice.
constexpr std::uint32_t kStraight = 5;
constexpr std::uint32_t kDiagonal = 7;
constexpr int kBucketRing = 8;
// How much of a cell's sight line must be clear for agents there to steer straight at the goal.
constexpr float kSightThreshold = 0.75f;

constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDz[8] = {0, 1, 1, 1, 0, -1, -1, -1};

}  // namespace

void FlowFieldBuilder::Build(const WalkableGrid& grid, int goalCell,
                             std::vector<std::uint8_t>& out) {
    const int w = grid.Width(), h = grid.Height();
    const std::size_t n = static_cast<std::size_t>(w) * h;
    const std::uint8_t* walk = grid.Cells();
    out.assign(n, 0);
    if (goalCell < 0 || !walk[goalCell]) return;

    _cost.assign(n, kUnreached);
    _parent.assign(n, 0);
    // Each bucket holds one cost value at a time, and a cell at most once per cost value, so
    // a bucket never holds more than every cell.
    _buckets.resize(kBucketRing * n);
    int size[kBucketRing] = {};
    int* bucketOf[kBucketRing];
    for (int b = 0; b < kBucketRing; ++b) bucketOf[b] = _buckets.data() + b * n;
    const std::uint8_t* steps = grid.Steps();
    int offset[8];
    for (int d = 0; d < 8; ++d) offset[d] = kDz[d] * w + kDx[d];

    _cost[goalCell] = 0;
    bucketOf[0][size[0]++] = goalCell;
    std::size_t pending = 1;
    for (std::uint32_t current = 0; pending > 0; ++current) {
        const int b = static_cast<int>(current % kBucketRing);
        const int* bucket = bucketOf[b];
        // Straight steps land in one later bucket, diagonal ones in another; this one stays
        // as it is while it is walked.
        const int bs = static_cast<int>((current + kStraight) % kBucketRing);
        const int bd = static_cast<int>((current + kDiagonal) % kBucketRing);
        int* straight = bucketOf[bs];
        int* diagonal = bucketOf[bd];
        int ns = size[bs], nd = size[bd];
        const std::uint32_t cs = current + kStraight, cd = current + kDiagonal;
        for (int k = 0, count = size[b]; k < count; ++k) {
            const int cell = bucket[k];
            if (_cost[cell] != current) continue;
            const unsigned mask = steps[cell];
            // All eight directions without branches: a blocked one looks at the cell itself,
            // which never improves.
            for (int d = 0; d < 8; ++d) {
                const bool open = (mask >> d) & 1u;
                const int next = open ? cell + offset[d] : cell;
                const std::uint32_t c = (d & 1) ? cd : cs;
                const std::uint32_t old = _cost[next];
                const bool better = c < old;
                _cost[next] = better ? c : old;
                // The way back is the opposite direction.
                _parent[next] = better ? static_cast<std::uint8_t>((d + 4) & 7) : _parent[next];
                if (d & 1) {
                    diagonal[nd] = next;
                    nd += better;
                } else {
                    straight[ns] = next;
                    ns += better;
                }
            }
        }
        pending +=
            static_cast<std::size_t>(ns - size[bs]) + static_cast<std::size_t>(nd - size[bd]);
        pending -= static_cast<std::size_t>(size[b]);
        size[bs] = ns, size[bd] = nd;
        size[b] = 0;
    }

    // Sight: a cell sees the goal when it is walkable and the cells its line to the goal crosses
    // one ring nearer do; the two crossed cells are blended by where the line passes between them.
    _sight.assign(n, 0.0f);
    const int gx = goalCell % w, gz = goalCell / w;
    _sight[goalCell] = 1.0f;
    int maxRing = std::max(std::max(gx, w - 1 - gx), std::max(gz, h - 1 - gz));
    auto see = [&](int x, int z) {
        int cell = z * w + x;
        if (!walk[cell]) return;
        int dx = x - gx, dz = z - gz;
        int ax = std::abs(dx), az = std::abs(dz);
        int sx = dx < 0 ? -1 : 1, sz = dz < 0 ? -1 : 1;
        float v;
        if (ax >= az) {
            float t = static_cast<float>(az) * (ax - 1) / ax;
            int a = static_cast<int>(t);
            float f = t - a;
            int px = gx + sx * (ax - 1);
            v = _sight[(gz + sz * a) * w + px];
            if (f > 0.0f) v = v * (1.0f - f) + _sight[(gz + sz * (a + 1)) * w + px] * f;
        } else {
            float t = static_cast<float>(ax) * (az - 1) / az;
            int a = static_cast<int>(t);
            float f = t - a;
            int pz = gz + sz * (az - 1);
            v = _sight[pz * w + gx + sx * a];
            if (f > 0.0f) v = v * (1.0f - f) + _sight[pz * w + gx + sx * (a + 1)] * f;
        }
        _sight[cell] = v;
    };
    for (int r = 1; r <= maxRing; ++r) {
        int x0 = std::max(gx - r, 0), x1 = std::min(gx + r, w - 1);
        if (gz - r >= 0)
            for (int x = x0; x <= x1; ++x) see(x, gz - r);
        if (gz + r < h)
            for (int x = x0; x <= x1; ++x) see(x, gz + r);
        int z0 = std::max(gz - r + 1, 0), z1 = std::min(gz + r - 1, h - 1);
        if (gx - r >= 0)
            for (int z = z0; z <= z1; ++z) see(gx - r, z);
        if (gx + r < w)
            for (int z = z0; z <= z1; ++z) see(gx + r, z);
    }

    // Each reached cell points the way its cheapest path came.
    for (std::size_t cell = 0; cell < n; ++cell) {
        if (_cost[cell] == kUnreached) continue;
        std::uint8_t byte = flow::kReachable | _parent[cell];
        if (_sight[cell] >= kSightThreshold) byte |= flow::kInSight;
        out[cell] = byte;
    }
}

void FlowFieldCache::Reset(const WalkableGrid* grid) {
    _grid = grid;
    _entries.clear();
    _slotOfKey.clear();
}

int FlowFieldCache::Acquire(int key, int goalCell, std::uint64_t step, int& budget) {
    auto it = _slotOfKey.find(key);
    if (it != _slotOfKey.end()) {
        _entries[it->second].lastUsed = step;
        return it->second;
    }
    if (budget <= 0 || !_grid || _grid->Empty()) return -1;
    int slot;
    if (static_cast<int>(_entries.size()) < _capacity) {
        slot = static_cast<int>(_entries.size());
        _entries.emplace_back();
    } else {
        // The field unused for longest goes; one in use this very step stays.
        slot = -1;
        for (int i = 0; i < static_cast<int>(_entries.size()); ++i)
            if (_entries[i].lastUsed != step &&
                (slot < 0 || _entries[i].lastUsed < _entries[slot].lastUsed))
                slot = i;
        if (slot < 0) return -1;
        _slotOfKey.erase(_entries[slot].key);
    }
    --budget;
    ++_builds;
    Entry& e = _entries[slot];
    e.key = key;
    e.goalCell = goalCell;
    e.lastUsed = step;
    _builder.Build(*_grid, goalCell, e.cells);
    _slotOfKey[key] = slot;
    return slot;
}

}  // namespace engine
