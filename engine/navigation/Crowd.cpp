#include "engine/navigation/Crowd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/core/Trigonometry.h"
#include "engine/navigation/FlowField.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/navigation/WalkableGrid.h"

namespace engine {

namespace {

// Below this speed an agent keeps its facing.
constexpr float kTurnMinSpeed = 0.05f;
// Spatial hash rows are never lower than this, and their count stays near the agents'.
constexpr float kMinHashCell = 1.0f;
// Bins per cell along x: an agent looks only at the bins within its reach, not at whole cells,
// so fewer of the lanes it tests are out of reach.
constexpr int kBinsPerCell = 4;
// An arrived agent pushed this much further from its goal walks back.
constexpr float kArrivalSlack = 0.3f;
// Following an agent to the same goal, close the gap to it within this time.
constexpr float kQueueTime = 0.25f;
// A neighbour counts as ahead within this cosine of the direction walked.
constexpr float kAheadCosine = 0.7f;
constexpr float kFar = 1e18f;
// How many agents ahead steering fetches the grid and field bytes it will read.
constexpr std::size_t kCellsAhead = 8;
constexpr float kNoLimit = std::numeric_limits<float>::max();

// Moves from (x, z) by (dx, dz) without entering an unwalkable cell: the whole step, else along
// one axis, else not at all. Returns which parts of the step were kept.
struct Slide {
    bool x, z;
};
inline Slide MoveOnGrid(const WalkableGrid& grid, float& x, float& z, float dx, float dz) {
    if (grid.Empty() || grid.IsWalkableAt(x + dx, z + dz)) {
        x += dx, z += dz;
        return {true, true};
    }
    if (dx != 0.0f && grid.IsWalkableAt(x + dx, z)) {
        x += dx;
        return {true, false};
    }
    if (dz != 0.0f && grid.IsWalkableAt(x, z + dz)) {
        z += dz;
        return {false, true};
    }
    return {false, false};
}

inline void ClampLength(float& x, float& z, float maxLength) {
    float l2 = x * x + z * z;
    if (l2 > maxLength * maxLength) {
        float s = maxLength / std::sqrt(l2);
        x *= s, z *= s;
    }
}

// Four lanes through the compiler's vector extension: SSE on x86, NEON on ARM, SIMD128 in the
// browser.
using f4 = float __attribute__((vector_size(16)));
using i4 = int __attribute__((vector_size(16)));

inline f4 Load(const float* p) {
    f4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline i4 Load(const int* p) {
    i4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store(float* p, f4 v) {
    std::memcpy(p, &v, sizeof v);
}
inline void Store(int* p, i4 v) {
    std::memcpy(p, &v, sizeof v);
}
inline f4 Splat(float x) {
    return f4{x, x, x, x};
}
inline i4 Splat(int x) {
    return i4{x, x, x, x};
}
inline f4 Select(i4 mask, f4 a, f4 b) {
    return (f4)((mask & (i4)a) | (~mask & (i4)b));
}
inline f4 Keep(i4 mask, f4 a) {
    return (f4)(mask & (i4)a);
}
// The lane sums of four vectors at once.
inline f4 Sums(f4 a, f4 b, f4 c, f4 d) {
    // a0+a2 b0+b2 a1+a3 b1+b3, and likewise for c and d.
    f4 ab = __builtin_shufflevector(a, b, 0, 4, 1, 5) + __builtin_shufflevector(a, b, 2, 6, 3, 7);
    f4 cd = __builtin_shufflevector(c, d, 0, 4, 1, 5) + __builtin_shufflevector(c, d, 2, 6, 3, 7);
    return __builtin_shufflevector(ab, cd, 0, 1, 4, 5) +
           __builtin_shufflevector(ab, cd, 2, 3, 6, 7);
}
inline float Min(f4 v) {
    return std::min(std::min(v[0], v[1]), std::min(v[2], v[3]));
}
inline f4 Max(f4 a, f4 b) {
    return a > b ? a : b;
}
inline f4 Min(f4 a, f4 b) {
    return a < b ? a : b;
}
inline bool Any(i4 m) {
#if defined(__SSE__)
    return __builtin_ia32_movmskps((f4)m) != 0;
#else
    std::uint64_t half[2];
    std::memcpy(half, &m, sizeof half);
    return (half[0] | half[1]) != 0;
#endif
}
// 1 / sqrt(x) to about 2e-3 (a millimetre at touching distance), by the integer estimate and
// one Newton step.
inline f4 InverseSqrt(f4 x) {
    f4 y = (f4)(0x5f3759df - ((i4)x >> 1));
    return y * (1.5f - 0.5f * x * y * y);
}

}  // namespace

void NavCrowd::Push(NavAgent& agent, Transform& transform) {
    const Vec3 p = transform.Position();
    const Quat q = transform.Rotation();
    Vec3 f = q * math::kForward;
    Vec2 h(f.x, f.z);
    float len = glm::length(h);
    h = len > 1e-4f ? h / len : Vec2(0.0f, 1.0f);
    Member m;
    m.agent = &agent, m.transform = &transform;
    // Not seen yet (NaN): the first gather takes the transform's place (and checks it).
    m.px = p.x, m.py = p.y, m.pz = p.z;
    m.seenRotation = q;
    m.headX = h.x, m.headZ = h.y;
    m.goalX = p.x, m.goalZ = p.z;
    members.push_back(m);
    push.push_back({});
}

void NavCrowd::Remove(std::size_t i) {
    members[i] = members.back();
    members.pop_back();
    push[i] = push.back();
    push.pop_back();
}

void NavCrowd::Invalidate() {
    for (Member& m : members) {
        m.seenX = NAN;
        m.destCell = -2;
        m.fieldKey = m.fieldSlot = -1;
        m.arrivedAt = -1;
    }
}

void NavCrowd::Steer(const WalkableGrid& grid, const FlowFieldCache& fields,
                     const NavSettings& settings, float dt) {
    Member* const m = members.data();
    const std::size_t n = Size();
    const bool hasGrid = !grid.Empty();
    const float maxMove = hasGrid ? grid.CellSize() * 0.45f : kNoLimit;
    const float sepWeight = settings.separationWeight;
    const float asideWeight = settings.stepAsideWeight;
    for (std::size_t i = 0; i < n; ++i) {
        // The agents lie anywhere on the level: fetch the field and walkable bytes under an
        // agent some agents ahead.
        if (i + kCellsAhead < n && hasGrid) {
            const Member& ahead = m[i + kCellsAhead];
            const int cell = grid.CellAt(ahead.px, ahead.pz);
            if (cell >= 0) {
                __builtin_prefetch(grid.Cells() + cell);
                if (ahead.fieldSlot >= 0) __builtin_prefetch(fields.Field(ahead.fieldSlot) + cell);
            }
        }
        m[i].dirX = m[i].dirZ = 0.0f;
        if (m[i].mobile == 0.0f) {
            m[i].vx = m[i].vz = 0.0f;
            continue;
        }
        const float sp = m[i].speed;
        float desX = 0.0f, desZ = 0.0f;
        bool seeking = false;
        if (m[i].flags & kHasDestination) {
            float gx = m[i].goalX - m[i].px, gz = m[i].goalZ - m[i].pz;
            float dist = std::sqrt(gx * gx + gz * gz);
            float stop = m[i].stopDistance;
            m[i].goalDistance = dist;
            int& arrived = m[i].arrivedAt;
            if (arrived >= 0 &&
                (arrived != m[i].goalId || dist > m[i].arrivedDistance + kArrivalSlack))
                arrived = -1;
            if (arrived < 0 && (dist <= stop || push[i].touchesArrived)) {
                arrived = m[i].goalId;
                m[i].arrivedDistance = std::max(dist, stop);
            }
            if (arrived < 0 && dist > 1e-5f) {
                seeking = true;
                float ux = gx / dist, uz = gz / dist;
                int slot = m[i].fieldSlot;
                if (slot >= 0) {
                    int here = grid.CellAt(m[i].px, m[i].pz);
                    if (here >= 0 && here != m[i].goalCell) {
                        std::uint8_t b = fields.Field(slot)[here];
                        if ((b & flow::kReachable) && !(b & flow::kInSight)) {
                            Vec2 v = flow::kDirections[b & flow::kDirection];
                            ux = v.x, uz = v.y;
                        }
                    }
                }
                m[i].dirX = ux, m[i].dirZ = uz;
                // Brake so as to stop at the goal, and queue behind agents going there too.
                float braking = 2.0f * m[i].accel * (dist - stop);
                float want = braking < sp * sp ? std::sqrt(braking) : sp;
                want = std::min(want, push[i].queueSpeed);
                desX = ux * want, desZ = uz * want;
            }
        }
        float sx = push[i].sepX, sz = push[i].sepZ;
        if ((sx != 0.0f || sz != 0.0f) && m[i].arrivedAt < 0) {
            desX += sx * sp * sepWeight, desZ += sz * sp * sepWeight;
            if (seeking) {
                // Neighbours pushing straight back against the goal: step to the right, so two
                // agents meeting head-on pass each other instead of stalling.
                float s = std::sqrt(sx * sx + sz * sz);
                if (sx * m[i].dirX + sz * m[i].dirZ < -0.5f * s) {
                    float k = sp * asideWeight * std::min(1.0f, s);
                    desX += m[i].dirZ * k, desZ -= m[i].dirX * k;
                }
            }
        }
        ClampLength(desX, desZ, sp);
        float dvx = desX - m[i].vx, dvz = desZ - m[i].vz;
        ClampLength(dvx, dvz, m[i].accel * dt);
        float nvx = m[i].vx + dvx, nvz = m[i].vz + dvz;
        float mx = nvx * dt, mz = nvz * dt;
        ClampLength(mx, mz, maxMove);
        Slide kept = MoveOnGrid(grid, m[i].px, m[i].pz, mx, mz);
        m[i].vx = kept.x ? nvx : 0.0f;
        m[i].vz = kept.z ? nvz : 0.0f;
    }
}

void NavCrowd::SortIntoCells(float reach) {
    Member* const m = members.data();
    const std::size_t n = Size();
    float maxRadius = 0.0f;
    float minX = m[0].px, maxX = m[0].px, minZ = m[0].pz, maxZ = m[0].pz;
    for (std::size_t i = 0; i < n; ++i) {
        maxRadius = std::max(maxRadius, m[i].radius);
        minX = std::min(minX, m[i].px), maxX = std::max(maxX, m[i].px);
        minZ = std::min(minZ, m[i].pz), maxZ = std::max(maxZ, m[i].pz);
    }
    // Rows at least as high as the furthest reach between two agents, so an agent's own row and
    // the next hold all after it in sorted order it can touch.
    const float pairReach = 2.0f * maxRadius + reach;
    float cell = std::max(kMinHashCell, pairReach);
    const float maxCells = std::max(4096.0f, 4.0f * static_cast<float>(n));
    while (((maxX - minX) / cell + 1.0f) * ((maxZ - minZ) / cell + 1.0f) > maxCells) cell *= 2.0f;
    const float binInverse = kBinsPerCell / cell, inv = 1.0f / cell;
    const int w = static_cast<int>((maxX - minX) * binInverse) + 1;
    const int h = static_cast<int>((maxZ - minZ) * inv) + 1;
    hashWidth = w, hashHeight = h;
    hashMinX = minX, hashMinZ = minZ, hashBinInverse = binInverse, hashRowHeight = cell;
    hashReach = pairReach;

    cellOf.resize(n);
    rowOf.resize(n);
    cellStart.assign(static_cast<std::size_t>(w) * h + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        int bx = std::min(static_cast<int>((m[i].px - minX) * binInverse), w - 1);
        int cz = std::min(static_cast<int>((m[i].pz - minZ) * inv), h - 1);
        int c = cz * w + bx;
        cellOf[i] = c;
        rowOf[i] = cz;
        ++cellStart[c + 1];
    }
    for (std::size_t c = 1; c < cellStart.size(); ++c) cellStart[c] += cellStart[c - 1];

    const std::size_t padded = n + 4;
    order.resize(n);
    fill.assign(cellStart.begin(), cellStart.end() - 1);
    for (std::size_t i = 0; i < n; ++i) order[fill[cellOf[i]]++] = static_cast<int>(i);
    // Copies written in order, each agent's record read once.
    sx.resize(padded), sz.resize(padded), sr.resize(padded), sShare.resize(padded);
    svx.resize(padded), svz.resize(padded), sScale.resize(padded), sQueueing.resize(padded);
    sDistance.resize(padded), sGoal.resize(padded), sArrived.resize(padded);
    sDirX.resize(padded), sDirZ.resize(padded), sRow.resize(padded);
    for (std::size_t k = 0; k < n; ++k) {
        const int i = order[k];
        const Member& a = m[i];
        sx[k] = a.px, sz[k] = a.pz, sr[k] = a.radius;
        sScale[k] = 1.0f / (2.0f * a.radius + reach);
        // A neighbour that cannot move leaves the whole push out of an overlap to the other.
        sShare[k] = a.mobile != 0.0f ? 0.5f : 1.0f;
        svx[k] = a.vx, svz[k] = a.vz;
        bool seeks = a.flags & kHasDestination;
        sGoal[k] = seeks ? a.goalId : -1;
        sArrived[k] = seeks ? a.arrivedAt : -1;
        sDistance[k] = a.goalDistance;
        sDirX[k] = a.dirX, sDirZ[k] = a.dirZ;
        sRow[k] = rowOf[i];
        sQueueing[k] = seeks && a.arrivedAt < 0 && a.mobile != 0.0f;
    }
    for (std::size_t k = n; k < padded; ++k) {
        sx[k] = sz[k] = kFar, sr[k] = sScale[k] = 0.0f, sShare[k] = 1.0f;
        svx[k] = svz[k] = sDirX[k] = sDirZ[k] = 0.0f, sDistance[k] = kNoLimit;
        sGoal[k] = sArrived[k] = -1, sRow[k] = sQueueing[k] = 0;
    }
}

void NavCrowd::Neighbours(float reach) {
    const std::size_t n = Size();
    const std::size_t padded = n + 4;
    const int w = hashWidth, h = hashHeight;
    // Each pair is met once, by the one first in sorted order, which adds the other's share
    // here: what an agent gathers is complete when its own turn ends. The pushes are summed
    // unscaled and scaled by the agent's own reach at its turn.
    aSepX.assign(padded, 0.0f), aSepZ.assign(padded, 0.0f);
    aCorX.assign(padded, 0.0f), aCorZ.assign(padded, 0.0f);
    aLimit.assign(padded, kNoLimit), aTouches.assign(padded, 0), aSame.assign(padded, 0);
    // Through local pointers: a store through a vector's data could otherwise change the
    // vectors themselves, and each lane loop would fetch every array's address again.
    const float* __restrict const X = sx.data();
    const float* __restrict const Z = sz.data();
    const float* __restrict const R = sr.data();
    const float* __restrict const Share = sShare.data();
    const float* __restrict const Distance = sDistance.data();
    const int* __restrict const Goal = sGoal.data();
    float* __restrict const SepX = aSepX.data();
    float* __restrict const SepZ = aSepZ.data();
    float* __restrict const CorX = aCorX.data();
    float* __restrict const CorZ = aCorZ.data();
    int* __restrict const Touches = aTouches.data();
    const i4 lanes{0, 1, 2, 3};
    const f4 zero = Splat(0.0f);
    const f4 vReach = Splat(reach), vTouchReach = Splat(reach * 0.5f);
    const f4 vAhead = Splat(-kAheadCosine), vQueue = Splat(1.0f / kQueueTime);
    const f4 vNoLimit = Splat(kNoLimit);
    // The furthest reach between two agents, and a little more, so rounding never loses a pair
    // at the edge.
    const float window = hashReach * 1.001f + 1e-4f;
    const float binInverse = hashBinInverse, left = hashMinX;
    const float rowHeight = hashRowHeight, top = hashMinZ;
    for (std::size_t k = 0; k < n; ++k) {
        const int i = order[k];
        const int cz = sRow[k];
        const float bx = (sx[k] - left) * binInverse;
        const int goal = sGoal[k];
        const f4 xi = Splat(sx[k]), zi = Splat(sz[k]), ri = Splat(sr[k]);
        const f4 share = Splat(sShare[k]);
        const f4 mine = Splat(sDistance[k]);
        const i4 myGoal = Splat(goal);
        const i4 arrivedHere = Splat(sArrived[k] == goal && goal >= 0 ? -1 : 0);
        const bool queueing = sQueueing[k] && goal >= 0;
        f4 sepx = zero, sepz = zero, corx = zero, corz = zero, limit = vNoLimit;
        i4 touches = Splat(0);
        int together = 0;  // agents at the very same place
        // The agents after this one in its own row up to the reach along x, then those in the
        // row below as far along x as the reach allows across the gap to that row.
        int ranges[2][2] = {};
        ranges[0][0] = static_cast<int>(k) + 1;
        ranges[0][1] =
            cellStart[cz * w + std::min(static_cast<int>(bx + window * binInverse), w - 1) + 1];
        const float gap = std::max(top + (cz + 1) * rowHeight - sz[k], 0.0f);
        if (cz + 1 < h && gap < window) {
            const float bw = std::sqrt(window * window - gap * gap) * binInverse;
            const int row = (cz + 1) * w;
            ranges[1][0] = cellStart[row + std::max(static_cast<int>(bx - bw), 0)];
            ranges[1][1] = cellStart[row + std::min(static_cast<int>(bx + bw), w - 1) + 1];
        }
        for (const auto& range : ranges) {
            const int begin = range[0], end = range[1];
            const i4 last = Splat(end);
            i4 index = Splat(begin) + lanes;
            for (int j = begin; j < end; j += 4, index += 4) {
                const i4 valid = index < last;
                f4 dx = xi - Load(&X[j]), dz = zi - Load(&Z[j]);
                f4 d2 = dx * dx + dz * dz;
                f4 touch = ri + Load(&R[j]);
                f4 far = touch + vReach;
                i4 near = valid & (d2 < far * far);
                if (!Any(near)) continue;
                i4 same = near & (d2 < Splat(1e-10f));
                if (Any(same)) {
                    for (int lane = 0; lane < 4; ++lane) together += same[lane] != 0;
                    Store(&aSame[j], Load(&aSame[j]) - same);
                }
                // Lanes out of reach (and at the very same place) get a zero direction, so
                // what they add below is zero without masks of its own.
                f4 inv = Keep(near & ~same, InverseSqrt(d2));
                f4 d = d2 * inv;
                f4 nx = dx * inv, nz = dz * inv;
                // Push from a neighbour: 1 at the same place, 0 at the edge of reach (of two
                // agents of the pushed one's size).
                f4 room = far - d;
                f4 px = nx * room, pz = nz * room;
                sepx += px, sepz += pz;
                Store(&SepX[j], Load(&SepX[j]) - px);
                Store(&SepZ[j], Load(&SepZ[j]) - pz);
                f4 overlap = Max(touch - d, zero);
                f4 push = overlap * Load(&Share[j]), theirPush = overlap * share;
                corx += nx * push, corz += nz * push;
                Store(&CorX[j], Load(&CorX[j]) - nx * theirPush);
                Store(&CorZ[j], Load(&CorZ[j]) - nz * theirPush);

                if (goal < 0) continue;
                i4 goalMatch = near & (Load(&Goal[j]) == myGoal);
                if (!Any(goalMatch)) continue;
                f4 theirs = Load(&Distance[j]);
                i4 nearer = goalMatch & (theirs < mine), farther = goalMatch & (mine < theirs);
                i4 touching = d < touch + vTouchReach;
                touches |=
                    nearer & touching & ((Load(&sArrived[j]) == myGoal) | (mine < touch + touch));
                Store(&Touches[j], Load(&Touches[j]) | (farther & touching &
                                                        (arrivedHere | (theirs < touch + touch))));
                // Nearer to the same goal and ahead: no faster than closing the gap in the queue
                // time plus the speed it moves away at.
                f4 closing = Max(d - touch, zero) * vQueue;
                if (queueing) {
                    const f4 dxi = Splat(sDirX[k]), dzi = Splat(sDirZ[k]);
                    i4 ahead = nearer & (nx * dxi + nz * dzi < vAhead);
                    f4 away = Load(&svx[j]) * dxi + Load(&svz[j]) * dzi;
                    limit = Min(limit, Select(ahead, closing + Max(away, zero), vNoLimit));
                }
                i4 behind = farther & (Load(&sQueueing[j]) != 0);
                if (!Any(behind)) continue;
                f4 dxj = Load(&sDirX[j]), dzj = Load(&sDirZ[j]);
                i4 ahead = behind & (zero - (nx * dxj + nz * dzj) < vAhead);
                f4 away = Splat(svx[k]) * dxj + Splat(svz[k]) * dzj;
                f4 allowed = Select(ahead, closing + Max(away, zero), vNoLimit);
                Store(&aLimit[j], Min(Load(&aLimit[j]), allowed));
            }
        }
        const f4 sums = Sums(sepx, sepz, corx, corz);
        const float scale = sScale[k];
        float sepX1 = (sums[0] + SepX[k]) * scale, sepZ1 = (sums[1] + SepZ[k]) * scale;
        float corX1 = sums[2] + CorX[k], corZ1 = sums[3] + CorZ[k];
        together += aSame[k];
        if (together > 0) {
            // Same place: part along a direction fixed by the agent's own index.
            float a = static_cast<float>(i) * 2.39996323f;
            float ux = 0.0f, uz = 0.0f;
            math::SinCos(a, uz, ux);
            sepX1 += ux * together, sepZ1 += uz * together;
            corX1 += ux * sr[k] * together, corZ1 += uz * sr[k] * together;
        }
        push[i] = {sepX1,
                   sepZ1,
                   corX1,
                   corZ1,
                   std::min(Min(limit), aLimit[k]),
                   Any(touches) || Touches[k] ? 1 : 0};
    }
}

void NavCrowd::Settle(const WalkableGrid& grid) {
    Member* const m = members.data();
    const std::size_t n = Size();
    const float maxMove = grid.Empty() ? kNoLimit : grid.CellSize() * 0.45f;
    for (std::size_t i = 0; i < n; ++i) {
        if (m[i].mobile != 0.0f) {
            float mx = push[i].corrX, mz = push[i].corrZ;
            ClampLength(mx, mz, std::min(maxMove, m[i].radius * 0.5f));
            if (mx != 0.0f || mz != 0.0f) MoveOnGrid(grid, m[i].px, m[i].pz, mx, mz);
        }
        float v2 = m[i].vx * m[i].vx + m[i].vz * m[i].vz;
        if (v2 <= kTurnMinSpeed * kTurnMinSpeed) continue;
        float inv = 1.0f / std::sqrt(v2);
        float tx = m[i].vx * inv, tz = m[i].vz * inv;
        float hx = m[i].headX, hz = m[i].headZ;
        if (hx * tx + hz * tz >= m[i].turnCos) {
            hx = tx, hz = tz;
        } else {
            // Turn by the most allowed, toward the side the motion lies on.
            float s = (hz * tx - hx * tz) >= 0.0f ? m[i].turnSin : -m[i].turnSin;
            float cs = m[i].turnCos;
            float nx = hx * cs + hz * s, nz = -hx * s + hz * cs;
            float l = 1.0f / std::sqrt(nx * nx + nz * nz);
            hx = nx * l, hz = nz * l;
        }
        m[i].headX = hx, m[i].headZ = hz;
    }
}

}  // namespace engine
