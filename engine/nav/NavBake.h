#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bistro {

/// A baked navigation mesh: Detour's tile data stored with the key of the boxes and settings it was built from, so a
/// scene load takes it instead of voxelising the scene again. Baked files sit in the assets folder as
/// nav/<key in hex>.navmesh (`bistro --bake-nav` writes them); a scene whose boxes changed since has no file under
/// its new key and builds its mesh at load as before.
namespace NavBake {

/// The folder below the assets root that holds the baked meshes.
inline constexpr const char* kFolder = "nav";
/// The asset path of the mesh baked for `key`.
std::string FileName(uint64_t key);
/// The file's content for the tile data of `key`.
std::string Encode(uint64_t key, const std::vector<unsigned char>& data);
/// The tile data of a file written by Encode for `key`; false with `error` set when it is not one (another key, an
/// older format, cut short).
bool Decode(const std::string& text, uint64_t key, std::vector<unsigned char>& data, std::string& error);

} // namespace NavBake
} // namespace bistro
