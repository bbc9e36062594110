#include "engine/render/gl/FramesInFlight.h"

#include <epoxy/gl.h>

#include <cstdint>

namespace bistro {
namespace {
// Long enough for the slowest software frame; a driver that never signals (a lost context) cannot hang the game.
constexpr uint64_t kWaitNanoseconds = 1'000'000'000;
} // namespace

FramesInFlight::~FramesInFlight() {
    for (; count_ > 0; --count_) {
        glDeleteSync(static_cast<GLsync>(fences_[head_]));
        head_ = (head_ + 1) % kMaxFrames;
    }
}

void FramesInFlight::WaitOldest() {
    auto fence = static_cast<GLsync>(fences_[head_]);
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNanoseconds);
    glDeleteSync(fence);
    fences_[head_] = nullptr;
    head_ = (head_ + 1) % kMaxFrames;
    --count_;
}

void FramesInFlight::WaitForRoom() {
    while (count_ >= kMaxFrames) {
        WaitOldest();
    }
}

void FramesInFlight::FrameSubmitted() {
    WaitForRoom();
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!fence) {
        return;
    }
    glFlush();
    fences_[(head_ + count_) % kMaxFrames] = fence;
    ++count_;
}

void FramesInFlight::WaitForAll() {
    while (count_ > 0) {
        WaitOldest();
    }
}

} // namespace bistro
