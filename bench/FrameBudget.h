#pragma once

// Per-frame timing for the frame benchmarks: every frame of the measured loop is timed on its own, and the median
// and 99th percentile are reported as shares of the 16.67 ms frame of a 60 Hz phone (a mean hides the slow frames
// a player sees as a stutter).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace bistro::bench {

/// One frame of a 60 Hz phone, in seconds.
inline constexpr double kFrameSeconds = 1.0 / 60.0;

/// The frame times of one benchmark run.
class FrameBudget {
public:
    /// Runs `frame` once per benchmark iteration, timing each call.
    template <class Fn> void Run(benchmark::State& state, Fn&& frame) {
        samples_.clear();
        samples_.reserve(static_cast<size_t>(std::max<benchmark::IterationCount>(state.max_iterations, 1)));
        for (auto _ : state) {
            Time(frame);
        }
    }

    /// Times one call of `frame` as one frame.
    template <class Fn> void Time(Fn&& frame) {
        const auto begin = std::chrono::steady_clock::now();
        frame();
        const auto end = std::chrono::steady_clock::now();
        samples_.push_back(std::chrono::duration<double>(end - begin).count());
    }

    /// Frames timed.
    int64_t frames() const { return static_cast<int64_t>(samples_.size()); }

    /// The frame time below which a share `q` (0..1) of the frames fall, in seconds.
    double Quantile(double q) const {
        if (samples_.empty()) {
            return 0.0;
        }
        std::vector<double> sorted = samples_;
        const auto at = static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
        return sorted[at];
    }

    /// Adds the median and 99th percentile as budget shares in percent and in microseconds.
    void Report(benchmark::State& state) const {
        const double p50 = Quantile(0.50);
        const double p99 = Quantile(0.99);
        state.counters["p50_pct"] = benchmark::Counter(p50 / kFrameSeconds * 100.0);
        state.counters["p99_pct"] = benchmark::Counter(p99 / kFrameSeconds * 100.0);
        state.counters["p50_us"] = benchmark::Counter(p50 * 1e6);
        state.counters["p99_us"] = benchmark::Counter(p99 * 1e6);
    }

    /// Adds `count` (a total over the timed frames) as a per-frame counter named `name`.
    void PerFrame(benchmark::State& state, const std::string& name, double count) const {
        state.counters[name] = benchmark::Counter(frames() > 0 ? count / static_cast<double>(frames()) : 0.0);
    }

private:
    std::vector<double> samples_;
};

} // namespace bistro::bench
