/*
 * Keeps a running sum and count of frame times beside a bounded sample: Average reads the former,
 * Percentile the latter.
 */
#include "engine/app/FrameStats.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace bistro {

void FrameStats::Add(double ms) {
    // Counted first, so frame n draws a slot from 0 to n-1 and, once the sample is full, is kept
    // with a chance of kMaxSamples/n.
    ++count_;
    sum_ += ms;
    if (samples_.size() < kMaxSamples) {
        samples_.push_back(ms);
    } else if (const uint64_t slot = random_() % count_; slot < kMaxSamples) {
        samples_[slot] = ms;
    }
}

double FrameStats::Average() const { return count_ > 0 ? sum_ / static_cast<double>(count_) : 0.0; }

double FrameStats::Percentile(double share) const {
    if (samples_.empty()) {
        return 0.0;
    }
    // A copy, because nth_element reorders what it searches and this method is const.
    std::vector<double> sorted = samples_;
    // Share 0.5 of 5 samples gives rank 3, so index 2; the clamp turns the rank 0 of share 0 into
    // 1.
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    const size_t index = std::clamp<size_t>(rank, 1, sorted.size()) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(index), sorted.end());
    return sorted[index];
}

std::string FrameStats::Summary() const {
    return fmt::format("frames {}, frame time avg {:.3f} ms, p90 {:.3f} ms, p99 {:.3f} ms", count_, Average(),
                       Percentile(0.90), Percentile(0.99));
}

} // namespace bistro
