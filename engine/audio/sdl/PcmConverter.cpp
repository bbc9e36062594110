/*
 * Resamples a clip in one pass: each output frame maps to a fractional source position, and the
 * two source frames around it are blended.
 */
#include "engine/audio/sdl/PcmConverter.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace bistro {

std::vector<int16_t> PcmConverter::Convert(const AudioClip& clip, int rate, int channels, float pitch) {
    std::vector<int16_t> out;
    const int sourceFrames = clip.samples();
    const int sourceChannels = clip.channels();
    // Written as a negation so that a NaN pitch is refused too.
    if (sourceFrames <= 0 || sourceChannels <= 0 || clip.frequency() <= 0 || rate <= 0 || channels <= 0 ||
        !(pitch > 0.0f)) {
        return out;
    }
    // Source frames advanced per output frame.
    const double step = static_cast<double>(clip.frequency()) * pitch / rate;
    // Rounded up so the end of the clip is kept: 1001 source frames at step 2 give ceil(500.5) =
    // 501.
    const auto frames = static_cast<size_t>(std::ceil(sourceFrames / step));
    out.resize(frames * channels);
    const std::vector<float>& data = clip.data();
    // The last frame has no successor to blend with, so an index past the end repeats that frame
    // instead of reading outside the data.
    auto sample = [&](int frame, int channel) {
        return data[static_cast<size_t>(std::min(frame, sourceFrames - 1)) * sourceChannels + channel];
    };
    for (size_t f = 0; f < frames; ++f) {
        const double at = f * step;
        const int i = static_cast<int>(at);
        const float t = static_cast<float>(at - i);
        for (int c = 0; c < channels; ++c) {
            int from = sourceChannels == 1 ? 0 : c;
            if (from >= sourceChannels || (sourceChannels > 1 && c >= 2)) {
                out[f * channels + c] = 0;
                continue;
            }
            const float v = sample(i, from) + (sample(i + 1, from) - sample(i, from)) * t;
            out[f * channels + c] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        }
    }
    return out;
}

} // namespace bistro
