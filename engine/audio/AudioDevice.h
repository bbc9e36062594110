#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace bistro {

class AudioClip;
class AudioSource;
class Transform;

/// One sound that is audible now: a playing clip of a source, with everything a device needs to make it heard.
struct AudioVoice {
    /// Stays the same while the sound plays on without a break; a new id whenever playback starts, restarts or
    /// resumes, so a device knows to (re)start it at `position`.
    uint64_t id = 0;
    std::shared_ptr<const AudioClip> clip;
    /// The source that plays it.
    Ref<AudioSource> source;
    /// Seconds into the clip, as of the latest audio step.
    double position = 0.0;
    /// Amplitude factor: the source's volume (times a one-shot's scale) times its mixer group chain's gain; 0 when
    /// the source is muted.
    float gain = 1.0f;
    /// Playback rate (1 = the clip's own speed).
    float pitch = 1.0f;
    bool loop = false;
    /// 0 = 2D, 1 = fully positioned at `worldPosition`.
    float spatialBlend = 0.0f;
    Vec3 worldPosition{};
};

/// Where the world's sound goes. The audio system keeps every source's playback itself (position, end, loop), on
/// the real clock, so a device only has to make the voices it is given heard: a voice whose id is new starts at its
/// position, a voice that is missing from the list stops, and gains may change at any update.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// A short name for diagnostics ("null", "sdl").
    virtual const char* Name() const = 0;
    /// Called once per frame at the audio step with every audible voice; `listener` is the live listener's
    /// transform, or null when no listener is active (then every voice is heard as 2D at its gain). Pointers are
    /// valid for the call only.
    virtual void Update(const std::vector<AudioVoice>& voices, const Transform* listener) = 0;
};

} // namespace bistro
