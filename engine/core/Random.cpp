#include "engine/core/Random.h"

#include <algorithm>
#include <random>

namespace bistro {

namespace {

constexpr uint32_t kDefaultSeed = 5489u;

std::mt19937& Generator() {
    static std::mt19937 generator(kDefaultSeed);
    return generator;
}

// The top 24 bits of a draw: exactly representable in a float.
uint32_t Draw24() { return Generator()() >> 8; }

} // namespace

void Random::InitState(uint32_t seed) { Generator().seed(seed); }

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Lemire's multiply-and-reject: the high word of draw * span is uniform in [0, span) once the few low words
    // that would favour some results are rejected.
    uint64_t product = uint64_t{Generator()()} * span;
    auto low = static_cast<uint32_t>(product);
    if (low < span) {
        const auto threshold = static_cast<uint32_t>((uint64_t{1} << 32) % span);
        while (low < threshold) {
            product = uint64_t{Generator()()} * span;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(product >> 32));
}

float Random::Range(float min, float max) {
    const float t = static_cast<float>(Draw24()) / static_cast<float>((1u << 24) - 1);
    const float v = min + (max - min) * t;
    // The blend can round a hair past either bound.
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

float Random::Value() { return static_cast<float>(Draw24()) * (1.0f / static_cast<float>(1u << 24)); }

} // namespace bistro
