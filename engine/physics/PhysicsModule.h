#pragma once

namespace bistro {

/// Registers the collider and rigid-body component types with the data layer (idempotent).
void RegisterPhysicsModule();

} // namespace bistro
