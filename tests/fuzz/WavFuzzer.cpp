// WAV file bytes: a file that loads gives one or two channels at a positive rate, every sample within [-1, 1].
#include <memory>

#include "engine/audio/AudioClip.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace bistro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUp();
    std::string error;
    const std::shared_ptr<AudioClip> clip =
        AudioClip::FromWav(std::string_view(reinterpret_cast<const char*>(data), size), "audio/Fuzz.wav", error);
    if (!clip) {
        return 0;
    }
    // Checked first, so the channel count is known to be positive when it is converted to size_t
    // below.
    if (clip->channels() < 1 || clip->channels() > 2 || clip->frequency() <= 0) {
        fuzz::Fail("a WAV file loaded with a channel count or rate the mixer cannot play");
    }
    // samples() counts per channel: 100 samples in stereo must hold 200 values. Both factors are
    // widened before multiplying, so the product is not computed in int.
    if (clip->data().size() != static_cast<size_t>(clip->samples()) * static_cast<size_t>(clip->channels())) {
        fuzz::Fail("a WAV file loaded with a partial sample frame");
    }
    for (const float s : clip->data()) {
        // Negated so that a NaN sample fails as well.
        if (!(s >= -1.0f && s <= 1.0f)) {
            fuzz::Fail("a WAV file loaded with a sample outside [-1, 1]");
        }
    }
    return 0;
}
