#pragma once

namespace bistro {

/// Registers the navigation components (NavMeshSurface, NavMeshObstacle, NavMeshAgent); calling it again does
/// nothing.
void RegisterNavModule();

} // namespace bistro
