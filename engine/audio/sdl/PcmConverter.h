#pragma once

#include <cstdint>
#include <vector>

namespace bistro {

class AudioClip;

/// Turns a clip's float samples into the signed 16-bit interleaved frames a sound card plays, at the card's rate and
/// channel count, with the playback rate folded in (a pitch of 2 gives half as many frames). Resampling is linear;
/// a mono clip is heard on every channel, a stereo clip's left and right go to the first two and the rest stay
/// silent. Samples outside [-1, 1] are clamped.
class PcmConverter {
public:
    PcmConverter() = delete;

    /// The clip as frames of `channels` samples at `rate` frames per second, played at `pitch` (above 0); empty for
    /// a clip without samples or a rate, channel count or pitch that is not positive.
    static std::vector<int16_t> Convert(const AudioClip& clip, int rate, int channels, float pitch);
};

} // namespace bistro
