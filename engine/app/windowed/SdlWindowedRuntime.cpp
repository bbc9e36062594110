// The windowed module's one entry point: the runtime on SDL, GL and the drawing backends. Built into
// libbistro_window.so only; the executable reaches it through LoadWindowedRuntime.

#include <memory>
#include <string>

#include "engine/app/WindowedRuntime.h"
#include "engine/app/windowed/Window.h"
#include "engine/app/windowed/WindowedLoop.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/sdl/SdlAudioDevice.h"
#include "engine/ui/imgui/UiFonts.h"

namespace bistro {
namespace {

// Adapts a Window and a WindowedLoop to the interface the runner drives. The window is there from
// construction, the loop only between StartLoop and StopLoop; outside that span the frame calls do
// nothing and the loop's readings come back as false or 0.
class SdlAppWindow final : public AppWindow {
public:
    explicit SdlAppWindow(std::unique_ptr<Window> window) : window_(std::move(window)) {}
    // The loop's destructor waits for the GL driver and shuts the interface down, so it has to
    // finish before window_ deletes the context.
    ~SdlAppWindow() override { loop_.reset(); }

    int width() const override { return window_->width(); }
    int height() const override { return window_->height(); }
    bool vsync() const override { return window_->vsync(); }
    double refreshSeconds() const override { return window_->refreshSeconds(); }

    void StartLoop(World& world) override { loop_ = std::make_unique<WindowedLoop>(*window_, world); }
    void StopLoop() override { loop_.reset(); }
    void RunFrame(double realDelta) override {
        if (loop_) {
            loop_->RunFrame(realDelta);
        }
    }
    // Goes through the loop and not straight to window_, so the shown frame is also counted and
    // its timing closed.
    void Swap() override {
        if (loop_) {
            loop_->Swap();
        }
    }
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error) const override {
        return window_->SaveScreenshot(file, error);
    }
    bool minimised() const override { return loop_ && loop_->minimised(); }
    double lastFrameMs() const override { return loop_ ? loop_->lastFrameMs() : 0.0; }

private:
    std::unique_ptr<Window> window_;
    std::unique_ptr<WindowedLoop> loop_; ///< goes before the window: its GL objects need the context
};

class SdlWindowedRuntime final : public WindowedRuntime {
public:
    bool UsableDisplaySize(int& width, int& height) override { return Window::UsableDisplaySize(width, height); }

    std::unique_ptr<AppWindow> Open(const std::string& title, int width, int height, std::string& error) override {
        UiFonts::LookUpSoon(); // while the window and its GL context are made
        // On failure Window::Open has already written `error`, so null is simply passed on.
        std::unique_ptr<Window> window = Window::Open(title, width, height, error);
        if (!window) {
            return nullptr;
        }
        return std::make_unique<SdlAppWindow>(std::move(window));
    }

    std::unique_ptr<AudioDevice> OpenSound() override { return MakeSdlAudioDevice(); }
};

} // namespace
} // namespace bistro

// C linkage keeps the symbol's name equal to the string in kWindowedRuntimeEntry, which dlsym
// looks up, and default visibility exports it. Rename both together.
extern "C" __attribute__((visibility("default"))) bistro::WindowedRuntime* BistroWindowedRuntime() {
    // Built on the first call and owned by the module; callers must not delete it.
    static bistro::SdlWindowedRuntime runtime;
    return &runtime;
}
