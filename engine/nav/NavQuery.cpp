#include "engine/nav/NavQuery.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/TextForm.h"

namespace bistro {

static_assert(std::is_same_v<NavPolyRef, dtPolyRef>, "Detour must be built with 32-bit polygon references");

namespace {
constexpr int kMaxPath = 256;
constexpr int kMaxStraight = 64;
constexpr int kQueryNodes = 4096;
constexpr int kMaxCandidates = 2048;

/// The point of a polygon nearest `point`. Detour's own closest-point query leans on detail-edge flags that this
/// Recast build does not write, and lands inside the polygon for points off it; the polygon's outline and the
/// detail surface under it give the right answer.
Vec3 ClosestOnPoly(const dtNavMeshQuery& q, dtPolyRef ref, Vec3 point) {
    Vec3 c = point;
    if (dtStatusFailed(q.closestPointOnPolyBoundary(ref, &point.x, &c.x))) {
        return point;
    }
    float h = 0.0f;
    if (c.x == point.x && c.z == point.z && dtStatusSucceed(q.getPolyHeight(ref, &c.x, &h))) {
        c.y = h;
    }
    return c;
}
} // namespace

bool NearestPoint(const dtNavMeshQuery& q, const dtQueryFilter& filter, Vec3 point, Vec3 halfExtents, NavPolyRef& ref,
                  Vec3& at) {
    dtPolyRef polys[kMaxCandidates];
    int count = 0;
    ref = 0;
    if (dtStatusFailed(q.queryPolygons(&point.x, &halfExtents.x, &filter, polys, &count, kMaxCandidates))) {
        return false;
    }
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < count; ++i) {
        const Vec3 c = ClosestOnPoly(q, polys[i], point);
        const float d = (c - point).SqrLength();
        // Detour clamps a box that reaches past the mesh's bounds onto them, so the polygons it returns may have
        // their nearest point outside the box asked about.
        const bool inBox = std::abs(c.x - point.x) <= halfExtents.x && std::abs(c.y - point.y) <= halfExtents.y &&
                           std::abs(c.z - point.z) <= halfExtents.z;
        if (inBox && d < best) {
            best = d;
            ref = polys[i];
            at = c;
        }
    }
    return ref != 0;
}

void NavQueryDeleter::operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
void NavCrowdDeleter::operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }

QueryPtr MakeQuery(const dtNavMesh& mesh) {
    QueryPtr query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(&mesh, kQueryNodes))) {
        return nullptr;
    }
    return query;
}

CrowdPtr MakeCrowd(dtNavMesh& mesh, int capacity, float maxAgentRadius) {
    CrowdPtr crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(capacity, maxAgentRadius, &mesh)) {
        return nullptr;
    }
    // One avoidance setting for everyone: Detour's "good" sampling, a fair price for agents that cross in an aisle.
    dtObstacleAvoidanceParams avoid;
    std::memcpy(&avoid, crowd->getObstacleAvoidanceParams(0), sizeof(avoid));
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    return crowd;
}

dtCrowdAgentParams CrowdParams(float radius, float height, float speed, float acceleration) {
    dtCrowdAgentParams p{};
    p.radius = std::max(radius, 0.01f);
    p.height = std::max(height, 0.01f);
    p.maxSpeed = std::max(speed, 0.0f);
    p.maxAcceleration = std::max(acceleration, 0.0f);
    p.collisionQueryRange = p.radius * 8.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    // No separation steering: it pushes agents apart over the whole query range, so two customers bound for
    // neighbouring chairs would hold each other off their goals. Avoidance and the crowd's collision handling keep
    // them from overlapping.
    p.separationWeight = 0.0f;
    p.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

bool NearestWithin(const dtNavMeshQuery& q, const dtQueryFilter& filter, Vec3 point, float h, float v, NavPolyRef& ref,
                   Vec3& at) {
    Vec3 found;
    if (!NearestPoint(q, filter, point, {h, v, h}, ref, found)) {
        return false;
    }
    if (std::hypot(found.x - point.x, found.z - point.z) > h || std::abs(found.y - point.y) > v) {
        return false;
    }
    at = found;
    return true;
}

bool NearestWidening(const dtNavMeshQuery& q, const dtQueryFilter& filter, Vec3 point, NavPolyRef& ref, Vec3& at) {
    for (float reach : {1.0f, 4.0f, 16.0f, 64.0f, 256.0f, 1000.0f}) {
        if (NearestPoint(q, filter, point, {reach, reach, reach}, ref, at)) {
            return true;
        }
    }
    return false;
}

PathResult FindPath(const dtNavMeshQuery& q, const dtQueryFilter& filter, NavPolyRef startRef, Vec3 start,
                    NavPolyRef endRef, Vec3 end) {
    PathResult result;
    if (!startRef || !endRef) {
        return result;
    }
    dtPolyRef polys[kMaxPath];
    int count = 0;
    if (dtStatusFailed(q.findPath(startRef, endRef, &start.x, &end.x, &filter, polys, &count, kMaxPath)) ||
        count == 0) {
        return result;
    }
    result.polys.assign(polys, polys + count);
    result.complete = polys[count - 1] == endRef;
    result.end = end;
    if (!result.complete) {
        result.end = ClosestOnPoly(q, polys[count - 1], end);
    }
    return result;
}

std::vector<Vec3> StraightPath(const dtNavMeshQuery& q, Vec3 start, Vec3 end, const std::vector<NavPolyRef>& polys) {
    float points[kMaxStraight * 3];
    int count = 0;
    std::vector<Vec3> out;
    if (polys.empty() ||
        dtStatusFailed(q.findStraightPath(&start.x, &end.x, polys.data(), static_cast<int>(polys.size()), points,
                                          nullptr, nullptr, &count, kMaxStraight))) {
        return out;
    }
    for (int i = 0; i < count; ++i) {
        out.push_back({points[i * 3], points[i * 3 + 1], points[i * 3 + 2]});
    }
    if (count == kMaxStraight) {
        out.push_back(end);
    }
    return out;
}

float StraightPathLength(const dtNavMeshQuery& q, Vec3 start, Vec3 end, const NavPolyRef* polys, int count) {
    float points[kMaxStraight * 3];
    int n = 0;
    if (count <= 0 ||
        dtStatusFailed(
            q.findStraightPath(&start.x, &end.x, polys, count, points, nullptr, nullptr, &n, kMaxStraight)) ||
        n == 0) {
        return Distance(start, end);
    }
    float length = 0.0f;
    Vec3 previous = start;
    for (int i = 0; i < n; ++i) {
        const Vec3 p{points[i * 3], points[i * 3 + 1], points[i * 3 + 2]};
        length += Distance(previous, p);
        previous = p;
    }
    // A path of more corners than the buffer holds: the rest counts as a straight line.
    if (n == kMaxStraight) {
        length += Distance(previous, end);
    }
    return length;
}

std::string PointText(Vec3 p) {
    // Centimetres: the mesh is no finer, and the voxel grid's noise would only clutter the line.
    auto cm = [](float v) { return ToText(std::round(v * 100.0f) / 100.0f + 0.0f); };
    return "(" + cm(p.x) + ", " + cm(p.y) + ", " + cm(p.z) + ")";
}

} // namespace bistro
