// The crowd library on the same scenario: a navigation mesh built from the level's triangles,
// a crowd with turn anticipation, obstacle avoidance, separation and both path optimisations.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Scenario.h"

namespace bench {

namespace {

constexpr float kCell = 0.3f;
constexpr float kCellHeight = 0.2f;
constexpr float kAgentHeight = 2.0f;
constexpr float kClimb = 0.4f;
// An agent asks for a new path when its target moved this far since the last request.
constexpr float kReplanDistance = 1.0f;

// Three floats per vertex and three indices per triangle. Each shape offsets its indices by the
// vertex count before it, so shapes can be added in any order.
struct Mesh {
    std::vector<float> verts;
    std::vector<int> tris;
    void Quad(float x0, float z0, float x1, float z1, float y) {
        int b = static_cast<int>(verts.size() / 3);
        // The corners run so that both triangles' normals point up; wound the other way, the slope
        // test would not mark the ground walkable.
        for (float v : {x0, y, z0, x0, y, z1, x1, y, z1, x1, y, z0}) verts.push_back(v);
        for (int i : {0, 1, 2, 0, 2, 3}) tris.push_back(b + i);
    }
    void Box(float cx, float cz, float half, float height) {
        int b = static_cast<int>(verts.size() / 3);
        // The bits of k pick the corner: 1 for +x, 2 for +z, 4 for the top. Corner 5 is therefore
        // +x, -z at roof height.
        for (int k = 0; k < 8; ++k) {
            verts.push_back(cx + ((k & 1) ? half : -half));
            verts.push_back((k & 4) ? height : 0.0f);
            verts.push_back(cz + ((k & 2) ? half : -half));
        }
        // Faces wound so that their normals point out (up for the roof).
        const int faces[6][4] = {{4, 6, 7, 5}, {0, 1, 3, 2}, {0, 4, 5, 1},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (auto& f : faces)
            for (int i : {f[0], f[1], f[2], f[0], f[2], f[3]}) tris.push_back(b + i);
    }
};

// Frees a Recast object at the end of the scope, also when BuildNavMesh throws half way. Do not
// copy one: both copies would free the same pointer.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* q) : p(q) {}
    ~Owned() { Free(p); }
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

// Takes the triangles through Recast's stages, from voxels to regions, contours and polygons, then
// packs them as a single-tile Detour mesh. The caller owns the result and must release it with
// dtFreeNavMesh.
dtNavMesh* BuildNavMesh(const Scenario& s) {
    Mesh m;
    m.Quad(-kHalfLevel, -kHalfLevel, kHalfLevel, kHalfLevel, 0.0f);
    for (engine::Vec2 h : s.houses) m.Box(h.x, h.y, kHouseHalf, kHouseHeight);
    const int nv = static_cast<int>(m.verts.size() / 3), nt = static_cast<int>(m.tris.size() / 3);

    rcConfig cfg{};
    cfg.cs = kCell;
    cfg.ch = kCellHeight;
    cfg.walkableSlopeAngle = 45.0f;
    // These limits are in whole cells. Height and radius round up and climb rounds down, so
    // rounding does not open a way the agent would not fit: 2.0 m over 0.2 m cells gives 10, a
    // climb of 0.4 m gives 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(kAgentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(kClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(kAgentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas count cells: 64 cells of 0.3 by 0.3 m are 5.76 square metres, and 400 are 36.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(m.verts.data(), nv, cfg.bmin, cfg.bmax);
    // Leaves a metre of room above the highest triangle; the grid size below depends only on x and
    // z.
    cfg.bmax[1] += 1.0f;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                             cfg.ch))
        throw std::runtime_error("heightfield");
    // Zero is Recast's unwalkable area, which triangles steeper than the slope limit keep.
    std::vector<unsigned char> areas(nt, 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, m.verts.data(), nv, m.tris.data(), nt,
                            areas.data());
    rcRasterizeTriangles(&ctx, m.verts.data(), nv, m.tris.data(), areas.data(), nt, *solid,
                         cfg.walkableClimb);
    // The order matters: this filter can make spans walkable again that the ledge filter rejects,
    // so the ledge filter has to run after it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        throw std::runtime_error("compact heightfield");
    // Pulls the walkable area back from walls by the agent's radius, so that paths can treat an
    // agent as a point. It must come before the distance field, from which the regions are grown.
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours);
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh))
        throw std::runtime_error("poly mesh");
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *dmesh))
        throw std::runtime_error("detail mesh");
    // Detour's default filter passes only polygons with some flag set; left at zero, the
    // nearest-polygon searches would find nothing.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // In metres here, unlike the cell counts in cfg.
    params.walkableHeight = kAgentHeight;
    params.walkableRadius = kAgentRadius;
    params.walkableClimb = kClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) throw std::runtime_error("navmesh data");
    dtNavMesh* mesh = dtAllocNavMesh();
    // With this flag the mesh takes over data and frees it with the tile, so it must not be freed
    // here after success.
    if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA)))
        throw std::runtime_error("navmesh");
    return mesh;
}

}  // namespace

void DetourCrowdStep(benchmark::State& state, int n, int t, int steps) {
    const Scenario s = MakeScenario(n, t);
    // Declared before the query and the crowd, which point into it, and so destroyed after them.
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh(BuildNavMesh(s), dtFreeNavMesh);
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query(dtAllocNavMeshQuery(),
                                                                     dtFreeNavMeshQuery);
    query->init(mesh.get(), 2048);
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd(dtAllocCrowd(), dtFreeCrowd);
    // Room for exactly n agents. They are added in order to an empty crowd, so spawn i gets slot
    // i, and the loops below use i as the crowd's own index.
    crowd->init(n, kAgentRadius, mesh.get());
    const dtQueryFilter* filter = crowd->getFilter(0);
    const float extents[3] = {2.0f, 4.0f, 2.0f};

    dtCrowdAgentParams ap{};
    ap.radius = kAgentRadius;
    ap.height = kAgentHeight;
    ap.maxAcceleration = kAgentAcceleration;
    ap.maxSpeed = kAgentSpeed;
    ap.collisionQueryRange = ap.radius * 12.0f;
    ap.pathOptimizationRange = ap.radius * 30.0f;
    ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                     DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    ap.obstacleAvoidanceType = 3;
    ap.separationWeight = 2.0f;
    for (int i = 0; i < n; ++i) {
        float p[3] = {s.spawns[i].x, 0.0f, s.spawns[i].y}, near[3];
        dtPolyRef ref = 0;
        query->findNearestPoly(p, extents, filter, &ref, near);
        crowd->addAgent(ref ? near : p, &ap);
    }

    // Starts so far away that the first chase requests a path for every target that has a polygon
    // near.
    std::vector<engine::Vec2> requested(t, engine::Vec2(1e9f));
    float seconds = 0.0f;
    // Looks up a target's polygon once and shares it among its followers. The position is noted
    // before the search, so a target with no polygon near is tried again only after moving another
    // metre.
    auto chase = [&] {
        for (int k = 0; k < t; ++k) {
            engine::Vec2 where = s.Target(k, seconds);
            if (glm::length(where - requested[k]) < kReplanDistance) continue;
            requested[k] = where;
            float p[3] = {where.x, 0.0f, where.y}, near[3];
            dtPolyRef ref = 0;
            query->findNearestPoly(p, extents, filter, &ref, near);
            if (!ref) continue;
            // Must pick the same followers as TargetOf, by which Quality judges arrival: with t =
            // 5, target 2 has agents 2, 7, 12 and so on.
            for (int i = k; i < n; i += t) crowd->requestMoveTarget(i, ref, near);
        }
    };
    auto positions = [&] {
        std::vector<engine::Vec2> out;
        for (int i = 0; i < n; ++i) {
            const dtCrowdAgent* a = crowd->getAgent(i);
            out.push_back({a->npos[0], a->npos[2]});
        }
        return out;
    };
    for (int k = 0; k < kWarmupSteps; ++k) {
        chase();
        crowd->update(kStep, nullptr);
        seconds += kStep;
    }
    Quality quality(s);
    double total = 0.0;
    int done = 0;
    for (auto _ : state) {
        // The path requests count as part of the step, while the snapshot of positions below falls
        // outside the measured stretch.
        double start = ThreadSeconds();
        chase();
        crowd->update(kStep, nullptr);
        double elapsed = ThreadSeconds() - start;
        state.SetIterationTime(elapsed);
        total += elapsed;
        seconds += kStep;
        // Taken kStuckWindow steps before the end, so steps must equal the registered iteration
        // count and be larger than that window.
        if (++done == steps - Quality::kStuckWindow) quality.Earlier(positions());
    }
    ReportTiming(state, total, done, n);
    quality.Report(state, seconds, positions());
}

}  // namespace bench
