#pragma once

#include "engine/nav/NavMeshBox.h"

namespace bistro {

/// Scenery that carves the walkable surface: nothing of the mesh is left inside the box's footprint (from a step
/// below its base up to its top) or within the agent radius of it. Chairs and other things agents may stand by
/// carry none.
class NavMeshObstacle final : public NavMeshBox {
public:
    static void Reflect(Reflector<NavMeshObstacle>& r) { r.Inherit<NavMeshBox>(); }
};

} // namespace bistro
