#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace bistro {

class AudioDevice;
class World;

/// The game window with its frame loop, as the runner drives it. Made by WindowedRuntime::Open; the loop starts once
/// the world exists (the window comes first so the first layout sees its size).
class AppWindow {
public:
    /// Ends the loop, then closes the window and SDL's video.
    virtual ~AppWindow() = default;

    /// The drawable size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    /// True while swaps are known or believed to wait for the display's refresh.
    virtual bool vsync() const = 0;
    /// The display's refresh period in seconds.
    virtual double refreshSeconds() const = 0;

    /// Starts drawing `world`, which must outlive the loop, into the window from now on.
    virtual void StartLoop(World& world) = 0;
    /// Ends the loop while the GL context lives (its GL objects go with it); the window stays open.
    virtual void StopLoop() = 0;
    /// One frame of the loop: events, the world's frame on `realDelta` seconds, drawing. Does not swap.
    virtual void RunFrame(double realDelta) = 0;
    /// Shows the frame drawn and ends its timing.
    virtual void Swap() = 0;
    /// Writes the frame drawn (not yet shown) as a PNG; false with `error` set when it cannot be written.
    virtual bool SaveScreenshot(const std::filesystem::path& file, std::string& error) const = 0;
    /// True between a minimise and the next restore.
    virtual bool minimised() const = 0;
    /// Milliseconds of the frame shown last, events to the end of the swap.
    virtual double lastFrameMs() const = 0;
};

/// Everything the runner needs SDL, GL or the drawing backends for. It lives in the module kWindowedModuleFile, which
/// the runner loads beside its executable only when a window is to be opened, so a headless run maps none of those
/// libraries. The module runs on the executable's engine (one world, one log, one type registry): it links only the
/// backends and the platform libraries.
class WindowedRuntime {
public:
    /// The usable area of the first display in pixels; false when no video driver answers.
    virtual bool UsableDisplaySize(int& width, int& height) = 0;
    /// Opens a window of `width` x `height` pixels with its GL context, looking the interface's font up meanwhile;
    /// null with `error` set when no video driver gives one.
    virtual std::unique_ptr<AppWindow> Open(const std::string& title, int width, int height, std::string& error) = 0;
    /// The sound card, or the null device after one warning when it cannot be had.
    virtual std::unique_ptr<AudioDevice> OpenSound() = 0;

protected:
    ~WindowedRuntime() = default;
};

/// The module's file, beside the executable.
inline constexpr const char* kWindowedModuleFile = "libbistro_window.so";
/// The module's one exported entry point, a WindowedRuntimeEntry.
inline constexpr const char* kWindowedRuntimeEntry = "BistroWindowedRuntime";
/// Returns the module's runtime, which lives as long as the process.
using WindowedRuntimeEntry = WindowedRuntime* (*)();

/// Loads the module beside the running executable (found through /proc/self/exe) on the first call and returns its
/// runtime; null, after one line on stderr naming the file and the loader's error, when it cannot be loaded. Later
/// calls return the first call's answer.
WindowedRuntime* LoadWindowedRuntime();

} // namespace bistro
