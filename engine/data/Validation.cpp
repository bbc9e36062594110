/*
 * Checks a project's data without running the game and gathers each problem as one line of a
 * report. ValidateAssets loads the settings first, and a failure there ends the run, since the
 * build list comes from them. It then builds the scenes one at a time in a detached world, loads
 * the prefabs, and last runs the checks registered per folder. All stages add to the same report,
 * so one bad file does not hide problems in the next.
 */
#include "engine/data/Validation.h"

#include <algorithm>
#include <set>

#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneLoader.h"

namespace bistro {

void ValidationReport::Error(const std::string& message) { Add(file_, where_, message); }

// Joins the parts with ": " and leaves out an empty `where`: ("project.json", "scenes", "x") gives
// "project.json: scenes: x", while ("project.json", "", "x") gives "project.json: x".
void ValidationReport::Add(const std::string& file, const std::string& where, const std::string& message) {
    std::string line = file;
    if (!where.empty()) {
        line += ": " + where;
    }
    line += ": " + message;
    lines_.push_back(std::move(line));
}

// The context stays in force for every later Error call until it is set again; Add ignores it.
void ValidationReport::SetContext(std::string file, std::string where) {
    file_ = std::move(file);
    where_ = std::move(where);
}

} // namespace bistro

namespace bistro {
namespace {
// A local static is built on first use, so a registration made during static initialization finds
// the list ready.
std::vector<std::pair<std::string, AssetFolderCheck>>& FolderChecks() {
    static std::vector<std::pair<std::string, AssetFolderCheck>> checks;
    return checks;
}

// Returns paths relative to `root`, with forward slashes, such as "scenes/a.json". Sorting keeps
// the report's order stable, as directory iteration has no fixed order. A missing folder gives an
// empty list.
std::vector<std::string> JsonFilesBelow(const std::filesystem::path& root, const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    const std::filesystem::path dir = root / folder;
    if (!std::filesystem::is_directory(dir, ec)) {
        return files;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(std::filesystem::relative(entry.path(), root).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace

void RegisterAssetFolderCheck(std::string folder, AssetFolderCheck check) {
    FolderChecks().emplace_back(std::move(folder), std::move(check));
}

ValidationReport ValidateAssets(const std::filesystem::path& assetsRoot) {
    ValidationReport report;
    ProjectSettings settings;
    std::string error;
    if (!ProjectSettings::Load(assetsRoot, settings, error)) {
        // The loader's message starts with the file's full path; the report names files below the assets root.
        const std::string prefix = (assetsRoot / "project.json").string() + ": ";
        // rfind from position 0 can match only at the start, so this is a prefix test.
        if (error.rfind(prefix, 0) == 0) {
            error.erase(0, prefix.size());
        }
        report.Add("project.json", "", error);
        return report;
    }
    World world(World::Detached{});
    settings.Apply(world);
    AssetDatabase assets(assetsRoot);
    assets.SetReport(&report);

    if (settings.buildList.empty()) {
        report.Add("project.json", "scenes", "the build list is empty; the game has no scene to start with");
    }
    // Every scene of the build list must exist; every scene file is checked, listed or not.
    std::set<std::string> sceneFiles;
    for (const std::string& name : settings.buildList) {
        const std::string file = "scenes/" + name + ".json";
        if (!std::filesystem::is_regular_file(assetsRoot / file)) {
            report.Add("project.json", "scenes", "the build list names '" + name + "', but " + file + " is missing");
            continue;
        }
        sceneFiles.insert(file);
    }
    for (const std::string& file : JsonFilesBelow(assetsRoot, "scenes")) {
        // The set drops the repeat when a listed scene is also found on disk.
        sceneFiles.insert(file);
    }
    for (const std::string& file : sceneFiles) {
        std::vector<GameObject*> roots = SceneLoader::BuildScene(world, assets, file, &report);
        for (GameObject* root : roots) {
            SceneLoader::CheckData(*root, file, report);
        }
        // Must follow CheckData, which still uses the roots.
        world.UnloadScene();
    }
    for (const std::string& file : JsonFilesBelow(assetsRoot, "prefabs")) {
        std::string prefabError;
        PrefabRef prefab = assets.LoadPrefab(file, &prefabError);
        if (prefab) {
            SceneLoader::CheckData(prefab->root(), file, report);
        } else if (!prefabError.empty()) {
            report.Add(file, "", prefabError);
        }
    }
    for (const auto& [folder, check] : FolderChecks()) {
        // The check is called even when its folder holds no files.
        check(assets, JsonFilesBelow(assetsRoot, folder), report);
    }
    return report;
}

} // namespace bistro
