#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/FrameStats.h"

union SDL_Event;

namespace bistro {

class FramesInFlight;
class GlRenderer;
class ImGuiLayer;
class Window;
class World;

/// The windowed frame loop around one world: platform events, the world's frame, 3D drawing then the interface at
/// frame step 8 (with interpolated bodies at their drawn poses for the time of the drawing), and the swap. Window
/// events become the application's pause steps (minimised: pause(true); restored: pause(false)), a resize sets Screen's
/// size, a close request asks the world to quit, F3 toggles the frame-time overlay. Every event also goes to the SDL
/// input translator (touches, keys, the on-screen controls) and the ImGui layer, which paints the interface and the
/// overlay.
class WindowedLoop {
public:
    /// Per-frame measured segments, in frame order.
    enum Segment {
        Events,
        FixedSteps,
        InterfaceInput,
        UpdateTimers,
        Animation,
        LateUpdate,
        Draw3D,
        DrawInterface,
        EndOfFrame,
        Present, ///< the swap
        SegmentCount
    };

    /// Takes over drawing `world` into `window` (whose context is current) from now on; adds phase hooks.
    WindowedLoop(Window& window, World& world);
    ~WindowedLoop();
    WindowedLoop(const WindowedLoop&) = delete;
    WindowedLoop& operator=(const WindowedLoop&) = delete;

    /// More handlers that see every SDL event after the loop's own handling (tests, tools).
    std::vector<std::function<void(const SDL_Event&)>> eventHandlers;
    /// More handlers that run once each frame is drawn, while the world still holds the poses it was drawn with
    /// (interpolated bodies between their last two physics poses), for tests and tools.
    std::vector<std::function<void()>> drawnHandlers;

    /// Reads every pending SDL event (frame step 1, before the world's frame).
    void PumpEvents();
    /// Handles one event as PumpEvents does.
    void HandleEvent(const SDL_Event& event);
    /// One frame: events, the world's frame on `realDelta` seconds, drawing. Does not swap.
    void RunFrame(double realDelta);
    /// Shows the frame drawn and ends its timing. At most two frames are queued on the GL driver: the drawing of a
    /// third waits for the oldest to finish.
    void Swap();
    /// Waits until the GL driver has finished every frame shown so far (for measuring finished frames).
    void Finish();

    /// True between a minimise and the next restore.
    bool minimised() const { return minimised_; }
    /// True while the frame-time overlay is shown (F3 toggles it).
    bool overlayVisible() const { return overlayVisible_; }
    /// The overlay's text: average, P90 and P99 of recent frames and the mean time of each segment.
    std::string OverlayText() const;
    /// Milliseconds of every frame run and shown so far, events to the end of the swap.
    const FrameStats& stats() const { return stats_; }
    /// Milliseconds of the frame shown last, events to the end of the swap.
    double lastFrameMs() const { return lastFrameMs_; }

private:
    using Clock = std::chrono::steady_clock;
    void Mark(Segment segment);
    void DrawFrame();

    Window& window_;
    World& world_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<FramesInFlight> inFlight_;
    std::unique_ptr<ImGuiLayer> ui_;
    std::vector<int> hooks_;
    bool overlayVisible_ = false;
    bool minimised_ = false;
    FrameStats stats_;
    FrameStats recent_;       ///< the frames since the overlay figures were last refreshed
    std::string recentText_;  ///< the figures of the previous window of frames
    Clock::time_point start_; ///< when the running frame began
    Clock::time_point last_;  ///< the latest mark of the running frame
    double lastFrameMs_ = 0.0;
    std::array<double, SegmentCount> frameSegments_{};
    std::array<double, SegmentCount> segmentSums_{};
    int segmentFrames_ = 0;
    std::array<double, SegmentCount> segmentMeans_{};
};

} // namespace bistro
