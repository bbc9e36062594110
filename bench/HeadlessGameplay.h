#pragma once

// The start shared by the benchmarks of whole headless Gameplay frames: the shipped game on a scratch data folder,
// the scene loaded and Play pressed on its main menu, so the timed frames are those of play.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/app/EngineModules.h"
#include "engine/app/GameSession.h"
#include "engine/app/RunApp.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/GameTypes.h"
#include "game/Scripts/AIController.h"
#include "game/Scripts/Chair.h"

namespace bistro::bench {

/// The eight chairs of the four tables; at level 3 each has its customer.
inline constexpr const char* kEightChairs[] = {
    "Dining/Table_01/Chair_01A", "Dining/Table_01/Chair_01B", "Dining/Table_02/Chair_02A", "Dining/Table_02/Chair_02B",
    "Dining/Table_03/Chair_03A", "Dining/Table_03/Chair_03B", "Dining/Table_04/Chair_04A", "Dining/Table_04/Chair_04B"};

/// The customers the eight chairs brought, in chair order; false (the run skipped with the chair's name) when a chair
/// has none.
inline bool CustomersOfTheEightChairs(benchmark::State& state, World& world, std::vector<Ref<AIController>>& out) {
    for (const char* path : kEightChairs) {
        const GameObject* chair = world.Find(path);
        const Chair* c = chair != nullptr ? chair->GetComponent<Chair>() : nullptr;
        if (c == nullptr || !c->aiCharacterClone) {
            state.SkipWithError((std::string(path) + " has no customer").c_str());
            return false;
        }
        out.push_back(c->aiCharacterClone);
    }
    return true;
}

/// A fresh data folder for one run, removed afterwards, so a bench never reads or writes a player's progress.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bistro-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// The Gameplay scene headless at a 1280x720 screen, with seeded randomness, one frame of 1/60 s at a time.
class HeadlessGameplay {
public:
    /// How the scene is reached.
    enum class Start {
        /// Loaded directly; Play pressed after its first frame, then one frame that dispatches the press.
        Direct,
        /// From the first scene, past its 3 s splash to the main menu; Play pressed, then one second of play.
        ThroughSplash,
    };

    /// Writes `progress` (the saved progress file's text) to the scratch folder, loads the game and presses Play.
    /// False, with the benchmark skipped and the reason given, when a step fails.
    bool Begin(benchmark::State& state, const std::string& progress, Start start) {
        RegisterEngineModules();
        RegisterGameTypes();
        if (data_.path().empty()) {
            state.SkipWithError("cannot make a temporary data folder");
            return false;
        }
        std::ofstream(data_.path() / "progress.json") << progress;
        ProjectSettings settings;
        std::string error;
        if (!ProjectSettings::Load(DefaultAssetsDir(), settings, error)) {
            state.SkipWithError(("project settings: " + error).c_str());
            return false;
        }
        Random::InitState(7);
        Screen::SetSize(1280, 720);
        session_ = std::make_unique<GameSession>(DefaultAssetsDir(), settings, data_.path() / "progress.json");
        const bool loaded =
            start == Start::Direct ? session_->scenes().LoadNow("Gameplay") : session_->scenes().LoadFirstScene();
        if (!loaded) {
            state.SkipWithError("the Gameplay scene did not load");
            return false;
        }
        Frames(start == Start::Direct ? 1 : 240);
        GameObject* play = world().Find("UI/MainMenuPanel/PlayButton");
        Button* button = play != nullptr ? play->GetComponent<Button>() : nullptr;
        if (button == nullptr) {
            state.SkipWithError("the Gameplay scene has no UI/MainMenuPanel/PlayButton");
            return false;
        }
        button->onClick.Invoke();
        Frames(start == Start::Direct ? 1 : 60);
        return true;
    }

    World& world() { return session_->world(); }
    /// Runs `n` frames of 1/60 s, untimed.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world().Frame(kFrame);
        }
    }
    /// One frame of a 60 Hz phone, in seconds.
    static constexpr double kFrame = 1.0 / 60.0;

private:
    ScratchDir data_;
    std::unique_ptr<GameSession> session_;
};

} // namespace bistro::bench
