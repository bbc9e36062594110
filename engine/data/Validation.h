#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bistro {

/// Problems found in scene data, one line each, naming the file and the object path at fault:
/// "scenes/Gameplay.json: UI/Canvas/PlayButton:Button.onClick: no method 'Play' on UIManager".
class ValidationReport {
public:
    /// Adds a problem of the object and component being checked now (data checks call this).
    void Error(const std::string& message);
    /// Adds a problem with an explicit place.
    void Add(const std::string& file, const std::string& where, const std::string& message);
    /// Sets the place that Error reports ("file", "Object/Path:Type").
    void SetContext(std::string file, std::string where);

    const std::vector<std::string>& Lines() const { return lines_; }
    bool ok() const { return lines_.empty(); }

private:
    std::vector<std::string> lines_;
    std::string file_;
    std::string where_;
};

class AssetDatabase;

/// A module's check of the asset files it owns that no scene or prefab may name yet (animator controllers, clips):
/// given the run's database and the JSON files of its folder (paths below the assets root), it reports each fault.
using AssetFolderCheck = std::function<void(AssetDatabase&, const std::vector<std::string>& files, ValidationReport&)>;
/// Registers a folder check that ValidateAssets runs over `folder` (below the assets root) after scenes and prefabs.
void RegisterAssetFolderCheck(std::string folder, AssetFolderCheck check);

/// Loads every scene of the build list and every prefab below an assets root, as the game would, and reports
/// unresolved references, unknown fields and types, wrong value types, bindings to missing methods and each
/// component type's own data limits, then runs the registered folder checks.
ValidationReport ValidateAssets(const std::filesystem::path& assetsRoot);

} // namespace bistro
