#pragma once

#include <array>
#include <cstddef>

namespace bistro {

/// Bounds how far the CPU runs ahead of the GL driver: a fence after each frame's commands, and before a frame is
/// started with `kMaxFrames` still unfinished, a wait for the oldest. Without it a driver whose swap returns before
/// drawing (Mesa on SDL's offscreen driver) queues every frame's work and memory grows without bound. Needs the GL
/// context current for its whole life.
class FramesInFlight {
public:
    /// Frames queued at most: the one being shown and the one being drawn.
    static constexpr size_t kMaxFrames = 2;

    FramesInFlight() = default;
    /// Deletes the fences still pending.
    ~FramesInFlight();
    FramesInFlight(const FramesInFlight&) = delete;
    FramesInFlight& operator=(const FramesInFlight&) = delete;

    /// Waits until fewer than kMaxFrames frames are unfinished; call before starting a frame's GL work.
    void WaitForRoom();
    /// Marks the end of one frame's commands (after its swap) and flushes them to the driver.
    void FrameSubmitted();
    /// Waits until every submitted frame is finished.
    void WaitForAll();
    /// Frames submitted and not known finished.
    size_t pending() const { return count_; }

private:
    void WaitOldest();

    std::array<void*, kMaxFrames> fences_{}; ///< GLsync objects, oldest at head_
    size_t head_ = 0;
    size_t count_ = 0;
};

} // namespace bistro
