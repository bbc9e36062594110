#include "engine/data/Asset.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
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
    if (currentAssets == this) {
        currentAssets = nullptr;
    }
}

AssetDatabase* AssetDatabase::Current() { return currentAssets; }

std::map<std::type_index, AssetDatabase::ErasedLoader>& AssetDatabase::Loaders() {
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
    if (path.empty() || relative.is_absolute()) {
        error = "asset path '" + path + "' must be relative to the assets folder";
        return false;
    }
    for (const auto& part : relative) {
        if (part == "..") {
            error = "asset path '" + path + "' leaves the assets folder";
            return false;
        }
    }
    std::filesystem::path full = root_ / relative;
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        error = "cannot read '" + full.string() + "'";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    file.path = path;
    file.fullPath = full;
    file.text = text.str();
    return true;
}

std::shared_ptr<void> AssetDatabase::Load(std::type_index type, const std::string& path, std::string* error) {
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

PrefabRef AssetDatabase::LoadPrefab(const std::string& path, std::string* error) {
    if (auto it = prefabs_.find(path); it != prefabs_.end()) {
        if (!it->second && error) {
            *error = "prefab '" + path + "' contains itself";
        }
        return PrefabRef(it->second);
    }
    AssetFile file;
    std::string message;
    if (!ReadFile(path, file, message)) {
        if (error) {
            *error = message;
        }
        return PrefabRef();
    }
    prefabs_[path] = nullptr; // marks it as being built, so a prefab that contains itself is caught
    GameObject* root = SceneLoader::BuildPrefab(TemplateWorld(), *this, path, report_);
    if (!root) {
        prefabs_.erase(path);
        if (error) {
            *error = "prefab '" + path + "' could not be built";
        }
        return PrefabRef();
    }
    auto asset = std::make_shared<PrefabAsset>(*root, path);
    prefabs_[path] = asset;
    Log::Debug("prefab loaded: " + path);
    return PrefabRef(asset);
}

} // namespace bistro
