/*
 * Runs one world in the window frame by frame and times the parts of each frame. RunFrame resets
 * the stopwatch, polls SDL's events and calls the world's Frame, which comes back into this class
 * through the phase hooks set in the constructor: most only mark the time, while the Render hook
 * draws. Swap then shows the frame and adds its times to the statistics, so it must follow each
 * RunFrame. The overlay's text is made from these sums, refreshed once per window of frames.
 */
#include "engine/app/windowed/WindowedLoop.h"

#include <algorithm>

#include <SDL.h>
#include <imgui.h>

#include <fmt/format.h>

#include "engine/app/windowed/Window.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/sdl/SdlInput.h"
#include "engine/physics/InterpolatedPoses.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraProbe.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/gl/FramesInFlight.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/DesktopControls.h"
#include "engine/ui/imgui/ImGuiLayer.h"

namespace bistro {
namespace {

// At 60 frames a second the figures change every 2 seconds.
constexpr int kOverlayWindow = 120; // frames per refresh of the overlay's figures

// Indexed by Segment, so the order must match the enum. A name left out would still compile, shift
// the later ones and leave a null at the end.
constexpr std::array<const char*, WindowedLoop::SegmentCount> kSegmentNames{
    "events",      "fixed steps", "interface input", "update, timers", "animation",
    "late update", "draw 3D",     "draw interface",  "end of frame",   "swap"};

} // namespace

WindowedLoop::WindowedLoop(Window& window, World& world)
    : window_(window), world_(world), renderer_(std::make_unique<GlRenderer>()),
      inFlight_(std::make_unique<FramesInFlight>()), ui_(std::make_unique<ImGuiLayer>()) {
    if (!renderer_->ok()) {
        Log::Warning("render: the 3D view cannot be drawn on this GL driver");
    }
    // Without ImGui ui_ becomes null and its later uses check for that, so the world still runs
    // and the 3D view is still rendered.
    if (!ui_->Init(window_.sdlWindow(), window_.glContext())) {
        Log::Warning("interface: Dear ImGui cannot start on this window; the interface is not drawn");
        ui_.reset();
    }
    Screen::SetSize(window_.width(), window_.height());
    // The render module's own step 8 work (the camera brain) must come before drawing: make it first.
    world_.System<RenderWorld>();
    world_.System<SdlInput>();        // the translator of SDL's input events
    world_.System<DesktopControls>(); // the keyboard and mouse drive the on-screen controls from now on
    // A hook charges the time since the previous mark to its own segment, so polling done before
    // the world's frame lands in Events. The ids are kept because the hooks capture `this` and
    // must not outlive the loop.
    hooks_.push_back(world_.AddPhaseHook(Phase::PlatformEvents, [this] { Mark(Events); }));
    hooks_.push_back(world_.AddPhaseHook(Phase::FixedStep, [this] { Mark(FixedSteps); }));
    hooks_.push_back(world_.AddPhaseHook(Phase::InterfaceInput, [this] { Mark(InterfaceInput); }));
    hooks_.push_back(world_.AddPhaseHook(Phase::Timers, [this] { Mark(UpdateTimers); }));
    hooks_.push_back(world_.AddPhaseHook(Phase::Animation, [this] { Mark(Animation); }));
    hooks_.push_back(world_.AddPhaseHook(Phase::Render, [this] { DrawFrame(); }));
    hooks_.push_back(world_.AddPhaseHook(Phase::FrameEnd, [this] { Mark(EndOfFrame); }));
}

WindowedLoop::~WindowedLoop() {
    // The driver finishes its frames first, then the hooks go, so the world cannot call into a
    // dying loop; the interface shuts down while the GL context still exists.
    inFlight_->WaitForAll();
    for (const int id : hooks_) {
        world_.RemovePhaseHook(id);
    }
    if (ui_) {
        ui_->Shutdown();
    }
}

// Closes the interval since the last mark and opens the next. With the frame begun at 0 ms, marks
// at 0.4 and 1.5 ms charge 0.4 and 1.1 ms, so no time is counted twice. Adding keeps the total
// when a segment is marked more than once in a frame.
void WindowedLoop::Mark(Segment segment) {
    const Clock::time_point now = Clock::now();
    frameSegments_[segment] += std::chrono::duration<double, std::milli>(now - last_).count();
    last_ = now;
}

void WindowedLoop::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        HandleEvent(event);
    }
}

// The switch never returns early: an event handled here still reaches the input translator, the
// interface and the extra handlers, in that order.
void WindowedLoop::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        world_.RequestQuit();
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            // The flag lets a repeated minimise event pause the application only once.
            if (!minimised_) {
                minimised_ = true;
                world_.ApplicationPause(true);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // A minimised window may come back maximised, so both events resume. Maximising a
            // window that was not minimised sends no resume.
            if (minimised_) {
                minimised_ = false;
                world_.ApplicationPause(false);
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Asks for the drawable size, since the event carries window units, which differ from
            // pixels on a scaled display.
            Screen::SetSize(window_.width(), window_.height());
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        // Key repeats are ignored, so holding F3 toggles the overlay once.
        if (event.key.keysym.sym == SDLK_F3 && event.key.repeat == 0) {
            overlayVisible_ = !overlayVisible_;
        }
        break;
    default:
        break;
    }
    world_.System<SdlInput>().HandleEvent(event);
    if (ui_) {
        ui_->ProcessEvent(event);
    }
    // A handler must not add or remove eventHandlers here: that would invalidate the running
    // iteration.
    for (const auto& handler : eventHandlers) {
        handler(event);
    }
}

void WindowedLoop::RunFrame(double realDelta) {
    start_ = Clock::now();
    last_ = start_;
    frameSegments_.fill(0.0);
    PumpEvents();
    world_.Frame(realDelta);
}

void WindowedLoop::Swap() {
    window_.Swap();
    inFlight_->FrameSubmitted();
    // Moves last_ to the present, so this must come before `ms` is computed for the swap to be
    // included.
    Mark(Present);
    const double ms = std::chrono::duration<double, std::milli>(last_ - start_).count();
    lastFrameMs_ = ms;
    stats_.Add(ms);
    recent_.Add(ms);
    for (size_t i = 0; i < SegmentCount; ++i) {
        segmentSums_[i] += frameSegments_[i];
    }
    // A segment that summed to 60 ms over 120 frames shows 0.50 ms. The text is made before
    // recent_ is emptied for the next window.
    if (++segmentFrames_ >= kOverlayWindow) {
        for (size_t i = 0; i < SegmentCount; ++i) {
            segmentMeans_[i] = segmentSums_[i] / segmentFrames_;
        }
        segmentSums_.fill(0.0);
        segmentFrames_ = 0;
        recentText_ = fmt::format("frame avg {:.2f} ms  p90 {:.2f} ms  p99 {:.2f} ms ({} frames)", recent_.Average(),
                                  recent_.Percentile(0.90), recent_.Percentile(0.99), recent_.count());
        recent_ = FrameStats();
    }
}

void WindowedLoop::Finish() { inFlight_->WaitForAll(); }

void WindowedLoop::DrawFrame() {
    // Charges everything since the animation mark to late update before any drawing starts.
    Mark(LateUpdate);
    // This local lasts to the end of the function, so the 3D view, the interface and drawnHandlers
    // work within its lifetime. Keep is called before Apply, and the probe moves come after it.
    InterpolatedPoses drawn(world_);
    // A camera a brain placed shows its virtual camera's view, wherever the body it hangs from is drawn; a probed
    // camera is drawn clear of scenery.
    for (CameraBrain* brain : world_.System<RenderWorld>().brains()) {
        if (brain->IsAlive() && brain->activeVirtualCamera()) {
            drawn.Keep(brain->transform());
        }
    }
    drawn.Apply();
    for (Camera* camera : world_.System<RenderWorld>().cameras()) {
        const CameraProbe* probe = camera->GetComponent<CameraProbe>();
        const CameraBrain* brain = camera->GetComponent<CameraBrain>();
        // An active virtual camera wins over the probe, so a camera placed by its brain is not
        // moved again.
        if (probe && probe->isActiveAndEnabled() && !(brain && brain->activeVirtualCamera())) {
            drawn.Move(camera->transform(), probe->DrawnPosition());
        }
    }
    // The driver may still be drawing the last two frames: this one starts when the older is done.
    inFlight_->WaitForRoom();
    renderer_->Render(world_, window_.width(), window_.height());
    Mark(Draw3D);
    if (ui_) {
        ui_->BeginFrame();
        ui_->DrawInterface(world_);
        if (overlayVisible_) {
            const std::string text = OverlayText();
            ui_->DrawOverlay([this, &text] {
                // In the units of a screen canvas (1080 to the screen's height), as the interface scales: below the
                // band along the top where the counters sit, in letters that grow with the window.
                const float unit = ImGui::GetIO().DisplaySize.y / 1080.0f;
                // A height of 2160 gives unit 2 and letters of 52; at 540 and below the minimum of
                // 13 holds.
                const float letters = std::max(13.0f, 26.0f * unit);
                ImFont* face = ui_->fonts().Pick(letters);
                ImGui::SetNextWindowPos(ImVec2(30.0f * unit, 140.0f * unit));
                ImGui::SetNextWindowBgAlpha(0.7f);
                if (face) {
                    ImGui::PushFont(face);
                }
                ImGui::Begin("Frame times", nullptr,
                             ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoFocusOnAppearing);
                if (face) {
                    // Scales the face from its own size to the wanted one: 26 over a 32 face is
                    // 0.8125. It acts on the current window, so it must follow Begin.
                    ImGui::SetWindowFontScale(letters / face->FontSize);
                }
                ImGui::TextUnformatted(text.c_str());
                ImGui::End();
                if (face) {
                    ImGui::PopFont();
                }
            });
        }
        ui_->EndFrame();
    }
    // Runs even when ui_ is null; the handlers' time counts towards the interface segment.
    for (const auto& handler : drawnHandlers) {
        handler();
    }
    Mark(DrawInterface);
}

// Until the first 120 frames are complete the average is a running one and the segment means read
// 0.
std::string WindowedLoop::OverlayText() const {
    std::string text =
        recentText_.empty() ? fmt::format("frame avg {:.2f} ms (measuring)", recent_.Average()) : recentText_;
    for (size_t i = 0; i < SegmentCount; ++i) {
        text += fmt::format("\n{:<16} {:6.2f} ms", kSegmentNames[i], segmentMeans_[i]);
    }
    return text;
}

} // namespace bistro
