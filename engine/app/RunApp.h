#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace bistro {

/// The assets folder of the source tree this program was built from (the default for --assets).
std::filesystem::path DefaultAssetsDir();

/// How one run of the program goes, as the command line sets it.
struct RunOptions {
    /// No window; frames follow one another as fast as they run. Without it the game opens a window when a display
    /// (DISPLAY, WAYLAND_DISPLAY) or SDL_VIDEODRIVER is there and one can be opened, and runs headless otherwise.
    bool headless = false;
    /// Stop after this many frames.
    std::optional<int64_t> frames;
    /// Stop after this many simulated seconds.
    std::optional<double> seconds;
    /// The real time each frame advances, in seconds.
    double fixedDt = 1.0 / 60.0;
    /// --fixed-dt was given: windowed frames advance by fixedDt instead of the wall clock (deterministic runs).
    bool fixedDtGiven = false;
    /// The screen size the game sees.
    int width = 1280;
    int height = 720;
    /// --size was given; otherwise the window size kept in settings.json applies, if any.
    bool sizeGiven = false;
    /// The random seed; a time-based one when absent.
    std::optional<uint32_t> seed;
    /// Puts progress, settings and the log in this folder instead of the XDG ones (when not empty).
    std::filesystem::path dataDir;
    /// The assets root.
    std::filesystem::path assetsDir = DefaultAssetsDir();
    /// Where to write a screenshot after the last frame (needs the window; empty: none).
    std::filesystem::path screenshot;
    /// Print frame-time statistics at exit.
    bool stats = false;
    /// Check every scene and prefab instead of running the game.
    bool validate = false;
    /// Bake every scene's navigation mesh into the assets folder instead of running the game.
    bool bakeNav = false;
    /// Show the engine's debug lines.
    bool verbose = false;
};

/// Runs the program: validation only, or the game until the frame or time limit, a quit request, SIGINT or SIGTERM.
/// Returns the exit status: 0 on success, 1 when the settings or the first scene cannot be loaded or validation
/// found problems.
int RunApp(const RunOptions& options);

} // namespace bistro
