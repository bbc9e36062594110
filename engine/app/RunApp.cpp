#include "engine/app/RunApp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/ads/AdSettings.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/app/EngineModules.h"
#include "engine/app/FrameStats.h"
#include "engine/app/GameSession.h"
#include "engine/app/LogFile.h"
#include "engine/app/NavBaker.h"
#include "engine/app/Paths.h"
#include "engine/app/WindowSettings.h"
#include "engine/app/WindowedAdPresenter.h"
#include "engine/app/WindowedRuntime.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneManager.h"
#include "engine/data/Validation.h"

#ifndef BISTRO_ASSETS_DIR
#error "BISTRO_ASSETS_DIR must name the source tree's assets folder"
#endif

namespace bistro {
namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program's statics are made, once the dynamic linker is done: the start-up figure counts from here.
const Clock::time_point launched = Clock::now();

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) { stopSignal = signal; }

/// SIGINT and SIGTERM end the run the way a quit request does (progress flushed) while it lives. The handler is
/// one-shot, so a second Ctrl+C kills a run that hangs.
class StopSignals {
public:
    StopSignals() {
        stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

uint32_t TimeSeed() {
    const auto ticks = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

int Validate(const std::filesystem::path& assetsDir) {
    const ValidationReport report = ValidateAssets(assetsDir);
    for (const std::string& line : report.Lines()) {
        std::fputs((line + "\n").c_str(), stdout);
    }
    if (!report.ok()) {
        std::fputs(fmt::format("validate: {} problem(s)\n", report.Lines().size()).c_str(), stdout);
        return 1;
    }
    std::fputs(fmt::format("validate: OK (assets {})\n", assetsDir.string()).c_str(), stdout);
    return 0;
}

/// True when SDL may find a video driver: a display server or a driver asked for by name.
bool DisplayAvailable() {
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* value = std::getenv(name); value && *value) {
            return true;
        }
    }
    return false;
}

/// Opens the game window through the windowed module, unless the run is headless; one line on stderr when it falls
/// back to running headless.
std::unique_ptr<AppWindow> OpenWindow(WindowedRuntime* runtime, const RunOptions& options) {
    if (!runtime) {
        return nullptr;
    }
    std::string error;
    std::unique_ptr<AppWindow> window = runtime->Open("Bistro", options.width, options.height, error);
    if (!window) {
        std::fputs(("bistro: cannot open a window (" + error + "); running headless\n").c_str(), stderr);
    }
    return window;
}

/// The sound card, only with the window (headless runs never touch a device), opened once the first frame is on
/// screen: loading SDL_mixer and opening the card are then off the way to it. Until then the world plays into the
/// null device; a sound started before goes on from where it has got to by then. Without a card the null device
/// plays on after one warning.
void OpenSound(WindowedRuntime& runtime, World& world) {
    std::shared_ptr<AudioDevice> device = runtime.OpenSound();
    AudioSystem::SetDefaultDevice(device);
    if (AudioSystem* audio = world.FindSystem<AudioSystem>()) {
        audio->SetDevice(device);
    }
}

} // namespace

std::filesystem::path DefaultAssetsDir() { return BISTRO_ASSETS_DIR; }

int RunApp(const RunOptions& options) {
    Log::SetVerbose(options.verbose);
    RegisterEngineModules();
    if (options.validate) {
        return Validate(options.assetsDir);
    }
    if (options.bakeNav) {
        return BakeNavMeshes(options.assetsDir);
    }
    // A game with no end and nothing on screen would look hung: only an explicit --headless runs without a window.
    if (!options.headless && !DisplayAvailable()) {
        std::fputs("bistro: no display (DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER is unset); "
                   "pass --headless to run without a window\n",
                   stderr);
        return 1;
    }

    const uint32_t seed = options.seed.value_or(TimeSeed());
    Random::InitState(seed);

    const Paths paths = Paths::Resolve(options.dataDir);
    std::string error;
    if (!paths.Create(error)) {
        Log::Warning(error);
    }
    // SDL, GL and the drawing backends are loaded only for a window: a headless run maps none of their libraries.
    WindowedRuntime* const runtime = options.headless ? nullptr : LoadWindowedRuntime();
    RunOptions sized = options;
    if (!options.sizeGiven) {
        WindowSize largest = kMaxHeadlessWindow;
        if (int w = 0, h = 0; runtime && runtime->UsableDisplaySize(w, h)) {
            largest = WindowSize{std::min(w, largest.width), std::min(h, largest.height)};
        }
        if (std::optional<WindowSize> kept = LoadWindowSize(paths.SettingsFile(), largest)) {
            sized.width = kept->width;
            sized.height = kept->height;
        }
    }
    Screen::SetSize(sized.width, sized.height);
    LogFile logFile(paths.LogFile());
    // The window comes before the scene, so the first layout already sees the window's size.
    std::unique_ptr<AppWindow> window = OpenWindow(runtime, sized);
    if (!window && !options.screenshot.empty()) {
        std::fputs("bistro: --screenshot needs the game window; ignored\n", stderr);
    }
    if (window) {
        Screen::SetSize(window->width(), window->height());
    }
    Log::Debug("paths: progress " + paths.ProgressFile().string() + ", settings " + paths.SettingsFile().string() +
               ", log " + paths.LogFile().string());
    Log::Debug(fmt::format("random seed {}; screen {}x{}", seed, Screen::width(), Screen::height()));

    ProjectSettings settings;
    if (!ProjectSettings::Load(options.assetsDir, settings, error)) {
        std::fputs(("bistro: " + error + "\n").c_str(), stderr);
        return 1;
    }
    Log::Debug(fmt::format("settings: assets {}, fixed step {} s, {} scene(s) in the build list",
                           options.assetsDir.string(), settings.fixedTimestep, settings.buildList.size()));

    GameSession session(options.assetsDir, settings, paths.ProgressFile());
    session.SetAdSettings(LoadAdSettings(paths.SettingsFile()));
    World& world = session.world();
    if (!session.scenes().LoadFirstScene()) {
        std::fputs(("bistro: cannot load the first scene from " + options.assetsDir.string() + "\n").c_str(), stderr);
        return 1;
    }

    // The world clamps each frame's delta; --seconds counts the simulated time the frames really advance.
    std::optional<int64_t> frameLimit = options.frames;
    if (!frameLimit && options.seconds) {
        const double step = std::min(options.fixedDt, static_cast<double>(world.time.maximumDeltaTime));
        frameLimit = static_cast<int64_t>(std::max(0.0, std::ceil(*options.seconds / step - 1e-6)));
    }

    StopSignals signals;
    // The frames that load a scene (building it, or the first frame of the loaded objects) are counted apart: they
    // would hide the steady frames' figures.
    FrameStats steadyFrames;
    FrameStats loadFrames;
    uint64_t loadsSeen = 0;
    if (window) {
        window->StartLoop(world);
        // On screen an advertisement is an overlay the player closes; headless runs keep the scripted presenter.
        session.ads().SetPresenter(std::make_unique<WindowedAdPresenter>(world, session.ads().settings().showSeconds));
    }
    const auto frameLength =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.fixedDt));
    Clock::time_point deadline = Clock::now();
    Clock::time_point previous = Clock::now();
    std::string shownScene; // the scene whose first frame was last reported
    for (int64_t frame = 0; !frameLimit || frame < *frameLimit; ++frame) {
        const Clock::time_point start = Clock::now();
        const std::string scene = session.scenes().activeScene();
        if (window) {
            // The wall clock drives the game unless the run asked for fixed steps.
            const double delta =
                options.fixedDtGiven ? options.fixedDt : std::chrono::duration<double>(start - previous).count();
            previous = start;
            window->RunFrame(frame == 0 && !options.fixedDtGiven ? options.fixedDt : delta);
        } else {
            world.Frame(options.fixedDt);
        }
        if (scene != shownScene) {
            shownScene = scene;
            Log::Debug(fmt::format("first frame of {}: {:.1f} ms after launch", scene,
                                   std::chrono::duration<double, std::milli>(Clock::now() - launched).count()));
        }
        // Read once: a signal that lands during the swap below must still get its screenshot, on the next frame.
        const bool stopping = world.QuitRequested() || stopSignal != 0;
        const bool last = (frameLimit && frame + 1 == *frameLimit) || stopping;
        if (window && last && !options.screenshot.empty()) {
            std::string screenshotError;
            if (!window->SaveScreenshot(options.screenshot, screenshotError)) {
                Log::Warning("screenshot: " + screenshotError);
            }
        }
        if (window) {
            window->Swap();
            if (frame == 0 && !last) {
                OpenSound(*runtime, world);
            }
        }
        if (options.stats) {
            const double ms = window ? window->lastFrameMs()
                                     : std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            const uint64_t loads = session.scenes().loads();
            (loads != loadsSeen ? loadFrames : steadyFrames).Add(ms);
            loadsSeen = loads;
        }
        if (stopping) {
            break;
        }
        // Without vsync the windowed frames are paced to the display's refresh, except in fixed-step runs, which go
        // as fast as they can; a minimised window shows nothing, so its swaps need not wait. Without a window (the
        // fallback of a run that asked for one) they are paced to the frame length.
        const bool paced =
            window ? window->minimised() || (!window->vsync() && !options.fixedDtGiven) : !options.headless;
        if (paced) {
            const Clock::duration period = window ? std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(window->refreshSeconds()))
                                                  : frameLength;
            const Clock::time_point end = Clock::now();
            deadline += period;
            // After a stall (a debugger, a slow frame) pace from now rather than rushing to catch up.
            if (deadline + period < end) {
                deadline = end;
            }
            std::this_thread::sleep_until(deadline);
        }
    }
    if (stopSignal != 0) {
        Log::Debug(fmt::format("stopped by signal {}", static_cast<int>(stopSignal)));
    }
    session.Flush();
    if (options.stats) {
        const std::string line = fmt::format(
            "frames {}; steady {}, frame time avg {:.3f} ms, p90 {:.3f} ms, p99 {:.3f} ms; scene load {}, avg {:.3f} "
            "ms, longest {:.3f} ms\n",
            steadyFrames.count() + loadFrames.count(), steadyFrames.count(), steadyFrames.Average(),
            steadyFrames.Percentile(0.90), steadyFrames.Percentile(0.99), loadFrames.count(), loadFrames.Average(),
            loadFrames.Percentile(1.0));
        std::fputs(line.c_str(), stdout);
    }
    if (window) {
        window->StopLoop();                     // the GL objects go while the context lives
        AudioSystem::SetDefaultDevice(nullptr); // the card closes before SDL goes
    }
    return 0;
}

} // namespace bistro
