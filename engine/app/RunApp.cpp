#include "engine/app/RunApp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/app/EngineModules.h"
#include "engine/app/GameSession.h"
#include "engine/app/LogFile.h"
#include "engine/app/Paths.h"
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

/// Frame times for --stats. The average is exact; the percentiles come from a uniform sample of at most
/// kMaxSamples frames (reservoir sampling), so a headless run without a limit does not grow without bound.
class FrameStats {
public:
    void Add(double ms) {
        ++count_;
        sum_ += ms;
        if (samples_.size() < kMaxSamples) {
            samples_.push_back(ms);
        } else if (const uint64_t slot = random_() % count_; slot < kMaxSamples) {
            samples_[slot] = ms;
        }
    }

    void Print() {
        double average = 0.0, p90 = 0.0, p99 = 0.0;
        if (count_ > 0) {
            average = sum_ / static_cast<double>(count_);
            std::sort(samples_.begin(), samples_.end());
            p90 = Percentile(0.90);
            p99 = Percentile(0.99);
        }
        std::fputs(fmt::format("frames {}, frame time avg {:.3f} ms, p90 {:.3f} ms, p99 {:.3f} ms\n", count_, average,
                               p90, p99)
                       .c_str(),
                   stdout);
    }

private:
    static constexpr size_t kMaxSamples = size_t{1} << 20;

    // Nearest rank: the smallest time that at least that share of the frames stays within.
    double Percentile(double share) const {
        const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(samples_.size())));
        return samples_[std::clamp<size_t>(rank, 1, samples_.size()) - 1];
    }

    uint64_t count_ = 0;
    double sum_ = 0.0;
    std::vector<double> samples_;
    std::mt19937_64 random_{0x5eed}; // not the game's generator: measuring must not change a seeded run
};

} // namespace

std::filesystem::path DefaultAssetsDir() { return BISTRO_ASSETS_DIR; }

int RunApp(const RunOptions& options) {
    Log::SetVerbose(options.verbose);
    RegisterEngineModules();
    if (options.validate) {
        return Validate(options.assetsDir);
    }
    if (!options.headless) {
        std::fputs("bistro: windowed mode is not available yet; running headless\n", stderr);
    }
    if (!options.screenshot.empty()) {
        std::fputs("bistro: --screenshot needs the game window; ignored\n", stderr);
    }

    const uint32_t seed = options.seed.value_or(TimeSeed());
    Random::InitState(seed);
    Screen::SetSize(options.width, options.height);

    const Paths paths = Paths::Resolve(options.dataDir);
    std::string error;
    if (!paths.Create(error)) {
        Log::Warning(error);
    }
    LogFile logFile(paths.LogFile());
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
    FrameStats stats;
    const auto frameLength =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.fixedDt));
    Clock::time_point deadline = Clock::now();
    for (int64_t frame = 0; !frameLimit || frame < *frameLimit; ++frame) {
        const Clock::time_point start = Clock::now();
        world.Frame(options.fixedDt);
        const Clock::time_point end = Clock::now();
        if (options.stats) {
            stats.Add(std::chrono::duration<double, std::milli>(end - start).count());
        }
        if (world.QuitRequested() || stopSignal != 0) {
            break;
        }
        if (!options.headless) {
            deadline += frameLength;
            // After a stall (a debugger, a slow frame) pace from now rather than rushing to catch up.
            if (deadline + frameLength < end) {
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
        stats.Print();
    }
    return 0;
}

} // namespace bistro
