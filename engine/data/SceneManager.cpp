#include "engine/data/SceneManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/SceneLoader.h"

namespace bistro {
namespace {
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
        if (!pending_.empty() && pendingAsync_ && world_.time.frameCount > asyncRequestFrame_) {
            PerformPending();
        }
    });
}

SceneManager::~SceneManager() {
    world_.RemovePhaseHook(loadHook_);
    world_.RemovePhaseHook(asyncHook_);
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
    world_.UnloadScene();
    std::vector<GameObject*> roots = SceneLoader::BuildSceneFromText(world_, assets_, source.text, file);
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
    std::string name = std::move(pending_);
    pending_.clear();
    std::shared_ptr<AsyncOperation> operation = std::move(pendingOperation_);
    if (LoadNow(name) && operation) {
        operation->Finish();
    }
}

} // namespace bistro
