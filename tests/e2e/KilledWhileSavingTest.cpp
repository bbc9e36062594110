// kill -9 in play: the game is killed at random moments while it writes progress, again and again, and every restart
// must load the last save that completed before the kill (or the one the kill interrupted, if its rename landed).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/EngineModules.h"
#include "engine/app/GameSession.h"
#include "engine/app/RunApp.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "game/GameTypes.h"
#include "game/Scripts/Data.h"
#include "tests/support/TempDir.h"

namespace bistro::testing {
namespace {

namespace fs = std::filesystem;

// Saved keys besides the game's own, as a long-played save gathers them: each save takes long enough that many
// kills land inside one.
constexpr int kFillerKeys = 3000;

/// The child: one run of the game on `file`. Reports the level it loaded, then plays the gameplay scene, raising
/// the level every frame with money and XP that follow from it, and reports each level once its frame (which
/// ends with the save) has returned.
[[noreturn]] void PlayAndSave(const fs::path& file, int report) {
    Log::SetConsole(false);
    RegisterEngineModules();
    RegisterGameTypes();
    RunStatics::NewRun();
    ProjectSettings settings;
    std::string error;
    if (!ProjectSettings::Load(DefaultAssetsDir(), settings, error)) {
        ::_exit(2);
    }
    GameSession session(DefaultAssetsDir(), settings, file);
    std::int32_t level = Data::PlayerLevel();
    if (::write(report, &level, sizeof level) != sizeof level) {
        ::_exit(3);
    }
    for (int i = 0; level == 0 && i < kFillerKeys; ++i) {
        PlayerPrefs::SetInt("Filler" + std::to_string(i), i);
    }
    if (!session.scenes().LoadNow("Gameplay")) {
        ::_exit(4);
    }
    for (;;) {
        ++level;
        Data::PlayerLevel(level);
        Data::SoftCurreny(static_cast<float>(level) * 0.5f);
        Data::XP(static_cast<float>(level % 100) / 100.0f);
        session.world().Frame(1.0 / 60.0);
        if (session.store().HasUnsavedChanges() || ::write(report, &level, sizeof level) != sizeof level) {
            ::_exit(5);
        }
    }
}

TEST(KilledWhileSaving, EveryRestartLoadsTheLastCompletedSave) {
    TempDir dir;
    const fs::path file = dir.path() / "progress.json";
    std::mt19937 random(20240615);
    std::int32_t completed = 0; // the last level a run reported saved
    int interrupted = 0;        // kills that left a half-written temporary file: the kill landed inside a save
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("restart " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            PlayAndSave(file, fds[1]);
        }
        ::close(fds[1]);
        std::int32_t loaded = -1;
        ASSERT_EQ(::read(fds[0], &loaded, sizeof loaded), static_cast<ssize_t>(sizeof loaded));
        EXPECT_GE(loaded, completed) << "the restart lost a completed save";
        EXPECT_LE(loaded, completed + 1) << "the restart read a save that was never made";
        // Let it play a random number of frames, then kill it at a random moment of the next ones.
        const int frames = std::uniform_int_distribution<int>(1, 40)(random);
        std::int32_t value = 0;
        for (int seen = 0; seen < frames && ::read(fds[0], &value, sizeof value) == sizeof value; ++seen) {
            completed = value;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        while (::read(fds[0], &value, sizeof value) == sizeof value) {
            completed = value;
        }
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game stopped on its own with status " << WEXITSTATUS(status);
        fs::path tmp = file;
        tmp += ".tmp";
        interrupted += fs::exists(tmp) ? 1 : 0;

        // What the next run will find: a file that loads without a warning, from one save.
        LogCapture logs;
        PrefStore after(file);
        EXPECT_TRUE(logs.Texts(LogLevel::Warning).empty()) << ::testing::PrintToString(logs.Texts(LogLevel::Warning));
        const std::int32_t level = after.GetInt("PlayerLevel", -1);
        EXPECT_GE(level, completed);
        EXPECT_EQ(after.GetFloat("SoftCurreny", -1), static_cast<float>(level) * 0.5f) << "one save, not two mixed";
        EXPECT_EQ(after.GetInt("Filler" + std::to_string(kFillerKeys - 1), -1), kFillerKeys - 1);
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
        }
    }
    RecordProperty("killsInsideASave", interrupted);
}

} // namespace
} // namespace bistro::testing
