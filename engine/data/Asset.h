#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

namespace bistro {

class AssetDatabase;
class GameObject;
class ValidationReport;
class World;

/// A shared, read-only asset (a mixer, a clip, an animation) loaded once per run from the assets root.
template <class T> class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<T> asset, std::string path) : asset_(std::move(asset)), path_(std::move(path)) {}

    T* get() const { return asset_.get(); }
    T* operator->() const { return asset_.get(); }
    T& operator*() const { return *asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    /// The path below the assets root it was loaded from.
    const std::string& path() const { return path_; }
    const std::shared_ptr<T>& shared() const { return asset_; }

private:
    std::shared_ptr<T> asset_;
    std::string path_;
};

/// A loaded prefab: a template hierarchy that Instantiate copies. Templates are never live objects of a scene.
class PrefabAsset {
public:
    /// Takes the built template; counts its objects and levels once, for the limits of the files that use it.
    PrefabAsset(GameObject& root, std::string path);
    /// The template's root object (in the asset database's template world; never spawned).
    GameObject& root() const { return *root_; }
    const std::string& path() const { return path_; }
    /// Objects in the template, its root included: what one instance adds to a scene.
    int objectCount() const { return objectCount_; }
    /// Levels of the template's hierarchy (1 for a lone root).
    int height() const { return height_; }

private:
    GameObject* root_;
    std::string path_;
    int objectCount_ = 0;
    int height_ = 0;
};

/// A reference to a prefab asset, as scene fields hold them ({"prefab": "prefabs/Customer_01.json"}).
class PrefabRef {
public:
    PrefabRef() = default;
    explicit PrefabRef(std::shared_ptr<PrefabAsset> asset) : asset_(std::move(asset)) {}
    explicit operator bool() const { return asset_ != nullptr; }
    PrefabAsset* get() const { return asset_.get(); }
    const PrefabAsset* operator->() const { return asset_.get(); }

private:
    std::shared_ptr<PrefabAsset> asset_;
};

/// A file an asset loader reads.
struct AssetFile {
    std::string path;               ///< below the assets root, as data names it
    std::filesystem::path fullPath; ///< on disk
    std::string text;               ///< the file's content
    /// The database loading it, so an asset can load the assets it names (a controller's clips); null outside one.
    AssetDatabase* database = nullptr;
};

/// Loads assets below one root, each once, and shares them: every reference to a path gets the same object.
class AssetDatabase {
public:
    /// Reads an asset of one type; returns null and sets `error` when the file is not a valid asset.
    template <class T> using Loader = std::function<std::shared_ptr<T>(const AssetFile&, std::string& error)>;

    explicit AssetDatabase(std::filesystem::path root);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    /// The database the running game loads from (the most recently made one; null once it is gone).
    static AssetDatabase* Current();
    const std::filesystem::path& Root() const { return root_; }

    /// Registers how to read assets of type T (each module registers its own types at start-up).
    template <class T> static void RegisterLoader(Loader<T> loader) {
        Loaders()[typeid(T)] = [loader = std::move(loader)](const AssetFile& file, std::string& error) {
            return std::static_pointer_cast<void>(loader(file, error));
        };
    }
    /// The asset of type T at `path` (below the root), loaded on first use; empty with `error` set on failure.
    template <class T> AssetRef<T> Load(const std::string& path, std::string* error = nullptr) {
        return AssetRef<T>(std::static_pointer_cast<T>(Load(typeid(T), path, error)), path);
    }
    std::shared_ptr<void> Load(std::type_index type, const std::string& path, std::string* error = nullptr);
    /// The prefab at `path`, built once into the template world.
    PrefabRef LoadPrefab(const std::string& path, std::string* error = nullptr);

    /// Reads a file below the root; rejects absolute paths and paths that leave the root.
    bool ReadFile(const std::string& path, AssetFile& file, std::string& error) const;
    /// The world that holds prefab templates; it never runs frames.
    World& TemplateWorld();
    /// Where problems in prefabs built from now on go (a validation run); null: to the log as warnings.
    void SetReport(ValidationReport* report) { report_ = report; }
    ValidationReport* report() const { return report_; }

private:
    using ErasedLoader = std::function<std::shared_ptr<void>(const AssetFile&, std::string&)>;
    static std::map<std::type_index, ErasedLoader>& Loaders();

    std::filesystem::path root_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
    std::map<std::string, std::shared_ptr<PrefabAsset>> prefabs_;
    /// Prefabs that could not be built, with the reason: each is tried once per run, however many files name it.
    std::map<std::string, std::string> failedPrefabs_;
    /// Prefab builds under way, one inside the other.
    int prefabNesting_ = 0;
    std::unique_ptr<World> templates_;
    ValidationReport* report_ = nullptr;
};

} // namespace bistro
