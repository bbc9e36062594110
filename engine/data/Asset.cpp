/*
 * Reads files below one root folder and turns them into shared objects, remembering each result by
 * path. Typed assets go through Load, which picks a registered loader by type, hands it the text
 * from ReadFile and caches what comes back. Prefabs go through LoadPrefab, which has SceneLoader
 * build the hierarchy in a template world and wraps its root in a PrefabAsset. The loader table is
 * shared by all databases, while the caches and the template world belong to one.
 */
#include "engine/data/Asset.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/DataLimits.h"
#include "engine/data/SceneLoader.h"

namespace bistro {
namespace {
AssetDatabase* currentAssets = nullptr;
}

AssetDatabase::AssetDatabase(std::filesystem::path root) : root_(std::move(root)) { currentAssets = this; }

AssetDatabase::~AssetDatabase() {
    // Prefab assets point into the template world: drop them before it goes.
    prefabs_.clear();
    templates_.reset();
    // Destroying an older database leaves a newer one current; destroying the newest gives null,
    // not the one before it.
    if (currentAssets == this) {
        currentAssets = nullptr;
    }
}

AssetDatabase* AssetDatabase::Current() { return currentAssets; }

std::map<std::type_index, AssetDatabase::ErasedLoader>& AssetDatabase::Loaders() {
    // Built on the first call, so a static initialiser elsewhere can register a loader whatever
    // the initialisation order.
    static std::map<std::type_index, ErasedLoader> loaders;
    return loaders;
}

World& AssetDatabase::TemplateWorld() {
    if (!templates_) {
        templates_ = std::make_unique<World>(World::Detached{});
    }
    return *templates_;
}

bool AssetDatabase::ReadFile(const std::string& path, AssetFile& file, std::string& error) const {
    std::filesystem::path relative(path);
    // Joining an absolute path to root_ would discard root_, so such a path has to be refused
    // before the join.
    if (path.empty() || relative.is_absolute()) {
        error = "asset path '" + path + "' must be relative to the assets folder";
        return false;
    }
    // Compares whole path parts: 'a..b.json' passes, while 'clips/../a.json' is refused although
    // it would stay inside the root.
    for (const auto& part : relative) {
        if (part == "..") {
            error = "asset path '" + path + "' leaves the assets folder";
            return false;
        }
    }
    std::filesystem::path full = root_ / relative;
    std::string text;
    std::string why;
    switch (RegularFile::Read(full, DataLimits::MaxFileBytes, text, why)) {
    case RegularFile::Status::Ok:
        break;
    case RegularFile::Status::TooLarge:
        error = "'" + full.string() + "' is larger than " + std::to_string(DataLimits::MaxFileBytes) + " bytes";
        return false;
    default:
        error = "cannot read '" + full.string() + "'";
        return false;
    }
    file.path = path;
    file.fullPath = full;
    file.text = std::move(text);
    return true;
}

std::shared_ptr<void> AssetDatabase::Load(std::type_index type, const std::string& path, std::string* error) {
    // The type is part of the key, so one path loaded as two types gives two separate assets.
    auto key = std::make_pair(type, path);
    if (auto it = cache_.find(key); it != cache_.end()) {
        return it->second;
    }
    std::string message;
    std::shared_ptr<void> asset;
    auto loader = Loaders().find(type);
    AssetFile file;
    if (loader == Loaders().end()) {
        message = "no loader for the asset type of '" + path + "'";
    } else if (ReadFile(path, file, message)) {
        file.database = this;
        asset = loader->second(file, message);
        if (!asset && message.empty()) {
            message = "'" + path + "' is not a valid asset";
        }
    }
    // A failure is not cached, so the next call tries the file again, unlike in LoadPrefab.
    if (!asset) {
        if (error) {
            *error = message;
        }
        return nullptr;
    }
    Log::Debug("asset loaded: " + path);
    cache_[key] = asset;
    return asset;
}

PrefabAsset::PrefabAsset(GameObject& root, std::string path) : root_(&root), path_(std::move(path)) {
    // Walks with its own stack instead of recursion, pairing each transform with its level. A root
    // with two children, one of which has a child, gives objectCount_ 4 and height_ 3.
    std::vector<std::pair<const Transform*, int>> open{{&root.transform(), 1}};
    while (!open.empty()) {
        auto [t, level] = open.back();
        open.pop_back();
        ++objectCount_;
        height_ = std::max(height_, level);
        for (const Transform* child : t->children()) {
            open.emplace_back(child, level + 1);
        }
    }
}

PrefabRef AssetDatabase::LoadPrefab(const std::string& path, std::string* error) {
    if (auto it = prefabs_.find(path); it != prefabs_.end()) {
        if (!it->second && error) {
            *error = "prefab '" + path + "' contains itself";
        }
        return PrefabRef(it->second);
    }
    if (auto it = failedPrefabs_.find(path); it != failedPrefabs_.end()) {
        if (error) {
            *error = it->second;
        }
        return PrefabRef();
    }
    auto fail = [&](const std::string& message) {
        failedPrefabs_[path] = message;
        if (error) {
            *error = message;
        }
        return PrefabRef();
    };
    AssetFile file;
    std::string message;
    // The text is not passed on; this read lets a bad path or an unreadable file fail with its own
    // reason before any building starts.
    if (!ReadFile(path, file, message)) {
        return fail(message);
    }
    // Each prefab inside a prefab is built inside the outer build: a long chain would exhaust the stack.
    if (prefabNesting_ >= DataLimits::MaxPrefabNesting) {
        return fail("prefab '" + path + "' lies more than " + std::to_string(DataLimits::MaxPrefabNesting) +
                    " prefabs deep");
    }
    prefabs_[path] = nullptr; // marks it as being built, so a prefab that contains itself is caught
    ++prefabNesting_;
    GameObject* root = SceneLoader::BuildPrefab(TemplateWorld(), *this, path, report_);
    --prefabNesting_;
    if (!root) {
        // The marker must go, because the lookup above tries prefabs_ first: a leftover null would
        // answer 'contains itself' instead of the recorded reason.
        prefabs_.erase(path);
        return fail("prefab '" + path + "' could not be built");
    }
    auto asset = std::make_shared<PrefabAsset>(*root, path);
    prefabs_[path] = asset;
    Log::Debug("prefab loaded: " + path);
    return PrefabRef(asset);
}

} // namespace bistro
