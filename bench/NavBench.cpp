// The navigation step with 8, 64 and 256 agents walking an open 30 x 30 m room to random goals, each sent on to a
// new goal by its own per-frame step as soon as it passes the customers' arrival test. The figures that matter are
// the 50th and 99th percentile frame times as a share of a 60 Hz frame; "arrivals" shows the agents got somewhere.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavSystem.h"

namespace bistro {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr float kHalfRoom = 15.0f;

std::mt19937 random{1234};

Vec3 RandomSpot() {
    std::uniform_real_distribution<float> along(-kHalfRoom + 0.5f, kHalfRoom - 0.5f);
    const float x = along(random);
    return {x, 0.0f, along(random)};
}

/// Walks to a random spot, and to another each time it arrives, as a customer's per-frame step polls its agent.
class Wanderer : public Component {
public:
    NavMeshAgent* agent = nullptr;
    int arrivals = 0;

    void Start() override { agent->SetDestination(RandomSpot()); }
    void Update() override {
        if (!agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance &&
            (!agent->hasPath() || agent->velocity().SqrLength() == 0.0f)) {
            ++arrivals;
            agent->SetDestination(RandomSpot());
        }
    }
};

double Percentile(std::vector<double> samples, double share) {
    if (samples.empty()) {
        return 0.0;
    }
    std::sort(samples.begin(), samples.end());
    const size_t rank = static_cast<size_t>(share * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(rank, samples.size() - 1)];
}

void BM_NavigationFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    random.seed(1234);
    World w;
    GameObject& floor = w.CreateObject("Floor");
    auto& surface = floor.AddComponent<NavMeshSurface>();
    surface.center = {0, -0.25f, 0};
    surface.size = {2 * kHalfRoom, 0.5f, 2 * kHalfRoom};
    w.Spawn(floor);
    std::vector<Wanderer*> wanderers;
    for (int i = 0; i < count; ++i) {
        GameObject& o = w.CreateObject("Agent" + std::to_string(i));
        o.transform().SetPosition(RandomSpot());
        auto& agent = o.AddComponent<NavMeshAgent>();
        agent.speed = 1.6f;
        agent.angularSpeed = 360.0f;
        agent.acceleration = 8.0f;
        agent.stoppingDistance = 0.15f;
        auto& wanderer = o.AddComponent<Wanderer>();
        wanderer.agent = &agent;
        wanderers.push_back(&wanderer);
        w.Spawn(o);
    }
    for (int i = 0; i < 60; ++i) {
        w.Frame(kFrame); // everyone under way
    }
    for (Wanderer* wanderer : wanderers) {
        wanderer->arrivals = 0;
    }
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        w.Frame(kFrame);
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        frames.push_back(spent.count());
    }
    int arrivals = 0;
    for (Wanderer* wanderer : wanderers) {
        arrivals += wanderer->arrivals;
    }
    if (w.System<NavSystem>().agentCount() != static_cast<size_t>(count)) {
        state.SkipWithError("not every agent is on the mesh");
        return;
    }
    state.counters["agents"] = count;
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["arrivals"] = arrivals;
    state.counters["p50_ms"] = Percentile(frames, 0.50);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["p50_share_pct"] = 100.0 * Percentile(frames, 0.50) / kBudgetMs;
    state.counters["p99_share_pct"] = 100.0 * Percentile(frames, 0.99) / kBudgetMs;
}
// 20 simulated seconds: long enough for every agent to arrive and set off again several times.
BENCHMARK(BM_NavigationFrame)->Arg(8)->Arg(64)->Arg(256)->Iterations(1200)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace bistro

BENCHMARK_MAIN();
