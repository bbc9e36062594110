#include "engine/data/SceneManager.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/SceneLoader.h"

namespace bistro {
namespace {
// Not an owner: each constructor points it at its own manager, so the latest one serves the static
// calls.
SceneManager* currentManager = nullptr;
}

SceneManager::SceneManager(World& world, AssetDatabase& assets, ProjectSettings settings)
    : world_(world), assets_(assets), settings_(std::move(settings)) {
    currentManager = this;
    loadHook_ = world_.AddPhaseHook(Phase::SceneLoad, [this] {
        if (!pending_.empty() && !pendingAsync_) {
            PerformPending();
        }
    });
    asyncHook_ = world_.AddPhaseHook(Phase::PlatformEvents, [this] {
        // A request recorded in frame 7 waits until frameCount reads 8, even if it was made in
        // this phase ahead of this hook.
        if (!pending_.empty() && pendingAsync_ && world_.time.frameCount > asyncRequestFrame_) {
            PerformPending();
        }
    });
}

SceneManager::~SceneManager() {
    // Both hooks capture this, so they must not outlive the manager.
    world_.RemovePhaseHook(loadHook_);
    world_.RemovePhaseHook(asyncHook_);
    // A manager made later may hold the pointer by now and must keep it.
    if (currentManager == this) {
        currentManager = nullptr;
    }
}

SceneManager* SceneManager::Current() { return currentManager; }

bool SceneManager::LoadNow(std::string_view name) {
    auto it = std::find(settings_.buildList.begin(), settings_.buildList.end(), name);
    if (it == settings_.buildList.end()) {
        Log::Warning("LoadScene: no scene named '" + std::string(name) + "' in the build list");
        return false;
    }
    const std::string file = "scenes/" + std::string(name) + ".json";
    AssetFile source;
    std::string error;
    // Read first: an unreadable file leaves the running scene in place.
    if (!assets_.ReadFile(file, source, error)) {
        Log::Warning("LoadScene: " + error);
        return false;
    }
    SceneLoader::Parsed parsed = TakePrefetched(file, source.text);
    // Started before this scene is built, so that the worker's parse overlaps the build as well.
    PrefetchAfter(name);
    world_.UnloadScene();
    std::vector<GameObject*> roots = SceneLoader::BuildParsedScene(world_, assets_, parsed, file);
    active_ = std::string(name);
    ++loads_;
    for (GameObject* root : roots) {
        if (root->IsAlive()) {
            world_.Spawn(*root);
        }
    }
    Log::Debug("scene loaded: " + active_ + " (" + std::to_string(roots.size()) + " root objects)");
    return true;
}

void SceneManager::PrefetchAfter(std::string_view name) {
    // The next scene of the build list is most likely the next one loaded (the splash's scene leads to the game's):
    // its parse, the bulk of a big scene's load, runs on a worker while this scene plays.
    auto it = std::find(settings_.buildList.begin(), settings_.buildList.end(), name);
    if (it == settings_.buildList.end() || it + 1 == settings_.buildList.end()) {
        return;
    }
    const std::string file = "scenes/" + *(it + 1) + ".json";
    if (prefetch_.valid() && prefetchFile_ == file) {
        return;
    }
    if (prefetch_.valid()) {
        prefetch_.wait();
    }
    AssetFile source;
    std::string error;
    // An unreadable file is reported by the load itself.
    if (!assets_.ReadFile(file, source, error)) {
        prefetch_ = {};
        return;
    }
    prefetchFile_ = file;
    prefetchText_ = std::move(source.text);
    try {
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        prefetch_ =
            std::async(std::launch::async, [this, threads] { return SceneLoader::ParseScene(prefetchText_, threads); });
    } catch (const std::system_error&) {
        prefetch_ = {}; // no thread to spare: the load parses the file itself
    }
}

SceneLoader::Parsed SceneManager::TakePrefetched(const std::string& file, const std::string& text) {
    if (prefetch_.valid() && prefetchFile_ == file) {
        SceneLoader::Parsed parsed = prefetch_.get();
        const bool same = prefetchText_ == text;
        prefetchFile_.clear();
        std::string().swap(prefetchText_);
        // The file may have changed since it was parsed ahead: only a parse of the very text read now will do.
        if (same) {
            return parsed;
        }
    }
    return SceneLoader::Parse(text);
}

bool SceneManager::LoadFirstScene() {
    if (settings_.buildList.empty()) {
        Log::Warning("LoadScene: the build list is empty");
        return false;
    }
    return LoadNow(settings_.buildList.front());
}

void SceneManager::LoadScene(std::string_view name) {
    if (currentManager) {
        currentManager->RequestLoad(name, nullptr, false);
    }
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto operation = std::make_shared<AsyncOperation>();
    if (currentManager) {
        currentManager->RequestLoad(name, operation, true);
    }
    return operation;
}

void SceneManager::RequestLoad(std::string_view name, std::shared_ptr<AsyncOperation> operation, bool async) {
    // The latest request wins, as only one scene can replace the current one.
    pending_ = std::string(name);
    pendingAsync_ = async;
    pendingOperation_ = std::move(operation);
    asyncRequestFrame_ = world_.time.frameCount;
}

void SceneManager::PerformPending() {
    // The request is taken out before the load, so a scene that asks for another load while it
    // spawns leaves a fresh request that is not wiped here.
    std::string name = std::move(pending_);
    pending_.clear();
    std::shared_ptr<AsyncOperation> operation = std::move(pendingOperation_);
    if (LoadNow(name) && operation) {
        operation->Finish();
    }
}

} // namespace bistro
