#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshBuilder.h"

class dtCrowd;
class dtNavMeshQuery;

namespace bistro {

class NavMeshAgent;

/// The world's navigation: the mesh Recast builds from the world's NavMeshSurface and NavMeshObstacle boxes, the
/// Detour queries on it, and the DetourCrowd that moves the enabled agents at frame step 6 on game time (nothing
/// moves at time scale 0).
///
/// The mesh is built on first need (an agent switched on, a query, the navigation step) and again after a box is
/// added or destroyed, so a scene load builds it once its objects exist and before any agent's first step. A
/// rebuild places the agents on the new mesh and plans their paths again.
class NavSystem final : public WorldSystem {
public:
    /// Adds the navigation step to frame step 6.
    explicit NavSystem(World& world);
    ~NavSystem() override;

    /// The agent type and voxel grid of the next build (a change rebuilds at the next need).
    NavMeshBuildSettings settings;

    /// The boxes may have changed: the next need of the mesh compares them with those it was built from.
    void MarkDirty() { dirty_ = true; }
    /// Builds the mesh now if the world's boxes or the settings differ from those of the current one.
    void Refresh();
    /// Refresh when something marked the boxes dirty (cheap otherwise).
    void EnsureMesh();
    /// A mesh with at least one walkable polygon exists (after EnsureMesh).
    bool hasMesh() const;
    /// Walkable polygons of the current mesh.
    int polygonCount() const { return polygons_; }
    /// Times the mesh has been built.
    int buildCount() const { return builds_; }
    /// Of those, the times it came ready-made from a baked file (see NavBake) instead of Recast.
    int bakedCount() const { return bakedLoads_; }
    /// The key and Recast's tile data of a mesh of the world's boxes as they are now, for a baked file; the data is
    /// empty when nothing is walkable.
    std::vector<unsigned char> Bake(uint64_t& key) const;
    /// Agents moving on the mesh now (enabled, active, placed).
    size_t agentCount() const;

    /// Moves every agent by `seconds` of game time (the frame step runs it with the frame's game delta).
    void Step(float seconds);

    /// The nearest mesh point to `point` within the box of these half extents; false when the box holds none.
    bool Nearest(Vec3 point, Vec3 halfExtents, Vec3& nearest);
    /// The straight path over the mesh between the mesh points nearest to `from` and `to` (searched within
    /// `searchExtents`). `complete` tells whether it reaches the point nearest `to`, else it ends at the reachable
    /// point nearest it. False when either end has no mesh near it.
    bool Path(Vec3 from, Vec3 to, Vec3 searchExtents, std::vector<Vec3>& corners, bool& complete);

private:
    friend class NavMeshAgent;

    struct Mesh;

    NavBuildInput Collect() const;
    void Rebuild(NavBuildInput input);
    /// The mesh baked for `key` in the assets folder the game loads from; null without one (one warning for a file
    /// that is there but cannot be used).
    NavMeshPtr FromBake(uint64_t key);
    /// Puts the agent on the mesh near its transform (a free spot beside any agent already there); false when no mesh
    /// is near it.
    bool Place(NavMeshAgent& agent);
    void Unplace(NavMeshAgent& agent);
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    /// Plans the agent's path to the reachable mesh point nearest `target`; false (with one warning) without one.
    bool PlanPath(NavMeshAgent& agent, Vec3 target);
    /// `at` when no other agent stands there, else the nearest free mesh point around it in sight of it.
    Vec3 FreeSpot(unsigned ref, Vec3 at, const NavMeshAgent& agent) const;
    dtCrowd* crowd() const;
    const dtNavMeshQuery* query() const;

    World& world_;
    std::unique_ptr<Mesh> mesh_;
    std::vector<NavMeshAgent*> agents_; ///< enabled agents, placed or waiting for a mesh
    NavBuildInput built_;
    NavMeshBuildSettings builtSettings_;
    bool dirty_ = true;
    int polygons_ = 0;
    int builds_ = 0;
    int bakedLoads_ = 0;
    uint64_t steps_ = 0;
    int hook_ = 0;
};

} // namespace bistro
