/*
 * Answers mesh queries by fetching the world's NavSystem through Fresh, which refreshes it first,
 * and then shaping the result of its Nearest or Path call.
 */
#include "engine/nav/NavMesh.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"

namespace bistro {

namespace {
NavSystem& Fresh(World& world) {
    NavSystem& nav = world.System<NavSystem>();
    // Scenes built for validation never run their set-up steps, so a query cannot wait for a box to say it came.
    nav.Refresh();
    return nav;
}
} // namespace

bool NavMesh::Exists(World& world) { return Fresh(world).hasMesh(); }

bool NavMesh::SamplePosition(World& world, Vec3 point, float maxDistance, Vec3& nearest) {
    // Negated so that a NaN distance is refused along with a negative one.
    if (!(maxDistance >= 0.0f)) {
        return false;
    }
    Vec3 found;
    if (!Fresh(world).Nearest(point, {maxDistance, maxDistance, maxDistance}, found)) {
        return false;
    }
    nearest = found;
    return true;
}

bool NavMesh::IsOnMesh(World& world, Vec3 point, float horizontalTolerance, float verticalTolerance) {
    Vec3 found;
    if (!Fresh(world).Nearest(point, {horizontalTolerance, verticalTolerance, horizontalTolerance}, found)) {
        return false;
    }
    // The search box is square from above, so its corners reach too far: with a tolerance of 0.05,
    // a point off by 0.04 in both x and z lies 0.057 away and fails here.
    return std::hypot(found.x - point.x, found.z - point.z) <= horizontalTolerance &&
           std::abs(found.y - point.y) <= verticalTolerance;
}

bool NavMesh::CalculatePath(World& world, Vec3 from, Vec3 to, std::vector<Vec3>* corners) {
    std::vector<Vec3> path;
    bool complete = false;
    const bool found = Fresh(world).Path(from, to, {1.0f, 1.0f, 1.0f}, path, complete);
    if (corners) {
        *corners = std::move(path);
    }
    return found && complete;
}

} // namespace bistro
