/*
 * Opens and closes the SDL window with its GL context, shows frames, saves the back buffer as a
 * PNG and judges whether swaps really wait for the display. Open fills a Window step by step and
 * the destructor undoes the steps that succeeded, so a failure path just returns. vsync_ starts as
 * the driver's answer in Open; Swap then times the first frames and may turn it off for good.
 * SaveScreenshot has to run after drawing and before Swap, while the back buffer still holds the
 * frame.
 */
#include "engine/app/windowed/Window.h"

#include <epoxy/gl.h>

#include <SDL.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace bistro {

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both calls below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = SDL_GetError();
        return nullptr; // the destructor quits the subsystem
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    w->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    SDL_DisplayMode mode{};
    // A refresh rate of 0 means the display does not tell, and the 1/60 s default stays; 144 Hz
    // gives about 6.9 ms.
    if (SDL_GetWindowDisplayMode(w->window_, &mode) == 0 && mode.refresh_rate > 0) {
        w->refreshSeconds_ = 1.0 / mode.refresh_rate;
    }
    return w;
}

bool Window::UsableDisplaySize(int& width, int& height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    SDL_Rect bounds{};
    const bool known = SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0;
    if (known) {
        width = bounds.w;
        height = bounds.h;
    }
    // SDL counts initialisations per subsystem, so this undoes only the one above and leaves an
    // open window's video running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return known;
}

// Also runs for a Window that Open gave up on, hence the null checks. The context goes before its
// window, and the quit matches the init at the top of Open.
Window::~Window() {
    if (context_) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
    if (!vsync_ || probed_ >= kProbeSwaps) {
        return;
    }
    const Clock::time_point now = Clock::now();
    // The first swap has no predecessor and only sets lastSwap_, so 30 gaps take 31 swaps.
    if (lastSwap_ != Clock::time_point{}) {
        // A swap that waits for the display never follows the previous one by much less than a refresh; slow
        // frames (loading) only make swaps later, so only the quick ones count.
        const double gap = std::chrono::duration<double>(now - lastSwap_).count();
        // At 60 Hz a refresh lasts 16.7 ms, so a gap under 8.3 ms counts as quick.
        quick_ += gap < 0.5 * refreshSeconds_ ? 1 : 0;
        // The verdict falls once, at the 30th gap, and needs at least 16 quick ones; 15 of 30
        // leave vsync_ on.
        if (++probed_ == kProbeSwaps && quick_ * 2 > kProbeSwaps) {
            vsync_ = false;
            Log::Debug("window: swaps do not wait for the display; frames paced to " +
                       std::to_string(static_cast<int>(std::lround(1.0 / refreshSeconds_))) + " Hz");
        }
    }
    lastSwap_ = now;
}

bool Window::SaveScreenshot(const std::filesystem::path& file, std::string& error) const {
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) {
        error = "the window has no drawable area";
        return false;
    }
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> pixels(row * static_cast<size_t>(h));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; image files run top-down. Alpha is forced opaque: the frame is what the player sees.
    std::vector<uint8_t> flipped(pixels.size());
    // Output row 0 comes from GL row h - 1: with h = 3 the rows are read in the order 2, 1, 0.
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = pixels.data() + static_cast<size_t>(h - 1 - y) * row;
        uint8_t* dst = flipped.data() + static_cast<size_t>(y) * row;
        for (size_t i = 0; i < row; i += 4) {
            dst[i] = src[i];
            dst[i + 1] = src[i + 1];
            dst[i + 2] = src[i + 2];
            dst[i + 3] = 255;
        }
    }
    if (!stbi_write_png(file.string().c_str(), w, h, 4, flipped.data(), static_cast<int>(row))) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace bistro
