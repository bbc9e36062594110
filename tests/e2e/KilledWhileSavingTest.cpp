// kill -9 in play: the game is killed at random moments while it writes progress, again and again, and every restart
// must load the last save that completed before the kill (or the one the kill interrupted, if its rename landed).
// Once with progress raised straight every frame, once with money earned by serving customers.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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
#include "tests/e2e/ServiceFixture.h"
#include "tests/support/TempDir.h"

namespace bistro::testing {
namespace {

namespace fs = std::filesystem;

// Saved keys besides the game's own, as a long-played save gathers them: each save takes long enough that many
// kills land inside one.
constexpr int kFillerKeys = 3000;

std::string FillerKey(int i) { return "Filler" + std::to_string(i); }

/// Gives a save that has no filler keys yet all of them.
void AddFillerKeys() {
    for (int i = 0; PlayerPrefs::GetInt(FillerKey(kFillerKeys - 1), -1) < 0 && i < kFillerKeys; ++i) {
        PlayerPrefs::SetInt(FillerKey(i), i);
    }
}

/// A forked run of the game and the read end of the pipe it reports on.
struct Child {
    pid_t pid = -1;
    int reports = -1;
};

/// Forks a child that runs `body` on the write end of a fresh pipe; `body` never returns.
Child Fork(const std::function<void(int)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        body(fds[1]);
        ::_exit(6);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return {};
    }
    return {pid, fds[0]};
}

/// One report of the child; false once the child has gone and every report has been read.
template <class Report> bool Read(const Child& child, Report& report) {
    return ::read(child.reports, &report, sizeof report) == static_cast<ssize_t>(sizeof report);
}

/// Kills the child at once and reaps it; a failure when it had stopped on its own.
::testing::AssertionResult Kill(const Child& child) {
    ::kill(child.pid, SIGKILL);
    int status = 0;
    if (::waitpid(child.pid, &status, 0) != child.pid) {
        return ::testing::AssertionFailure() << "the game could not be reaped";
    }
    if (!WIFSIGNALED(status)) {
        return ::testing::AssertionFailure() << "the game stopped on its own with status " << WEXITSTATUS(status);
    }
    return ::testing::AssertionSuccess();
}

/// What the next run finds after a kill: the progress file read as a restart reads it (none when the kill came
/// before the first save), which must go without a warning and leave no corrupt copy beside it. `interrupted` tells
/// whether the kill left a half-written temporary file, that is landed inside a save.
std::unique_ptr<PrefStore> LoadAfterKill(const fs::path& file, bool& interrupted) {
    fs::path tmp = file;
    tmp += ".tmp";
    interrupted = fs::exists(tmp);
    LogCapture logs;
    auto after = std::make_unique<PrefStore>(file);
    EXPECT_TRUE(logs.Texts(LogLevel::Warning).empty()) << ::testing::PrintToString(logs.Texts(LogLevel::Warning));
    if (fs::exists(file)) {
        EXPECT_EQ(after->GetInt(FillerKey(kFillerKeys - 1), -1), kFillerKeys - 1) << "one save, not two mixed";
    }
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
    return after;
}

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
    AddFillerKeys();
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
        const Child child = Fork([&](int report) { PlayAndSave(file, report); });
        ASSERT_GE(child.pid, 0);
        std::int32_t loaded = -1;
        ASSERT_TRUE(Read(child, loaded));
        EXPECT_GE(loaded, completed) << "the restart lost a completed save";
        EXPECT_LE(loaded, completed + 1) << "the restart read a save that was never made";
        // Let it play a random number of frames, then kill it at a random moment of the next ones.
        const int frames = std::uniform_int_distribution<int>(1, 40)(random);
        std::int32_t value = 0;
        for (int seen = 0; seen < frames && Read(child, value); ++seen) {
            completed = value;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random)));
        const ::testing::AssertionResult killed = Kill(child);
        while (Read(child, value)) {
            completed = value;
        }
        ::close(child.reports);
        ASSERT_TRUE(killed);

        bool inside = false;
        const std::unique_ptr<PrefStore> after = LoadAfterKill(file, inside);
        interrupted += inside ? 1 : 0;
        const std::int32_t level = after->GetInt("PlayerLevel", -1);
        EXPECT_GE(level, completed);
        EXPECT_EQ(after->GetFloat("SoftCurreny", -1), static_cast<float>(level) * 0.5f) << "one save, not two mixed";
    }
    RecordProperty("killsInsideASave", interrupted);
}

/// What the serving child tells the parent, each report in one write that the pipe keeps whole.
struct MoneyReport {
    enum class Kind : std::int32_t { Loaded, Saving, Saved };
    Kind kind;
    float money;
    std::int32_t saveMicros; ///< for a saved report: how long the save took
};

/// Money earned the way a player earns it: customers served through the shipped scene, each paying its bill and
/// its tip, each payout saved at the end of its frame.
class KilledWhilePaying : public ServiceFixture {
protected:
    /// The child: a restart of the program on the fixture's data folder. Reports the money it loaded, then serves
    /// the customers of seat 1 one after another. A frame that changed the money reports it as saving just before
    /// the store writes it, and as saved once the write has returned with nothing left unsaved.
    [[noreturn]] void ServeAndSave(int report) {
        using Clock = std::chrono::steady_clock;
        Log::SetConsole(false);
        game.NewRun();
        float saved = Data::SoftCurreny();
        float saving = saved;
        Clock::time_point began;
        auto send = [report](MoneyReport::Kind kind, float money, Clock::duration took = {}) {
            const MoneyReport r{
                kind, money,
                static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::microseconds>(took).count())};
            if (::write(report, &r, sizeof r) != sizeof r) {
                ::_exit(3);
            }
        };
        send(MoneyReport::Kind::Loaded, saved);
        AddFillerKeys();
        // Saving is told in the phase before the store's flush; saved in a hook added after the session's flush,
        // so it runs once the write has returned.
        game.world().AddPhaseHook(Phase::SceneLoad, [&] {
            if (game.store().HasUnsavedChanges() && Data::SoftCurreny() != saving) {
                saving = Data::SoftCurreny();
                send(MoneyReport::Kind::Saving, saving);
                began = Clock::now();
            }
        });
        game.world().AddPhaseHook(Phase::FrameEnd, [&] {
            if (!game.store().HasUnsavedChanges() && Data::SoftCurreny() != saved) {
                saved = Data::SoftCurreny();
                send(MoneyReport::Kind::Saved, saved, Clock::now() - began);
            }
        });
        if (!Resume()) {
            ::_exit(4);
        }
        for (;;) {
            ServeOneCustomer(1);
            if (HasFailure()) {
                ::_exit(5);
            }
        }
    }
};

TEST_F(KilledWhilePaying, EveryRestartKeepsTheLastCompletedPayout) {
    const fs::path file = game.dataDir() / "progress.json";
    std::mt19937 random(20240616);
    float completed = 0.0f;       // the money of the last payout whose save had returned
    std::optional<float> pending; // a later payout whose save was under way
    int saveMicros = 2000;        // the longest payout save seen yet
    int payouts = 0;              // payouts saved over all the runs
    int insideSaves = 0;          // kills that landed inside a payout's save
    int insideWrites = 0;         // of those, the ones that left its temporary file half-written
    auto note = [&](const MoneyReport& r) {
        if (r.kind == MoneyReport::Kind::Saving) {
            pending = r.money;
        } else if (r.kind == MoneyReport::Kind::Saved) {
            completed = r.money;
            pending.reset();
            saveMicros = std::max(saveMicros, r.saveMicros);
            ++payouts;
        }
    };
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("restart " + std::to_string(round));
        const Child child = Fork([this](int report) { ServeAndSave(report); });
        ASSERT_GE(child.pid, 0);
        MoneyReport r{};
        ASSERT_TRUE(Read(child, r) && r.kind == MoneyReport::Kind::Loaded);
        EXPECT_EQ(r.money, completed) << "the restart did not load the money the file holds";
        // Two kills in three wait for one of the next payouts (a bill or a tip) to start its save and land within
        // the time a save takes; the others land anywhere in the load and the service of the first customers.
        const bool aimed = std::uniform_int_distribution<int>(0, 2)(random) != 0;
        if (aimed) {
            for (int saving = std::uniform_int_distribution<int>(1, 4)(random); saving > 0 && Read(child, r);) {
                note(r);
                saving -= r.kind == MoneyReport::Kind::Saving ? 1 : 0;
            }
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, aimed ? saveMicros : 400000)(random)));
        const ::testing::AssertionResult killed = Kill(child);
        while (Read(child, r)) {
            note(r);
        }
        ::close(child.reports);
        ASSERT_TRUE(killed);

        bool interrupted = false;
        const std::unique_ptr<PrefStore> after = LoadAfterKill(file, interrupted);
        insideSaves += pending ? 1 : 0;
        insideWrites += pending && interrupted ? 1 : 0;
        const float money = after->GetFloat("SoftCurreny", 0.0f); // the game's own default
        EXPECT_GE(money, completed) << "the restart lost a completed payout";
        EXPECT_TRUE(money == completed || (pending && money == *pending))
            << "the restart loaded " << money << ", which no payout saved (last saved " << completed << ")";
        if (HasFailure()) {
            break;
        }
        completed = money;
        pending.reset();
    }
    EXPECT_GT(payouts, 0) << "no payout was ever saved: nothing was at stake";
    RecordProperty("payoutsSaved", payouts);
    RecordProperty("killsInsideAPayoutSave", insideSaves);
    RecordProperty("killsInsideAPayoutWrite", insideWrites);
}

} // namespace
} // namespace bistro::testing
