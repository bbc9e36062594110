#pragma once

#include <string>
#include <vector>

namespace bistro {

class AssetDatabase;
class GameObject;
class ValidationReport;
class World;

/// Builds scene and prefab files into objects. Objects are built first and brought to life afterwards (World::Spawn),
/// so every field and reference is in place before any set-up step runs.
class SceneLoader {
public:
    /// Builds the objects of a scene file (below the assets root) into `world`, unspawned, with every reference
    /// resolved from the scene root. Problems go to `report` (a validation run) or, when it is null, to the log as
    /// warnings; what can be built is built. Returns the new roots in file order, or nothing when the file is
    /// unreadable.
    static std::vector<GameObject*> BuildScene(World& world, AssetDatabase& assets, const std::string& file,
                                               ValidationReport* report = nullptr);
    /// Builds a scene from JSON text (tests); `file` names it in messages.
    static std::vector<GameObject*> BuildSceneFromText(World& world, AssetDatabase& assets, const std::string& text,
                                                       const std::string& file, ValidationReport* report = nullptr);
    /// Builds a prefab file's hierarchy, unspawned, with references resolved from the prefab root. Null when the
    /// file cannot be read.
    static GameObject* BuildPrefab(World& world, AssetDatabase& assets, const std::string& file,
                                   ValidationReport* report = nullptr);
    /// Runs each component type's data checks over a built hierarchy.
    static void CheckData(GameObject& root, const std::string& file, ValidationReport& report);
};

} // namespace bistro
