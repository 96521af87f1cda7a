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

namespace {

// A cell's cost and way back in one word, cost << 3 | direction, so one load and one store
// relax a neighbour. An unreached cell holds all ones.
constexpr std::uint32_t kWayBits = 3;
constexpr std::uint32_t kWayMask = (1u << kWayBits) - 1;

// Offers `next` the word `offer`; it takes it only when the cost is strictly lower (the first way
// to reach a cost stays), and then lands in `bucket`. A blocked step offers the cell itself,
// which never takes it, so there are no branches.
inline void Relax(std::uint32_t* key, int next, std::uint32_t offer, int* bucket, int& size) {
    const std::uint32_t old = key[next];
    const bool better = offer < (old & ~kWayMask);
    key[next] = better ? offer : old;
    bucket[size] = next;
    size += better;
}

// How clear the line from (x, z) to the goal is: the crossed cells one ring nearer, blended by
// where the line passes between them. `along` is the offset on the line's longer axis, `across`
// on the other (0 up to `along`); the nearer cells start at `nearer` and go `stepAcross` apart.
inline float SightAlong(const float* sight, int along, int across, int stepAcross, int nearer) {
    const float t = static_cast<float>(across) * (along - 1) / along;
    const int a = static_cast<int>(t);
    const float f = t - a;
    float v = sight[nearer + stepAcross * a];
    if (f > 0.0f) v = v * (1.0f - f) + sight[nearer + stepAcross * (a + 1)] * f;
    return v;
}

}  // namespace

void FlowFieldBuilder::Build(const WalkableGrid& grid, int goalCell,
                             std::vector<std::uint8_t>& out) {
    const int w = grid.Width(), h = grid.Height();
    const std::size_t n = static_cast<std::size_t>(w) * h;
    const std::uint8_t* walk = grid.Cells();
    out.assign(n, 0);
    if (goalCell < 0 || !walk[goalCell]) return;

    _key.assign(n, kUnreached);
    std::uint32_t* key = _key.data();
    // Each bucket holds one cost value at a time, and a cell at most once per cost value, so
    // a bucket never holds more than every cell.
    _buckets.resize(kBucketRing * n);
    int size[kBucketRing] = {};
    int* bucketOf[kBucketRing];
    for (int b = 0; b < kBucketRing; ++b) bucketOf[b] = _buckets.data() + b * n;
    const std::uint8_t* steps = grid.Steps();
    int offset[8];
    for (int d = 0; d < 8; ++d) offset[d] = kDz[d] * w + kDx[d];

    key[goalCell] = 0;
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
        const std::uint32_t cs = (current + kStraight) << kWayBits;
        const std::uint32_t cd = (current + kDiagonal) << kWayBits;
        for (int k = 0, count = size[b]; k < count; ++k) {
            const int cell = bucket[k];
            if ((key[cell] >> kWayBits) != current) continue;
            const unsigned mask = steps[cell];
            // The way back is the opposite direction.
            auto to = [&](int d) { return (mask >> d) & 1u ? cell + offset[d] : cell; };
            Relax(key, to(0), cs | 4, straight, ns);
            Relax(key, to(1), cd | 5, diagonal, nd);
            Relax(key, to(2), cs | 6, straight, ns);
            Relax(key, to(3), cd | 7, diagonal, nd);
            Relax(key, to(4), cs | 0, straight, ns);
            Relax(key, to(5), cd | 1, diagonal, nd);
            Relax(key, to(6), cs | 2, straight, ns);
            Relax(key, to(7), cd | 3, diagonal, nd);
        }
        pending +=
            static_cast<std::size_t>(ns - size[bs]) + static_cast<std::size_t>(nd - size[bd]);
        pending -= static_cast<std::size_t>(size[b]);
        size[bs] = ns, size[bd] = nd;
        size[b] = 0;
    }

    // Sight: a cell sees the goal when it is walkable and the cells its line to the goal crosses
    // one ring nearer do. Ring by ring outwards, each side of a ring in one run: along the top
    // and bottom rows the line's longer axis is z (but at the corners, where it is x), along the
    // left and right columns x.
    _sight.assign(n, 0.0f);
    float* sight = _sight.data();
    const int gx = goalCell % w, gz = goalCell / w;
    sight[goalCell] = 1.0f;
    const int maxRing = std::max(std::max(gx, w - 1 - gx), std::max(gz, h - 1 - gz));
    for (int r = 1; r <= maxRing; ++r) {
        const int x0 = std::max(gx - r, 0), x1 = std::min(gx + r, w - 1);
        for (int sz = -1; sz <= 1; sz += 2) {
            const int z = gz + sz * r;
            if (z < 0 || z >= h) continue;
            const int row = z * w, nearerRow = (z - sz) * w;
            for (int x = x0; x <= x1; ++x) {
                if (!walk[row + x]) continue;
                const int ax = std::abs(x - gx), sx = x < gx ? -1 : 1;
                sight[row + x] = ax == r ? SightAlong(sight, r, r, sz * w, gz * w + x - sx)
                                         : SightAlong(sight, r, ax, sx, nearerRow + gx);
            }
        }
        const int z0 = std::max(gz - r + 1, 0), z1 = std::min(gz + r - 1, h - 1);
        for (int sx = -1; sx <= 1; sx += 2) {
            const int x = gx + sx * r;
            if (x < 0 || x >= w) continue;
            for (int z = z0; z <= z1; ++z) {
                if (!walk[z * w + x]) continue;
                const int sz = z < gz ? -1 : 1;
                sight[z * w + x] = SightAlong(sight, r, std::abs(z - gz), sz * w, gz * w + x - sx);
            }
        }
    }

    // Each reached cell points the way its cheapest path came.
    for (std::size_t cell = 0; cell < n; ++cell) {
        if (key[cell] == kUnreached) continue;
        std::uint8_t byte = flow::kReachable | static_cast<std::uint8_t>(key[cell] & kWayMask);
        if (sight[cell] >= kSightThreshold) byte |= flow::kInSight;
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
