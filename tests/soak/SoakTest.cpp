// The random player on the real game: Boot, then the restaurant, driven through the real widgets and controls for
// many frames of uneven length, with the invariants checked after every frame.
//
//   BISTRO_SOAK_SEEDS   seeds to play: "7", "1-50" or "3,9,12" (default 1-2)
//   BISTRO_SOAK_FRAMES  frames per seed (default 1500)
//   BISTRO_SOAK_AREA    0: leave out the check that the player stays on the floor of the building and the street
//
// A failure prints the seed, the frame, what broke and the player's last moves; the same seed with as many frames
// plays the same game again up to that frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/ads/AdSettings.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/Data.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Seat.h"
#include "game/Scripts/UIManager.h"
#include "tests/soak/SoakInvariants.h"
#include "tests/soak/SoakPlayer.h"
#include "tests/support/TestGame.h"

// Under a sanitizer, its report of a fault ends the process: a death callback names the seed and frame first.
#if defined(__SANITIZE_ADDRESS__)
#define BISTRO_SOAK_DEATH_CALLBACK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BISTRO_SOAK_DEATH_CALLBACK 1
#endif
#endif
#ifdef BISTRO_SOAK_DEATH_CALLBACK
#include <sanitizer/common_interface_defs.h>
#endif

namespace bistro::testing {
namespace {

struct SoakConfig {
    std::vector<uint64_t> seeds;
    int64_t frames = 1500;
    bool checkArea = false;
};

std::vector<uint64_t> ParseSeeds(const std::string& text) {
    std::vector<uint64_t> seeds;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        if (!item.empty()) {
            const size_t dash = item.find('-');
            const uint64_t first = std::stoull(item.substr(0, dash));
            const uint64_t last = dash == std::string::npos ? first : std::stoull(item.substr(dash + 1));
            for (uint64_t s = first; s <= last; ++s) {
                seeds.push_back(s);
            }
        }
        start = comma + 1;
    }
    return seeds;
}

bool AreaChecked() {
    const char* area = std::getenv("BISTRO_SOAK_AREA");
    return !(area && std::string(area) == "0");
}

SoakConfig ConfigFromEnvironment() {
    SoakConfig config;
    const char* seeds = std::getenv("BISTRO_SOAK_SEEDS");
    config.seeds = ParseSeeds(seeds && *seeds ? seeds : "1-2");
    if (const char* frames = std::getenv("BISTRO_SOAK_FRAMES"); frames && *frames) {
        config.frames = std::stoll(frames);
    }
    config.checkArea = AreaChecked();
    return config;
}

std::string ThisProgram() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("test_soak") : self.string();
}

/// What a seed's play came to.
struct Outcome {
    /// Empty when every frame kept every invariant; else the whole report.
    std::string failure;
    /// The player's moves, the last of them.
    std::vector<std::string> history;
    /// Where the play ended up: the player's position, the money, the level, the scene.
    std::string fingerprint;
    /// Distinct warnings the game logged, with their counts.
    std::map<std::string, int> warnings;
    /// The player's moves by kind.
    std::map<std::string, int64_t> counts;
};

/// The seed and frame being played, for a sanitizer or a signal that ends the process mid-frame.
struct Current {
    uint64_t seed = 0;
    int64_t frame = 0;
    const SoakPlayer* player = nullptr;
};
Current current;

void PrintCurrent() {
    if (!current.player) {
        return;
    }
    std::fprintf(stderr, "\nsoak: the process died in seed %llu, frame %lld. The player's last moves:\n",
                 static_cast<unsigned long long>(current.seed), static_cast<long long>(current.frame));
    for (const std::string& line : current.player->History()) {
        std::fprintf(stderr, "  %s\n", line.c_str());
    }
    std::fprintf(stderr, "replay: BISTRO_SOAK_SEEDS=%llu BISTRO_SOAK_FRAMES=%lld %s\n",
                 static_cast<unsigned long long>(current.seed), static_cast<long long>(current.frame + 1),
                 ThisProgram().c_str());
}

#ifndef BISTRO_SOAK_DEATH_CALLBACK
void OnFatalSignal(int signal) {
    PrintCurrent();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

void InstallDeathReport() {
    static const bool installed = [] {
#ifdef BISTRO_SOAK_DEATH_CALLBACK
        // The sanitizer keeps its own signal handlers, which report more than ours would.
        __sanitizer_set_death_callback(&PrintCurrent);
#else
        for (int s : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) {
            std::signal(s, &OnFatalSignal);
        }
#endif
        return true;
    }();
    (void)installed;
}

/// Failures the running test has recorded so far (the harness's own checks among them).
int FailuresSoFar() {
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i) {
        failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    }
    return failed;
}

std::string Fingerprint(TestGame& game) {
    std::string where = "no player";
    if (const GameManager* hub = GameManager::instance(); hub && hub->playerLocation) {
        const Vec3 p = hub->playerLocation->position();
        where = fmt::format("player at ({:.9g}, {:.9g}, {:.9g})", p.x, p.y, p.z);
    }
    return fmt::format("scene {}, {}, money {:.9g}, XP {:.9g}, level {}", game.scenes().activeScene(), where,
                       Data::SoftCurreny(), Data::XP(), Data::PlayerLevel());
}

/// What is up on screen: the scene, the clocks, the interface's shown panels, the advertisement.
std::string Describe(TestGame& game) {
    World& world = game.world();
    std::string shown;
    if (const UIManager* ui = UIManager::instance()) {
        for (const Transform* child : ui->transform().children()) {
            if (child->gameObject().activeSelf()) {
                shown += (shown.empty() ? "" : ", ") + child->gameObject().name();
            }
        }
    }
    for (const GameObject* root : world.Roots()) {
        if (root->name().rfind("Cutscene", 0) == 0 && root->activeInHierarchy()) {
            shown += (shown.empty() ? "" : ", ") + root->name();
        }
    }
    std::string view = "the player's own";
    if (const Camera* main = Camera::main()) {
        if (const CameraBrain* brain = main->gameObject().GetComponent<CameraBrain>();
            brain && brain->activeVirtualCamera()) {
            view = brain->activeVirtualCamera()->gameObject().name();
        }
    }
    return fmt::format("scene {}, time scale {}, game time {:.1f} s, real time {:.1f} s, advertisement {}, view {}, "
                       "shown: {}",
                       game.scenes().activeScene(), world.time.timeScale, world.time.time, world.time.unscaledTime,
                       game.session().ads().showing() ? "up" : "none", view, shown.empty() ? "nothing" : shown);
}

std::string Report(uint64_t seed, int64_t frame, const std::string& fault, TestGame& game, const SoakPlayer& player) {
    std::string report =
        fmt::format("soak: seed {}, frame {}: {}\n{}\nthe player's last moves:\n", seed, frame, fault, Describe(game));
    for (const std::string& line : player.History()) {
        report += "  " + line + "\n";
    }
    report += fmt::format("replay: BISTRO_SOAK_SEEDS={} BISTRO_SOAK_FRAMES={}{} {}\n", seed, frame + 1,
                          AreaChecked() ? "" : " BISTRO_SOAK_AREA=0", ThisProgram());
    return report;
}

/// Starts the program as a player launches it: the first scene of the build list, the game's draws and the ad
/// network's on the seed.
void Launch(TestGame& game, uint64_t seed) {
    Random::InitState(static_cast<uint32_t>(seed * 2654435761u));
    AdSettings ads = game.session().ads().settings();
    ads.seed = static_cast<uint32_t>(seed);
    game.session().SetAdSettings(ads);
    if (!game.scenes().LoadFirstScene()) {
        throw std::runtime_error("the first scene does not load");
    }
}

Outcome Play(uint64_t seed, int64_t frames, bool checkArea) {
    Outcome outcome;
    TestGame game;
    // Odd seeds meet the game as on its very first launch (the opening cutscene), even seeds as a returning player.
    Data::FirstTimePlayCutscene(seed % 2 == 0 ? 1 : 0);
    Launch(game, seed);
    SoakPlayer player(seed);
    SoakInvariants invariants(checkArea);
    current = Current{seed, 0, &player};
    const int failuresBefore = FailuresSoFar();
    for (int64_t frame = 0; frame < frames; ++frame) {
        current.frame = frame;
        const double delta = player.Play(game, frame);
        std::string fault;
        try {
            game.Step(delta);
        } catch (const std::exception& e) {
            fault = std::string("an exception escaped the frame: ") + e.what();
        }
        if (fault.empty() && FailuresSoFar() != failuresBefore) {
            fault = "a check of the test harness failed (see above)";
        }
        if (fault.empty() && game.world().QuitRequested()) {
            // The player quit: launch the program again on the same progress.
            player.Note(frame, "the game quits; a new run of the program");
            player.Forget();
            game.NewRun();
            Launch(game, seed + static_cast<uint64_t>(frame));
            invariants.NewRun();
            continue;
        }
        if (fault.empty()) {
            fault = invariants.Check(game);
        }
        if (!fault.empty()) {
            outcome.failure = Report(seed, frame, fault, game, player);
            break;
        }
    }
    current = Current{};
    outcome.history = player.History();
    outcome.fingerprint = Fingerprint(game);
    outcome.counts = player.Counts();
    for (const auto& [what, count] : invariants.Milestones()) {
        outcome.counts["(" + what + ")"] = count;
    }
    for (const std::string& line : game.logs().Texts(LogLevel::Warning)) {
        ++outcome.warnings[line];
    }
    return outcome;
}

TEST(Soak, RandomPlayKeepsTheInvariantsOnEveryFrame) {
    InstallDeathReport();
    Log::SetConsole(false);
    const SoakConfig config = ConfigFromEnvironment();
    ASSERT_FALSE(config.seeds.empty()) << "BISTRO_SOAK_SEEDS names no seed";
    for (uint64_t seed : config.seeds) {
        const Outcome outcome = Play(seed, config.frames, config.checkArea);
        if (!outcome.failure.empty()) {
            ADD_FAILURE() << outcome.failure;
            continue;
        }
        std::string moves;
        for (const auto& [kind, count] : outcome.counts) {
            moves += fmt::format("{}{} {}", moves.empty() ? "" : ", ", count, kind);
        }
        std::string warnings;
        for (const auto& [text, count] : outcome.warnings) {
            warnings += fmt::format("\n    {}x {}", count, text);
        }
        std::printf("soak: seed %llu, %lld frames clean: %s\n  moves: %s%s%s\n", static_cast<unsigned long long>(seed),
                    static_cast<long long>(config.frames), outcome.fingerprint.c_str(), moves.c_str(),
                    warnings.empty() ? "" : "\n  warnings:", warnings.c_str());
        std::fflush(stdout);
    }
    Log::SetConsole(true);
}

// A failure is only worth its seed if the seed plays the same game again.
TEST(Soak, TheSameSeedPlaysTheSameGame) {
    Log::SetConsole(false);
    const Outcome first = Play(11, 1200, false);
    const Outcome second = Play(11, 1200, false);
    Log::SetConsole(true);
    EXPECT_EQ(first.failure, "");
    EXPECT_EQ(first.history, second.history);
    EXPECT_EQ(first.fingerprint, second.fingerprint);
    EXPECT_FALSE(first.history.empty());
}

// The service checks are worth their frames only if they see an order that was not released with its customer.
TEST(Soak, TheServiceChecksSeeAnOrderLeftBehind) {
    Log::SetConsole(false);
    TestGame game;
    Data::FirstTimePlayCutscene(1);
    Launch(game, 1);
    for (int frame = 0; frame < 3000 && !(GameManager::instance() && UIManager::instance()); ++frame) {
        game.Step(1.0 / 60.0);
    }
    GameManager* hub = GameManager::instance();
    ASSERT_TRUE(hub && hub->prepareOrderScript && UIManager::instance());
    PrepareOrder& tracker = *hub->prepareOrderScript;
    Seat* seat = nullptr;
    for (const GameObject* root : game.world().Roots()) {
        for (Seat* s : root->GetComponentsInChildren<Seat>(true)) {
            if (!seat && s->parentChairOfSeat && !s->parentChairOfSeat->aiCharacterClone) {
                seat = s;
            }
        }
    }
    ASSERT_NE(seat, nullptr) << "a seat whose chair has no customer";
    SoakInvariants invariants(false);
    EXPECT_EQ(invariants.Check(game), "");

    tracker.HaveOrder = true;
    tracker.currentPreparingOrderSeat = nullptr;
    EXPECT_EQ(invariants.Check(game), "an order is in service without its seat");
    tracker.currentPreparingOrderSeat = Ref<Seat>(seat);
    EXPECT_THAT(invariants.Check(game), ::testing::HasSubstr("in service without its customer"));
    tracker.HaveOrder = false;
    tracker.currentPreparingOrderSeat = nullptr;
    UIManager::instance()->cookingPanel->SetActive(true);
    EXPECT_EQ(invariants.Check(game), "a station's work panel is up with no order in service");
    Log::SetConsole(true);
}

} // namespace
} // namespace bistro::testing
