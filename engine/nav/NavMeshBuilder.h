#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

class dtNavMesh;

namespace bistro {

/// The one agent type the mesh is built for, and the voxel grid Recast builds it on.
struct NavMeshBuildSettings {
    /// Metres kept clear of every edge and obstacle (the agents' radius).
    float agentRadius = 0.3f;
    /// Clearance an agent needs above the walkable surface.
    float agentHeight = 1.8f;
    /// Steps up to this height join two surfaces.
    float agentClimb = 0.3f;
    /// Steepest walkable slope, in degrees.
    float agentMaxSlope = 30.0f;
    /// Horizontal voxel size: finer grids carve closer to the obstacles and take longer to build.
    float cellSize = 0.05f;
    /// Vertical voxel size.
    float cellHeight = 0.02f;

    bool operator==(const NavMeshBuildSettings&) const = default;
};

/// A box in world space: its eight corners, corner i at the (i & 1 ? max : min) x, (i & 2) y, (i & 4) z side of the
/// box in its own axes.
struct NavBox {
    std::array<Vec3, 8> corners;
    bool operator==(const NavBox&) const = default;
};

/// What the mesh is built from: boxes whose top faces are walkable, and boxes that carve the walkable surface under
/// and inside them (widened by the agent radius).
struct NavBuildInput {
    std::vector<NavBox> walkable;
    std::vector<NavBox> obstacles;
    bool operator==(const NavBuildInput&) const = default;
};

/// Frees a mesh made by BuildNavMesh.
struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

/// Voxelises the input with Recast into a single Detour tile's data; empty when nothing walkable is left.
std::vector<unsigned char> BuildNavMeshData(const NavBuildInput& input, const NavMeshBuildSettings& settings);
/// The mesh of one tile's data (from BuildNavMeshData, now or in an earlier run); null when Detour refuses the data.
/// `polygons` receives the number of walkable polygons.
NavMeshPtr NavMeshFromData(const std::vector<unsigned char>& data, int& polygons);
/// BuildNavMeshData then NavMeshFromData.
NavMeshPtr BuildNavMesh(const NavBuildInput& input, const NavMeshBuildSettings& settings, int& polygons);
/// A digest of everything a build reads (the boxes bit for bit, the settings, the mesh format): inputs with equal
/// keys build equal meshes.
uint64_t NavBuildKey(const NavBuildInput& input, const NavMeshBuildSettings& settings);

} // namespace bistro
