/*
 * Builds the scenes of the build list one after another in a single detached world, bakes each and
 * stores the mesh under a name made from its key. The names written are collected in a set, which
 * decides after the loop which older mesh files go. A load or write error returns before that
 * step, so a failed bake removes nothing.
 */
#include "engine/app/NavBaker.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/NavBake.h"
#include "engine/nav/NavSystem.h"

namespace bistro {
namespace {

void Print(const std::string& line) { std::fputs((line + "\n").c_str(), stdout); }

/// Writes beside the file and renames over it, so a game started meanwhile never reads half a mesh.
bool WriteWhole(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
    std::error_code ec;
    // The result is not tested here: a folder that cannot be made shows up as a failed write
    // below.
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        // The inner block closes the stream before the rename. Testing after the flush catches a
        // failed open, a failed write and bytes still buffered alike.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            error = "cannot write '" + temporary.string() + "'";
            return false;
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = "cannot rename '" + temporary.string() + "': " + ec.message();
        return false;
    }
    return true;
}

} // namespace

int BakeNavMeshes(const std::filesystem::path& assetsDir) {
    ProjectSettings settings;
    std::string error;
    if (!ProjectSettings::Load(assetsDir, settings, error)) {
        Print("bake-nav: " + error);
        return 1;
    }
    World world(World::Detached{});
    settings.Apply(world);
    AssetDatabase assets(assetsDir);
    std::set<std::string> kept;
    for (const std::string& name : settings.buildList) {
        const std::string file = "scenes/" + name + ".json";
        SceneLoader::BuildScene(world, assets, file, nullptr);
        uint64_t key = 0;
        const std::vector<unsigned char> data = world.System<NavSystem>().Bake(key);
        // The world is reused, so each scene has to leave before the next is built, or its objects
        // would be baked along.
        world.UnloadScene();
        // Such a scene adds nothing to the kept names, so its earlier mesh goes too unless another
        // scene still yields that key.
        if (data.empty()) {
            Print("bake-nav: " + file + ": nothing walkable, no mesh");
            continue;
        }
        const std::string path = NavBake::FileName(key);
        if (!WriteWhole(assetsDir / path, NavBake::Encode(key, data), error)) {
            Print("bake-nav: " + error);
            return 1;
        }
        kept.insert(path);
        Print(fmt::format("bake-nav: {}: {} ({} bytes)", file, path, data.size()));
    }
    std::error_code ec;
    // With the error code passed, a missing folder gives an empty range instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(assetsDir / NavBake::kFolder, ec)) {
        const std::string path = std::string(NavBake::kFolder) + "/" + entry.path().filename().string();
        if (entry.path().extension() == ".navmesh" && !kept.contains(path)) {
            std::filesystem::remove(entry.path(), ec);
            Print("bake-nav: removed " + path + ", which no scene uses");
        }
    }
    return 0;
}

} // namespace bistro
