#pragma once

#include <filesystem>

namespace bistro {

/// `bistro --bake-nav`: builds the navigation mesh of every scene of the build list and writes it to the assets
/// folder's nav/ (one file per mesh, named by the key of what it was built from), then removes the baked files no
/// scene uses any more. A scene load then takes its mesh from the file instead of voxelising the scene. Prints a
/// line per scene; returns 0, or 1 when the project cannot be read or a file cannot be written.
int BakeNavMeshes(const std::filesystem::path& assetsDir);

} // namespace bistro
