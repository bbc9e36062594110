/*
 * Supplies a box's eight world-space corners for the mesh build, and marks the world's navigation
 * dirty when a box awakes or is destroyed.
 */
#include "engine/nav/NavMeshBox.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Validation.h"
#include "engine/nav/NavSystem.h"

namespace bistro {

NavBox NavMeshBox::WorldBox() const {
    NavBox box;
    const Vec3 half = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the + side in x, y and z: corner 5 is +x, -y, +z. The triangle
        // table of the mesh builder counts on this order.
        const Vec3 local{center.x + (i & 1 ? half.x : -half.x), center.y + (i & 2 ? half.y : -half.y),
                         center.z + (i & 4 ? half.z : -half.z)};
        box.corners[i] = transform().TransformPoint(local);
    }
    return box;
}

void NavMeshBox::Awake() { world().System<NavSystem>().MarkDirty(); }

NavMeshBox::~NavMeshBox() {
    // Also on a world's tear-down, where the system outlives its objects; a world without navigation has none.
    if (NavSystem* nav = world().FindSystem<NavSystem>()) {
        nav->MarkDirty();
    }
}

void NavMeshBox::Reflect(Reflector<NavMeshBox>& r) {
    r.Field("center", &NavMeshBox::center).Field("size", &NavMeshBox::size);
    r.Check([](const NavMeshBox& b, ValidationReport& report) {
        // Negated so that a NaN size fails; a size of 0 passes.
        if (!(b.size.x >= 0.0f && b.size.y >= 0.0f && b.size.z >= 0.0f) ||
            !std::isfinite(b.size.x + b.size.y + b.size.z + b.center.x + b.center.y + b.center.z)) {
            report.Error("center and size must be finite, and size not negative");
        }
    });
}

} // namespace bistro
