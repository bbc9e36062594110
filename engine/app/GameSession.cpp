#include "engine/app/GameSession.h"

#include <utility>

#include "engine/ads/AdService.h"
#include "engine/ads/AdSystem.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/app/EngineModules.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"

namespace bistro {

GameSession::GameSession(std::filesystem::path assetsRoot, ProjectSettings settings, std::filesystem::path progressFile)
    : assetsRoot_(std::move(assetsRoot)), settings_(std::move(settings)), progressFile_(std::move(progressFile)) {
    RegisterEngineModules();
    Open();
}

GameSession::~GameSession() { Close(); }

bool GameSession::Flush() { return store_ ? store_->Flush() : true; }

void GameSession::SetAdSettings(AdSettings settings) {
    adSettings_ = std::move(settings);
    if (ads_) {
        ads_->Configure(adSettings_);
    }
}

void GameSession::NewRun() {
    Close();
    RunStatics::NewRun();
    Open();
}

void GameSession::Open() {
    store_ = std::make_unique<PrefStore>(progressFile_);
    PlayerPrefs::Install(store_.get());
    world_ = std::make_unique<World>();
    settings_.Apply(*world_);
    assets_ = std::make_unique<AssetDatabase>(assetsRoot_);

    PrefStore* store = store_.get();
    world_->AddPhaseHook(Phase::FrameEnd, [store] {
        if (store->HasUnsavedChanges()) {
            store->Flush();
        }
    });
    // A phone may kill an app in the background without warning: what is saved by then is all that survives.
    world_->AddPauseListener([store](bool paused) {
        if (paused) {
            store->Flush();
        }
    });
    scenes_ = std::make_unique<SceneManager>(*world_, *assets_, settings_);
    // A new run of the program is a new process to the ad service too: nothing loaded, not initialised.
    ads_ = std::make_unique<SimulatedAdNetwork>(adSettings_);
    AdService::Install(ads_.get());
    world_->System<AdSystem>();
}

void GameSession::Close() {
    if (!store_) {
        return;
    }
    store_->Flush();
    scenes_.reset();
    world_.reset();
    assets_.reset();
    if (AdService::Current() == ads_.get()) {
        AdService::Install(nullptr);
    }
    ads_.reset();
    // Tear-down may still have written progress; saving it is cheaper than explaining its loss.
    store_->Flush();
    if (PlayerPrefs::Current() == store_.get()) {
        PlayerPrefs::Install(nullptr);
    }
    store_.reset();
}

} // namespace bistro
