// Synthesized-clip descriptions: a description that renders gives at most the longest clip allowed, every sample
// finite and within [-1, 1].
#include <cmath>
#include <vector>

#include "engine/audio/ClipSynthesizer.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace bistro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUp();
    std::vector<float> samples;
    std::string error;
    if (!ClipSynthesizer::Render(std::string_view(reinterpret_cast<const char*>(data), size), "audio/Fuzz.json",
                                 samples, error)) {
        return 0;
    }
    // The extra sample leaves room for a length that is not a whole number of samples: a product
    // of 100.5 gives a limit of 101.5, so 101 samples pass and 102 fail.
    const double longest = ClipSynthesizer::MaxLength * ClipSynthesizer::SampleRate + 1.0;
    if (static_cast<double>(samples.size()) > longest) {
        fuzz::Fail("a description rendered past the longest clip allowed");
    }
    for (const float s : samples) {
        // The negated range also catches NaN, which a pair of outside-the-range comparisons would
        // miss.
        if (!(s >= -1.0f && s <= 1.0f)) {
            fuzz::Fail("a description rendered a sample outside [-1, 1]");
        }
    }
    return 0;
}
