#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace bistro {

class AssetDatabase;
class GameObject;
class ValidationReport;
class World;

/// Builds scene and prefab files into objects. Objects are built first and brought to life afterwards (World::Spawn),
/// so every field and reference is in place before any set-up step runs.
class SceneLoader {
public:
    /// A file's JSON text checked against the nesting limit and parsed, ready to be built.
    struct Parsed {
        /// The document; null when the text nests too deep or is not JSON.
        std::shared_ptr<const nlohmann::json> doc;
        /// True when the text nests deeper than the data limit (it was not parsed).
        bool tooDeep = false;
    };

    /// Checks and parses JSON text with comments. It touches nothing shared, so it may run on any thread, ahead of
    /// the build.
    static Parsed Parse(std::string_view text);
    /// Parse for a big scene: its root objects are parsed apart on up to `threads` threads. The same result as Parse;
    /// a text that does not split cleanly, or whose parts are not all JSON, is parsed whole.
    static Parsed ParseScene(std::string_view text, unsigned threads);
    /// Builds the objects of a scene file (below the assets root) into `world`, unspawned, with every reference
    /// resolved from the scene root. Problems go to `report` (a validation run) or, when it is null, to the log as
    /// warnings; what can be built is built. Returns the new roots in file order, or nothing when the file is
    /// unreadable.
    static std::vector<GameObject*> BuildScene(World& world, AssetDatabase& assets, const std::string& file,
                                               ValidationReport* report = nullptr);
    /// Builds a scene from JSON text (tests); `file` names it in messages.
    static std::vector<GameObject*> BuildSceneFromText(World& world, AssetDatabase& assets, const std::string& text,
                                                       const std::string& file, ValidationReport* report = nullptr);
    /// Builds a scene from text parsed beforehand (Parse); the same objects and problems as from the text itself.
    static std::vector<GameObject*> BuildParsedScene(World& world, AssetDatabase& assets, const Parsed& parsed,
                                                     const std::string& file, ValidationReport* report = nullptr);
    /// Builds a prefab file's hierarchy, unspawned, with references resolved from the prefab root. Null when the
    /// file cannot be read.
    static GameObject* BuildPrefab(World& world, AssetDatabase& assets, const std::string& file,
                                   ValidationReport* report = nullptr);
    /// Runs each component type's data checks over a built hierarchy.
    static void CheckData(GameObject& root, const std::string& file, ValidationReport& report);
};

} // namespace bistro
