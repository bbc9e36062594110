#pragma once

#include <future>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneLoader.h"

namespace bistro {

class AssetDatabase;
class World;

/// Loads the scenes of the build list into a world. A load replaces every object but the persistent ones; it
/// happens at the end of the frame that asks for it (LoadScene), or at the start of the next frame (LoadSceneAsync,
/// whose operation reads done once the new scene is in place).
class SceneManager {
public:
    SceneManager(World& world, AssetDatabase& assets, ProjectSettings settings);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    /// The scene manager of the running game (the most recently made one; null once it is gone).
    static SceneManager* Current();

    /// Loads a scene of the build list at once, outside any frame (start-up, tests). False when it is unknown or
    /// unreadable; the message is logged.
    bool LoadNow(std::string_view name);
    /// Loads build-list entry 0 at once.
    bool LoadFirstScene();
    /// Asks for a load of a scene by name at the end of the current frame; the calling step completes.
    static void LoadScene(std::string_view name);
    /// Starts an asynchronous load: the scene replaces the current one at the start of the next frame.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

    /// Scenes loaded so far (each successful load counts once).
    uint64_t loads() const { return loads_; }
    /// The name of the scene loaded last ("" before any).
    const std::string& activeScene() const { return active_; }
    const ProjectSettings& settings() const { return settings_; }
    World& world() const { return world_; }

private:
    void RequestLoad(std::string_view name, std::shared_ptr<AsyncOperation> operation, bool async);
    void PerformPending();
    void PrefetchAfter(std::string_view name);
    SceneLoader::Parsed TakePrefetched(const std::string& file, const std::string& text);

    World& world_;
    AssetDatabase& assets_;
    ProjectSettings settings_;
    std::string active_;
    std::string pending_;
    bool pendingAsync_ = false;
    std::shared_ptr<AsyncOperation> pendingOperation_;
    int loadHook_ = 0;
    int asyncHook_ = 0;
    int64_t asyncRequestFrame_ = 0;
    uint64_t loads_ = 0;
    /// The file parsed ahead on a worker, and the text it was read as (a load uses the parse only for that text).
    std::string prefetchFile_;
    std::string prefetchText_;
    std::future<SceneLoader::Parsed> prefetch_;
};

} // namespace bistro
