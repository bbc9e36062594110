#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace bistro {

class World;

/// Points within this distance across, and this far above or below, a mesh point lie on the mesh: the mesh sits on
/// the voxel grid, so its surface can be a few centimetres off the scenery's.
inline constexpr float kOnMeshHorizontal = 0.05f;
inline constexpr float kOnMeshVertical = 0.3f;

/// Queries on a world's navigation mesh, for game code and data checks (`bistro --validate` loads scenes without
/// bringing them to life; each query builds the mesh from the world's boxes first when they changed).
class NavMesh {
public:
    /// A mesh with walkable polygons exists for the world.
    static bool Exists(World& world);
    /// The mesh point nearest `point` within `maxDistance` (along each axis); false when there is none.
    static bool SamplePosition(World& world, Vec3 point, float maxDistance, Vec3& nearest);
    /// `point` lies on the mesh within the tolerances (across, and above or below).
    static bool IsOnMesh(World& world, Vec3 point, float horizontalTolerance = kOnMeshHorizontal,
                         float verticalTolerance = kOnMeshVertical);
    /// The straight path an agent would walk from the mesh point nearest `from` to the one nearest `to` (both
    /// searched within 1 m); true when it reaches `to`'s point. `corners` (when given) receives the path, which ends
    /// at the reachable point nearest `to` when that one cannot be reached.
    static bool CalculatePath(World& world, Vec3 from, Vec3 to, std::vector<Vec3>* corners = nullptr);
};

} // namespace bistro
