#pragma once

#include "engine/audio/AudioDevice.h"

namespace bistro {

/// The device of headless runs and of machines without a sound card: it hears nothing and keeps nothing, while
/// the audio system's own bookkeeping keeps every source's state exact.
class NullAudioDevice final : public AudioDevice {
public:
    /// "null".
    const char* Name() const override { return "null"; }
    /// Drops the voices.
    void Update(const std::vector<AudioVoice>& /*voices*/, const Transform* /*listener*/) override {}
};

} // namespace bistro
