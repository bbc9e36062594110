#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

struct SDL_Window;

namespace bistro {

/// The game window: an SDL2 window with an OpenGL 3.3 core context (entry points through libepoxy), made current on
/// this thread for the window's life, with vsync when the driver offers it. SDL's video subsystem lives exactly as
/// long as the window. Some drivers accept a swap interval and then never wait (SDL's offscreen driver on Mesa): the
/// first swaps are watched, and vsync reads off once most of them come faster than the display refreshes.
class Window {
public:
    /// Opens a resizable window of `width` x `height` pixels; null with `error` set when no video driver can give a
    /// window with a GL 3.3 core context (no display, the dummy driver).
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error);
    /// The usable area of the first display in pixels (without task bars); false when no video driver answers.
    static bool UsableDisplaySize(int& width, int& height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// The SDL window (for the interface and input backends).
    SDL_Window* sdlWindow() const { return window_; }
    /// The GL context (an SDL_GLContext).
    void* glContext() const { return context_; }
    /// The drawable size in pixels (the window size on displays without scaling).
    int width() const;
    int height() const;
    /// True while swaps are known or believed to wait for the display's refresh.
    bool vsync() const { return vsync_; }
    /// The display's refresh period in seconds (a 60 Hz one when the display does not tell).
    double refreshSeconds() const { return refreshSeconds_; }
    /// Shows the frame drawn into the back buffer.
    void Swap();
    /// Writes the back buffer (what the next Swap will show) as a PNG, rows top-down; false with `error` set when
    /// the file cannot be written.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error) const;

private:
    using Clock = std::chrono::steady_clock;
    /// Swaps watched before vsync is trusted.
    static constexpr int kProbeSwaps = 30;

    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    double refreshSeconds_ = 1.0 / 60.0;
    int probed_ = 0; ///< swaps watched so far (kProbeSwaps once settled)
    int quick_ = 0;  ///< of those, the ones that came well within one refresh of the previous
    Clock::time_point lastSwap_{};
};

} // namespace bistro
