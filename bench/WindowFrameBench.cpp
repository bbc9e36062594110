// Whole windowed frames of the real Gameplay scene (world frame, 3D drawing, interface, swap) at 1280x720 with the
// player standing in the dining room, each timed until the GL driver has finished drawing it (on SDL's offscreen
// driver the swap returns long before). Meant for Mesa's llvmpipe on that driver; the figures that matter are the 50th
// and 99th percentile finished-frame times as a share of a 60 Hz frame, and the process's peak resident memory.
// The player has saved level 3, so all four tables are out and the eight customers sit at them under their order
// bars; the view looks up the room over the tables from the entrance end of the aisle.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "bench/HeadlessGameplay.h"
#include "engine/app/EngineModules.h"
#include "engine/app/FrameStats.h"
#include "engine/app/GameSession.h"
#include "engine/app/RunApp.h"
#include "engine/app/windowed/Window.h"
#include "engine/app/windowed/WindowedLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/GameTypes.h"
#include "game/PlayerRig/FirstPersonLook.h"
#include "game/Scripts/AIController.h"
#include "game/Scripts/Chair.h"

namespace bistro {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr double kFrame = 1.0 / 60.0;
using bench::ScratchDir;

/// The process's peak resident memory in MB, from /proc (0 where it cannot be read).
double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0.0;
}

void BM_GameplayFrameInDiningRoom(benchmark::State& state) {
    // The caller's choice of drivers wins; by default no display and no sound card are needed.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    RegisterEngineModules();
    RegisterGameTypes();

    std::string error;
    std::unique_ptr<Window> window = Window::Open("Bistro bench", kWidth, kHeight, error);
    if (!window) {
        state.SkipWithError(("no GL 3.3 window (is EGL / Mesa's llvmpipe installed?): " + error).c_str());
        return;
    }
    ScratchDir data;
    if (data.path().empty()) {
        state.SkipWithError("cannot make a temporary data folder");
        return;
    }
    // A returning player at level 3: no opening cutscene, all four tables out, a customer for each of eight chairs.
    std::ofstream(data.path() / "progress.json") << R"({"ints": {"FirstTimePlayCutscene": 1, "PlayerLevel": 3}})";

    ProjectSettings settings;
    if (!ProjectSettings::Load(DefaultAssetsDir(), settings, error)) {
        state.SkipWithError(("project settings: " + error).c_str());
        return;
    }
    Random::InitState(7);
    Screen::SetSize(window->width(), window->height());
    auto session = std::make_unique<GameSession>(DefaultAssetsDir(), settings, data.path() / "progress.json");
    if (!session->scenes().LoadNow("Gameplay")) {
        state.SkipWithError("the Gameplay scene did not load");
        return;
    }
    World& world = session->world();
    world.Frame(kFrame);
    GameObject* play = world.Find("UI/MainMenuPanel/PlayButton");
    Button* button = play != nullptr ? play->GetComponent<Button>() : nullptr;
    GameObject* player = world.Find("Player");
    GameObject* look = world.Find("Player/MainCamera");
    FirstPersonLook* aim = look != nullptr ? look->GetComponent<FirstPersonLook>() : nullptr;
    if (button == nullptr || player == nullptr || aim == nullptr) {
        state.SkipWithError("the Gameplay scene has no UI/MainMenuPanel/PlayButton, Player or its look");
        return;
    }
    button->onClick.Invoke();
    // The walk in takes under 30 s of game time: world frames alone, in coarser steps, before the window loop
    // exists (frames drawn without a swap would pile up in the driver and swell the peak memory).
    for (int i = 0; i < 36 * 20; ++i) {
        world.Frame(0.05);
    }
    auto loop = std::make_unique<WindowedLoop>(*window, world);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            loop->RunFrame(kFrame);
            loop->Swap();
        }
    };
    std::vector<Ref<AIController>> customers;
    if (!bench::CustomersOfTheEightChairs(state, world, customers)) {
        return;
    }
    auto seated = [&] {
        int n = 0;
        for (const Ref<AIController>& c : customers) {
            n += c && c->orderWaitingData && c->orderWaitingData->activeSelf() ? 1 : 0;
        }
        return n;
    };
    // From the entrance end of the aisle, looking up the room over the four tables.
    player->transform().SetPosition({-27.0f, 4.24f, -3.5f});
    aim->LookAngles({0.0f, -6.0f});
    frames(30);

    FrameStats stats;
    loop->Finish();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        loop->RunFrame(kFrame);
        loop->Swap();
        loop->Finish();
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        stats.Add(spent.count());
    }
    // The door line is z = 12: beyond it the player would be timing the kitchen.
    if (player->transform().position().z >= 12.0f) {
        state.SkipWithError("the player did not stay in the dining room");
        return;
    }
    if (seated() != static_cast<int>(customers.size())) {
        state.SkipWithError("not every customer sat down at the tables");
        return;
    }
    // BISTRO_BENCH_SCREENSHOT=<file.png> keeps the view that was timed, to check what the figures are of.
    if (const char* shot = std::getenv("BISTRO_BENCH_SCREENSHOT"); shot != nullptr && *shot != '\0') {
        loop->RunFrame(kFrame);
        if (!window->SaveScreenshot(shot, error)) {
            state.SkipWithError(("screenshot: " + error).c_str());
            return;
        }
        loop->Swap();
    }
    state.counters["p50_ms"] = stats.Percentile(0.50);
    state.counters["p99_ms"] = stats.Percentile(0.99);
    state.counters["p50_share_pct"] = 100.0 * stats.Percentile(0.50) / kBudgetMs;
    state.counters["p99_share_pct"] = 100.0 * stats.Percentile(0.99) / kBudgetMs;
    state.counters["peak_rss_mb"] = PeakResidentMb();
    state.counters["frames"] = static_cast<double>(stats.count());
    state.counters["seated"] = seated();
    state.SetLabel(window->vsync() ? "vsync on" : "vsync off");

    loop.reset();
    session.reset();
}
// Enough frames for a stable 99th percentile; wall time, since most of the work is on the GL driver's threads.
BENCHMARK(BM_GameplayFrameInDiningRoom)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace bistro

BENCHMARK_MAIN();
