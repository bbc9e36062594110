#pragma once

#include <filesystem>
#include <memory>

#include "engine/ads/AdSettings.h"
#include "engine/data/ProjectSettings.h"

namespace bistro {

class AssetDatabase;
class PrefStore;
class SceneManager;
class SimulatedAdNetwork;
class World;

/// One run of the game, wired as the program runs it and as the test harness drives it: a world with the project's
/// settings applied, the asset database, the preference store on the progress file (installed for PlayerPrefs) and
/// the scene manager, and the simulated ad network installed as the ad service. The store is flushed at the end of
/// every frame that changed it, when the application goes to the background, and when the session ends. No scene is
/// loaded; no frame is run.
class GameSession {
public:
    /// Opens a run on the assets below `assetsRoot` with `settings`, keeping progress in `progressFile`.
    GameSession(std::filesystem::path assetsRoot, ProjectSettings settings, std::filesystem::path progressFile);
    /// Flushes the store, uninstalls it from PlayerPrefs and drops everything the run made.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// The running world.
    World& world() const { return *world_; }
    /// The assets of this run.
    AssetDatabase& assets() const { return *assets_; }
    /// The preference store, installed for PlayerPrefs while the session lives.
    PrefStore& store() const { return *store_; }
    /// The scene manager on this run's world.
    SceneManager& scenes() const { return *scenes_; }
    /// The project settings the run was opened with.
    const ProjectSettings& settings() const { return settings_; }
    const std::filesystem::path& assetsRoot() const { return assetsRoot_; }
    const std::filesystem::path& progressFile() const { return progressFile_; }
    /// The simulated ad network of this run, installed as AdService::Current() while the session lives.
    SimulatedAdNetwork& ads() const { return *ads_; }
    /// The network's settings for this run (applied at once) and every later one (NewRun).
    void SetAdSettings(AdSettings settings);

    /// Writes unsaved progress now; true when the file matches memory.
    bool Flush();
    /// Ends this run and starts a fresh one in the same process, as quitting and relaunching would: flushes, drops
    /// the world, scene manager, assets, store and ad network, resets the statics of game classes
    /// (RunStatics::NewRun), then reopens the store from the same file and makes a new world, asset database, scene
    /// manager and ad network. References into the old run read absent or dangle; take them again.
    void NewRun();

private:
    void Open();
    void Close();

    std::filesystem::path assetsRoot_;
    ProjectSettings settings_;
    std::filesystem::path progressFile_;
    std::unique_ptr<World> world_;
    std::unique_ptr<AssetDatabase> assets_;
    std::unique_ptr<PrefStore> store_;
    std::unique_ptr<SceneManager> scenes_;
    AdSettings adSettings_;
    std::unique_ptr<SimulatedAdNetwork> ads_;
};

} // namespace bistro
