#pragma once

#include "engine/nav/NavMeshBox.h"

namespace bistro {

/// Walkable scenery: the faces of the box that look up (within the agents' slope) are walkable, less the agent
/// radius at their open edges. Boxes that meet or overlap at the same height join into one surface.
class NavMeshSurface final : public NavMeshBox {
public:
    static void Reflect(Reflector<NavMeshSurface>& r) { r.Inherit<NavMeshBox>(); }
};

} // namespace bistro
