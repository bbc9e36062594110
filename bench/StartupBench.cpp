// Start-up: from launching the game headless to the end of its first Gameplay frame (the splash's 3 s of game
// time run unpaced headless, so they cost only their frames). Each iteration spawns the real binary with a fresh
// data directory and reads its "first frame of Gameplay" debug line. "launch_p50_ms" counts from the spawn, so it
// includes loading and dynamic linking; "in_process_p50_ms" is the game's own figure, from its statics.
// BM_StartupWindowed launches the game in a window on SDL's offscreen driver (no display needed) at 1280x720, where
// the splash's 3 s pass on the wall clock: "first_drawn_p50_ms" is the first drawn frame (the splash) from the
// spawn, "menu_less_splash_p50_ms" the first drawn main-menu frame of Gameplay from the spawn less those 3 s.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

#ifndef BISTRO_BINARY
#error "BISTRO_BINARY must name the game binary"
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kMarker = "first frame of Gameplay: ";
constexpr const char* kFirstFrame = "first frame of ";
constexpr double kSplashMs = 3000.0;

double Median(std::vector<double> v, double q) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

/// One launch with `extra` arguments: the time from the spawn to the Gameplay line, the game's own figure for it,
/// and the time from the spawn to the first scene's first frame; false if the Gameplay line never came.
bool Launch(const std::filesystem::path& dataDir, const std::vector<std::string>& extra, double& launchMs,
            double& inProcessMs, double& firstFrameMs) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string dir = dataDir.string();
    std::vector<std::string> args = {BISTRO_BINARY, "--seconds", "10", "--verbose", "--data-dir", dir};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const Clock::time_point begin = Clock::now();
    const int spawned = posix_spawn(&child, BISTRO_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return false;
    }
    bool found = false;
    bool sawFirst = false;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
        if (!sawFirst && text.find(kFirstFrame) != std::string::npos) {
            sawFirst = true;
            firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        }
        const size_t at = text.find(kMarker);
        if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
            launchMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
            inProcessMs = std::strtod(text.c_str() + at + std::char_traits<char>::length(kMarker), nullptr);
            found = true;
            break;
        }
    }
    kill(child, SIGTERM);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return found;
}

/// Launches the game once per iteration with `extra` arguments; fills the three figures' medians, or says why not.
bool LaunchRepeatedly(benchmark::State& state, const std::vector<std::string>& extra, std::vector<double>& launch,
                      std::vector<double>& inProcess, std::vector<double>& firstFrame) {
    std::string dirTemplate = (std::filesystem::temp_directory_path() / "bistro-startup-XXXXXX").string();
    if (!mkdtemp(dirTemplate.data())) {
        state.SkipWithError("cannot make a data directory");
        return false;
    }
    const std::filesystem::path root = dirTemplate;
    int run = 0;
    bool ok = true;
    for (auto _ : state) {
        // A fresh data directory each time: a first launch, with no saved progress.
        const std::filesystem::path dir = root / std::to_string(run++);
        double launchMs = 0.0;
        double inProcessMs = 0.0;
        double firstFrameMs = 0.0;
        if (!Launch(dir, extra, launchMs, inProcessMs, firstFrameMs)) {
            state.SkipWithError("the game never reached its first Gameplay frame");
            ok = false;
            break;
        }
        launch.push_back(launchMs);
        inProcess.push_back(inProcessMs);
        firstFrame.push_back(firstFrameMs);
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return ok && !launch.empty();
}

void BM_Startup(benchmark::State& state) {
    std::vector<double> launch, inProcess, firstFrame;
    if (!LaunchRepeatedly(state, {"--headless"}, launch, inProcess, firstFrame)) {
        return;
    }
    state.counters["launch_p50_ms"] = benchmark::Counter(Median(launch, 0.5));
    state.counters["launch_p99_ms"] = benchmark::Counter(Median(launch, 0.99));
    state.counters["in_process_p50_ms"] = benchmark::Counter(Median(inProcess, 0.5));
}
BENCHMARK(BM_Startup)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_StartupWindowed(benchmark::State& state) {
    // The caller's choice of drivers wins; by default no display and no sound card are needed.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<double> launch, inProcess, firstFrame;
    if (!LaunchRepeatedly(state, {"--size", "1280x720"}, launch, inProcess, firstFrame)) {
        return;
    }
    state.counters["first_drawn_p50_ms"] = benchmark::Counter(Median(firstFrame, 0.5));
    state.counters["menu_less_splash_p50_ms"] = benchmark::Counter(Median(launch, 0.5) - kSplashMs);
    state.counters["menu_less_splash_p99_ms"] = benchmark::Counter(Median(launch, 0.99) - kSplashMs);
}

} // namespace

// Each launch waits out the splash on the wall clock: fewer of them.
BENCHMARK(BM_StartupWindowed)->Iterations(8)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
