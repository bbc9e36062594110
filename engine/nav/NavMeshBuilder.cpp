/*
 * Turns boxes into a single-tile Detour mesh in two stages that can be run apart: BuildNavMeshData
 * makes plain bytes, NavMeshFromData makes a mesh from such bytes, and BuildNavMesh runs one after
 * the other. Walkable boxes are rasterised into voxels, obstacles are cut out of them, and what is
 * left after erosion by the agent's radius becomes polygons. A failure on the way gives empty data
 * or a null mesh. NavBuildKey hashes the same input and settings, so the bytes can be stored under
 * a key and found again.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

namespace bistro {

void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

// The twelve triangles of a box by corner index (bit 0: x, bit 1: y, bit 2: z).
constexpr int kBoxTriangles[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                      {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};

// Frees a Recast object at the end of its scope, so the early returns below release what was
// allocated. It must not be copied, as both copies would free the same pointer.
template <class T, void (*Free)(T*)> struct Owned {
    T* p;
    ~Owned() { Free(p); }
    T& operator*() const { return *p; }
};

bool Finite(const NavBox& box) {
    return std::all_of(box.corners.begin(), box.corners.end(),
                       [](Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); });
}

Vec3 Centre(const NavBox& box) {
    Vec3 sum{};
    for (Vec3 c : box.corners) {
        sum += c;
    }
    return sum / 8.0f;
}

/// The footprint of a box seen from above: the convex hull of its corners in x and z (gift wrapping; at most 8).
std::vector<Vec3> Footprint(const NavBox& box) {
    std::vector<Vec3> points(box.corners.begin(), box.corners.end());
    std::sort(points.begin(), points.end(), [](Vec3 a, Vec3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    auto cross = [](Vec3 o, Vec3 a, Vec3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
    std::vector<Vec3> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        // One side of the outline, from low x to high. A point that does not turn strictly the
        // hull's way is dropped, and so are corners in line or on the same spot: an upright box,
        // whose corners coincide in pairs, leaves 4 points.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) {
            --k;
        }
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) {
            --k;
        }
        hull[k++] = points[i - 1];
    }
    // The walk ends on its first point again, so the last entry is dropped. A box with no width in
    // x leaves 2 points, which the caller skips.
    hull.resize(k > 0 ? k - 1 : 0);
    return hull;
}

} // namespace

std::vector<unsigned char> BuildNavMeshData(const NavBuildInput& input, const NavMeshBuildSettings& s) {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    float bmin[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                     std::numeric_limits<float>::max()};
    float bmax[3] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                     std::numeric_limits<float>::lowest()};
    // The normal's y of a face at the steepest slope allowed: 45 degrees gives 0.707, and flatter
    // faces have more.
    const float walkableNormalY = std::cos(s.agentMaxSlope * Mathf::Deg2Rad);
    for (const NavBox& box : input.walkable) {
        if (!Finite(box)) {
            continue;
        }
        const int base = static_cast<int>(verts.size() / 3);
        for (Vec3 c : box.corners) {
            verts.insert(verts.end(), {c.x, c.y, c.z});
            bmin[0] = std::min(bmin[0], c.x);
            bmin[1] = std::min(bmin[1], c.y);
            bmin[2] = std::min(bmin[2], c.z);
            bmax[0] = std::max(bmax[0], c.x);
            bmax[1] = std::max(bmax[1], c.y);
            bmax[2] = std::max(bmax[2], c.z);
        }
        // Rasterising ignores the winding; a face is walkable when its outward normal looks up steeply enough.
        const Vec3 centre = Centre(box);
        for (const auto& t : kBoxTriangles) {
            const Vec3 a = box.corners[t[0]], b = box.corners[t[1]], c = box.corners[t[2]];
            Vec3 normal = Cross(b - a, c - a);
            if (Dot(normal, (a + b + c) / 3.0f - centre) < 0.0f) {
                normal = -normal;
            }
            const float length = normal.Length();
            tris.insert(tris.end(), {base + t[0], base + t[1], base + t[2]});
            // Steep and zero-area triangles are rasterised too, but as unwalkable; the length test
            // comes first to avoid dividing by 0.
            areas.push_back(length > 0.0f && normal.y / length >= walkableNormalY ? RC_WALKABLE_AREA : RC_NULL_AREA);
        }
    }
    if (tris.empty()) {
        return {};
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent. With cells of 0.2 m both ways, a height of 1.7 m takes 9
    // cells and a radius of 0.3 m takes 2, while a climb of 0.5 m is cut to 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(rcSqr(0.4f / cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(rcSqr(1.0f / cfg.cs));
    // Detour accepts at most 6 vertices per polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    // A margin of cells round the walkable area, and the floor of the grid just short of a whole number of cells
    // below the lowest surface, which Recast rounds up to that surface's own height.
    const float margin = static_cast<float>(cfg.walkableRadius + 2) * cfg.cs;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    cfg.bmin[0] -= margin;
    cfg.bmin[2] -= margin;
    cfg.bmax[0] += margin;
    cfg.bmax[2] += margin;
    // With a climb of 2 cells of 0.2 m the floor sits 4.99 cells, or 0.998 m, down; the surface is
    // rounded up to cell 5, just 0.002 m above its true height.
    cfg.bmin[1] -= (static_cast<float>(cfg.walkableClimb + 2) + 0.99f) * cfg.ch;
    cfg.bmax[1] += s.agentHeight + cfg.ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // The false switches Recast's logging and timers off.
    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> solid{rcAllocHeightfield()};
    if (!solid.p || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
        !rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), areas.data(),
                              static_cast<int>(areas.size()), *solid, cfg.walkableClimb)) {
        return {};
    }
    // The order counts: this filter can make spans walkable that the ledge filter must still be
    // able to rule out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf{rcAllocCompactHeightfield()};
    if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        return {};
    }
    // Obstacles clear the surface they stand on (down to a step below their base) before the erosion, which then
    // keeps the agent radius from them as it does from every other edge.
    for (const NavBox& box : input.obstacles) {
        if (!Finite(box)) {
            continue;
        }
        const std::vector<Vec3> hull = Footprint(box);
        if (hull.size() < 3) {
            continue;
        }
        std::vector<float> poly;
        float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
        for (Vec3 c : box.corners) {
            low = std::min(low, c.y);
            high = std::max(high, c.y);
        }
        for (Vec3 p : hull) {
            poly.insert(poly.end(), {p.x, p.y, p.z});
        }
        // An obstacle is never rasterised, so its top offers no surface. With its base at 0 and a
        // climb of 0.4 m, surface from -0.4 up to the obstacle's top is cleared.
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(hull.size()), low - s.agentClimb, high, RC_NULL_AREA,
                             *chf);
    }
    // Regions grow from the distance field, which is measured on the eroded area, so these three
    // must run in this order. Border 0 fits a mesh of one tile.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return {};
    }
    Owned<rcContourSet, rcFreeContourSet> contours{rcAllocContourSet()};
    Owned<rcPolyMesh, rcFreePolyMesh> mesh{rcAllocPolyMesh()};
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail{rcAllocPolyMeshDetail()};
    if (!contours.p || !mesh.p || !detail.p ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) ||
        !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh) ||
        !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
        return {};
    }
    // A floor narrower than twice the agent's radius, for one, is eroded away whole.
    if (mesh.p->npolys == 0) {
        return {};
    }
    for (int i = 0; i < mesh.p->npolys; ++i) {
        // Detour's default query filter lets a polygon pass only if its flags share a bit with the
        // filter's include flags, so 0 would shut it out.
        mesh.p->flags[i] = mesh.p->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = mesh.p->verts;
    params.vertCount = mesh.p->nverts;
    params.polys = mesh.p->polys;
    params.polyAreas = mesh.p->areas;
    params.polyFlags = mesh.p->flags;
    params.polyCount = mesh.p->npolys;
    params.nvp = mesh.p->nvp;
    params.detailMeshes = detail.p->meshes;
    params.detailVerts = detail.p->verts;
    params.detailVertsCount = detail.p->nverts;
    params.detailTris = detail.p->tris;
    params.detailTriCount = detail.p->ntris;
    // These go in as world units, where rcConfig above counts in cells.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, mesh.p->bmin);
    rcVcopy(params.bmax, mesh.p->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        return {};
    }
    std::vector<unsigned char> tile(data, data + size);
    dtFree(data);
    return tile;
}

NavMeshPtr NavMeshFromData(const std::vector<unsigned char>& data, int& polygons) {
    polygons = 0;
    // Detour's init reads the header from the bytes, so there must be enough for one.
    if (data.size() < sizeof(dtMeshHeader)) {
        return nullptr;
    }
    // Detour frees the tile data with the mesh, so it gets a copy of its own allocator's.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    if (copy == nullptr) {
        return nullptr;
    }
    std::copy(data.begin(), data.end(), copy);
    NavMeshPtr nav(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh takes over the copy only once init succeeds; after a failure
    // it must be freed here.
    if (!nav || dtStatusFailed(nav->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
        dtFree(copy);
        return nullptr;
    }
    // The cast picks the public const getTile, as the other overload is private. This init makes a
    // mesh of one tile, so tile 0 holds all the polygons.
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(*nav).getTile(0);
    polygons = tile != nullptr && tile->header != nullptr ? tile->header->polyCount : 0;
    return nav;
}

NavMeshPtr BuildNavMesh(const NavBuildInput& input, const NavMeshBuildSettings& settings, int& polygons) {
    polygons = 0;
    const std::vector<unsigned char> data = BuildNavMeshData(input, settings);
    return data.empty() ? nullptr : NavMeshFromData(data, polygons);
}

uint64_t NavBuildKey(const NavBuildInput& input, const NavMeshBuildSettings& s) {
    // FNV-1a over the bits of every number the build reads, and the versions of the mesh format.
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](const void* bytes, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            // Bits are hashed, not values: 0 and -0 give different keys. The order of the bytes
            // counts as well, and with it the order of the boxes.
            hash = (hash ^ static_cast<const unsigned char*>(bytes)[i]) * 1099511628211ull;
        }
    };
    auto mixBoxes = [&mix](const std::vector<NavBox>& boxes) {
        const uint64_t count = boxes.size();
        // The count marks where a list ends: moving the last walkable box to the front of the
        // obstacles changes the key although the corners come in the same order.
        mix(&count, sizeof count);
        for (const NavBox& box : boxes) {
            for (Vec3 c : box.corners) {
                const float v[3] = {c.x, c.y, c.z};
                mix(v, sizeof v);
            }
        }
    };
    const int versions[2] = {DT_NAVMESH_MAGIC, DT_NAVMESH_VERSION};
    mix(versions, sizeof versions);
    const float settings[6] = {s.agentRadius, s.agentHeight, s.agentClimb, s.agentMaxSlope, s.cellSize, s.cellHeight};
    mix(settings, sizeof settings);
    mixBoxes(input.walkable);
    mixBoxes(input.obstacles);
    return hash;
}

} // namespace bistro
