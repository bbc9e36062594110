#pragma once

// Detour helpers shared by the navigation system and its agents (inside the nav module only). Detour's types are
// declared, not included, so that no header of the module pulls Detour in.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

class dtCrowd;
class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
struct dtCrowdAgentParams;

namespace bistro {

/// Detour's polygon reference (32-bit: the build does not define DT_POLYREF64).
using NavPolyRef = unsigned int;

struct NavQueryDeleter {
    void operator()(dtNavMeshQuery* query) const;
};
struct NavCrowdDeleter {
    void operator()(dtCrowd* crowd) const;
};
using QueryPtr = std::unique_ptr<dtNavMeshQuery, NavQueryDeleter>;
using CrowdPtr = std::unique_ptr<dtCrowd, NavCrowdDeleter>;

/// A query object on the mesh (null when Detour cannot make one).
QueryPtr MakeQuery(const dtNavMesh& mesh);
/// A crowd of `capacity` slots on the mesh, with the avoidance settings every agent uses.
CrowdPtr MakeCrowd(dtNavMesh& mesh, int capacity, float maxAgentRadius);
/// The crowd parameters of an agent of these dimensions and limits.
dtCrowdAgentParams CrowdParams(float radius, float height, float speed, float acceleration);

/// The mesh point nearest `point` among the polygons that reach into the box of these half extents.
bool NearestPoint(const dtNavMeshQuery& q, const dtQueryFilter& filter, Vec3 point, Vec3 halfExtents, NavPolyRef& ref,
                  Vec3& at);
/// The mesh point nearest `point` when it lies within h across and v above or below it.
bool NearestWithin(const dtNavMeshQuery& q, const dtQueryFilter& filter, Vec3 point, float h, float v, NavPolyRef& ref,
                   Vec3& at);
/// The mesh point nearest `point`, searched in ever larger boxes; false when the mesh has none within 1 km.
bool NearestWidening(const dtNavMeshQuery& q, const dtQueryFilter& filter, Vec3 point, NavPolyRef& ref, Vec3& at);

/// A path over polygons; `end` is the requested end when `complete`, else the reachable point nearest to it.
struct PathResult {
    std::vector<NavPolyRef> polys;
    Vec3 end{};
    bool complete = false;
};
PathResult FindPath(const dtNavMeshQuery& q, const dtQueryFilter& filter, NavPolyRef startRef, Vec3 start,
                    NavPolyRef endRef, Vec3 end);
/// The straight path (corners, start and end included) through a polygon corridor.
std::vector<Vec3> StraightPath(const dtNavMeshQuery& q, Vec3 start, Vec3 end, const std::vector<NavPolyRef>& polys);
/// The length of the straight path from `start` to `end` through a polygon corridor.
float StraightPathLength(const dtNavMeshQuery& q, Vec3 start, Vec3 end, const NavPolyRef* polys, int count);

/// "(x, y, z)" in the text form of numbers.
std::string PointText(Vec3 p);

} // namespace bistro
