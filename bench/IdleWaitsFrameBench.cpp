// What waiting costs while nothing is due: 1,000 light per-frame steps (some late, some fixed) beside 200 routines
// and 200 delayed calls that never fire during the run (timed waits far off, predicates that stay false). Read
// "p50_pct" and "p99_pct" against the 16.67 ms frame; "waiting" counts the routines and calls still pending.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/FrameBudget.h"

#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace bistro {
namespace {

constexpr double kFrameSeconds = bench::kFrameSeconds;
constexpr int kObjects = 1000;
constexpr int kLateEvery = 5;   // 200 objects also step late
constexpr int kFixedEvery = 10; // 100 objects also step on the fixed clock
constexpr int kRoutines = 200;  // half timed waits, half predicates that stay false
constexpr int kInvokes = 200;   // delayed calls far in the future

/// Per-frame work of the kind the game's components do: read the clock, move a value.
class Walker : public Component {
public:
    float travelled = 0.0f;
    float speed = 1.5f;
    void Update() override { travelled += speed * world().time.deltaTime; }
    void Tick() { speed = -speed; }
};

class LateWalker : public Walker {
public:
    float smoothed = 0.0f;
    void LateUpdate() override { smoothed += (travelled - smoothed) * 0.1f; }
};

class FixedWalker : public Walker {
public:
    float velocity = 0.0f;
    void FixedUpdate() override { velocity += 9.81f * world().time.fixedDeltaTime; }
};

/// Objects of the scene the waits read, as a seat's routine reads its chair.
struct Chair {
    bool isCleaning = false;
};

Routine WaitLong(float seconds) { co_await Seconds{seconds}; }

Routine WaitForCleaning(const Chair* chair) {
    co_await Until{[chair] { return chair->isCleaning; }};
}

void RegisterMethods() {
    TypeOf<Walker>().AddMethod("Tick", &Walker::Tick);
    TypeOf<LateWalker>().AddMethod("Tick", &Walker::Tick);
    TypeOf<FixedWalker>().AddMethod("Tick", &Walker::Tick);
}

void BM_IdleWaitsFrame(benchmark::State& state) {
    RegisterMethods();
    World w;
    Chair chair;
    std::vector<Walker*> walkers;
    walkers.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i) {
        GameObject& o = w.CreateObject("Walker" + std::to_string(i));
        Walker* walker = nullptr;
        if (i % kFixedEvery == 1) {
            walker = &o.AddComponent<FixedWalker>();
        } else if (i % kLateEvery == 0) {
            walker = &o.AddComponent<LateWalker>();
        } else {
            walker = &o.AddComponent<Walker>();
        }
        walkers.push_back(walker);
        w.Spawn(o);
    }
    w.Frame(kFrameSeconds); // the start steps
    for (int i = 0; i < kRoutines; ++i) {
        Walker& owner = *walkers[static_cast<size_t>(i * 5 % kObjects)];
        if (i % 2 == 0) {
            owner.StartCoroutine(WaitLong(1.0e6f + static_cast<float>(i)));
        } else {
            owner.StartCoroutine(WaitForCleaning(&chair));
        }
    }
    for (int i = 0; i < kInvokes; ++i) {
        walkers[static_cast<size_t>(i * 3 % kObjects)]->Invoke("Tick", 1.0e6f + static_cast<float>(i));
    }

    bench::FrameBudget budget;
    budget.Run(state, [&w] { w.Frame(kFrameSeconds); });

    if (w.RoutineCount() != static_cast<size_t>(kRoutines) || w.PendingInvokeCount() != static_cast<size_t>(kInvokes)) {
        state.SkipWithError("the waits ended during the run");
        return;
    }
    budget.Report(state);
    state.counters["waiting"] = benchmark::Counter(static_cast<double>(w.RoutineCount() + w.PendingInvokeCount()));
}
BENCHMARK(BM_IdleWaitsFrame);

} // namespace
} // namespace bistro

BENCHMARK_MAIN();
