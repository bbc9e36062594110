#pragma once

#include <cstdint>

namespace bistro {

/// The one process-wide random generator (Mersenne Twister, 32-bit). Its draws are computed here rather than by
/// the standard distributions, whose algorithms differ between libraries, so a seed gives the same sequence on
/// every platform. Main thread only.
class Random {
public:
    /// Restarts the sequence from `seed` (the `--seed` flag). Before any call the generator runs from a fixed seed.
    static void InitState(uint32_t seed);
    /// A uniform integer in [min, max): max is excluded. Returns min when max <= min.
    static int Range(int min, int max);
    /// A uniform float between min and max, both ends reachable; the bounds may come in either order.
    static float Range(float min, float max);
    /// A uniform float in [0, 1), a multiple of 2^-24.
    static float Value();
};

} // namespace bistro
