#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bistro {

/// Frame times for --stats and the frame-time overlay. The average is exact; the percentiles come from a uniform
/// sample of at most kMaxSamples frames (reservoir sampling), so a run without a limit does not grow without bound.
class FrameStats {
public:
    /// Counts one frame of `ms` milliseconds.
    void Add(double ms);
    /// Frames counted.
    uint64_t count() const { return count_; }
    /// The mean frame time in milliseconds (0 before any frame).
    double Average() const;
    /// The nearest-rank percentile (share in 0..1) of the sampled frame times, in milliseconds (0 before any frame).
    double Percentile(double share) const;
    /// "frames N, frame time avg A ms, p90 B ms, p99 C ms".
    std::string Summary() const;

private:
    static constexpr size_t kMaxSamples = size_t{1} << 20;

    uint64_t count_ = 0;
    double sum_ = 0.0;
    std::vector<double> samples_;
    std::mt19937_64 random_{0x5eed}; // not the game's generator: measuring must not change a seeded run
};

} // namespace bistro
