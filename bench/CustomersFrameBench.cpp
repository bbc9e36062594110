// Whole headless frames of the real Gameplay scene at a saved level of 3, timed while its eight customers walk in from
// the street to their chairs (the agents, their animators and the rest of the restaurant). The figures that matter are
// the 50th and 99th percentile frame times as shares of a 60 Hz frame; "walking" and "arrived" show the work happened.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "HeadlessGameplay.h"
#include "engine/app/FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/Scripts/AIController.h"
#include "game/Scripts/Chair.h"

namespace bistro {
namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr double kFrame = bench::HeadlessGameplay::kFrame;
/// The nearest chairs are some 10 m from the street, 7 s at walking pace: the timed frames stay inside that walk.
constexpr int kTimedFrames = 400;
void BM_GameplayFrameWithEightCustomersWalking(benchmark::State& state) {
    // A returning player at level 3: all four tables are out, and each of the eight chairs brings a customer.
    bench::HeadlessGameplay game;
    if (!game.Begin(state, R"({"ints": {"FirstTimePlayCutscene": 1, "PlayerLevel": 3}})",
                    bench::HeadlessGameplay::Start::Direct)) {
        return;
    }
    World& world = game.world();

    std::vector<Ref<AIController>> customers;
    if (!bench::CustomersOfTheEightChairs(state, world, customers)) {
        return;
    }
    auto walking = [&] {
        int n = 0;
        for (const Ref<AIController>& c : customers) {
            n += c && c->aiAgent && c->aiAgent->enabled() && c->aiAgent->velocity().SqrLength() > 0.0f ? 1 : 0;
        }
        return n;
    };

    FrameStats stats;
    int walkingFrames = 0; // frames in which every customer was on the move
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.Frame(kFrame);
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        stats.Add(spent.count());
        walkingFrames += walking() == static_cast<int>(customers.size()) ? 1 : 0;
    }
    // Then the rest of the walk, untimed: every customer must reach its chair (seated customers show their order bar).
    auto arrivedCount = [&] {
        int n = 0;
        for (const Ref<AIController>& c : customers) {
            n += c && c->orderWaitingData && c->orderWaitingData->activeSelf() ? 1 : 0;
        }
        return n;
    };
    for (int i = 0; i < 60 * 60 && arrivedCount() < static_cast<int>(customers.size()); ++i) {
        world.Frame(kFrame);
    }
    const int arrived = arrivedCount();
    state.counters["p50_ms"] = stats.Percentile(0.50);
    state.counters["p99_ms"] = stats.Percentile(0.99);
    state.counters["p50_share_pct"] = 100.0 * stats.Percentile(0.50) / kBudgetMs;
    state.counters["p99_share_pct"] = 100.0 * stats.Percentile(0.99) / kBudgetMs;
    state.counters["all_walking_frames"] = walkingFrames;
    state.counters["arrived"] = arrived;
}
// One walk in: the frames are those of eight customers under way (a later iteration would time seated ones).
BENCHMARK(BM_GameplayFrameWithEightCustomersWalking)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace bistro

BENCHMARK_MAIN();
