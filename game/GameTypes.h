#pragma once

namespace bistro {

/// Registers every game component type with the data layer, so scene and prefab files can name them. Call once at
/// start-up, before any scene is read; registering again does nothing.
void RegisterGameTypes();

} // namespace bistro
