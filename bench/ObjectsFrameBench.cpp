// The object model's own frame, with no physics or drawing: an empty world, objects whose per-frame step adds to a
// float and turns its own transform about y, the same at 4x and 16x the objects, and the same with routines that
// keep waiting and tweens that keep completing. Read "p50_pct" and "p99_pct" against the 16.67 ms frame; the
// counters per frame show the work was done, and "cost_vs_1x" how the scaled runs compare with 1x frames
// timed beside them.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/FrameBudget.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace bistro {
namespace {

constexpr int kObjects = 1000;
constexpr int kRoutines = 200;
constexpr int kTweens = 200;

int64_t steps = 0;    // per-frame steps run
int64_t resumes = 0;  // routine resumes
int64_t restarts = 0; // tween completions (each starts the next)

/// The kind of per-frame work game components do: accumulate a value, move their own transform.
class Spinner : public Component {
public:
    float turned = 0.0f;
    float speed = 90.0f;
    void Update() override {
        const float step = speed * world().time.deltaTime;
        turned += step;
        Transform& t = transform();
        t.SetLocalRotation(Quat::AngleAxis(step, Vec3::Up()) * t.localRotation());
        ++steps;
    }
};

/// Waits, is resumed, waits again: a customer's patience timer, a spawner's interval.
Routine Wait(float seconds) {
    for (;;) {
        co_await Seconds{seconds};
        ++resumes;
    }
}

/// Spread evenly over [low, high] by index, so the run is the same every time.
float Spread(int i, int count, float low, float high) {
    return low + (high - low) * static_cast<float>(i) / static_cast<float>(count - 1);
}

void StartSlide(Spinner& owner, float seconds, bool out) {
    Tween::LocalMove(&owner, owner.transform(), out ? Vec3{0, 1, 0} : Vec3{0, 0, 0}, seconds)
        .SetEase(Ease::InOutSine)
        .OnComplete([&owner, seconds, out] {
            ++restarts;
            StartSlide(owner, seconds, !out);
        });
}

std::vector<Spinner*> BuildSpinners(World& w, int count) {
    std::vector<Spinner*> spinners;
    spinners.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        GameObject& o = w.CreateObject("Spinner" + std::to_string(i));
        spinners.push_back(&o.AddComponent<Spinner>());
        w.Spawn(o);
    }
    return spinners;
}

void Reset() {
    steps = 0;
    resumes = 0;
    restarts = 0;
}

void BM_EmptyFrame(benchmark::State& state) {
    World w;
    w.CreateObject("Lonely");
    w.Frame(bench::kFrameSeconds);
    bench::FrameBudget budget;
    budget.Run(state, [&w] { w.Frame(bench::kFrameSeconds); });
    if (w.time.frameCount != budget.frames() + 1) {
        state.SkipWithError("frames went missing");
        return;
    }
    budget.Report(state);
}
BENCHMARK(BM_EmptyFrame);

void BM_Objects(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const int count = kObjects * scale;
    World w;
    BuildSpinners(w, count);
    w.Frame(bench::kFrameSeconds); // the start steps
    // The scaled runs time the 1x world beside them, in blocks between their own frames, so that the ratio compares
    // frames measured under the same load.
    std::unique_ptr<World> reference;
    if (scale > 1) {
        reference = std::make_unique<World>();
        BuildSpinners(*reference, kObjects);
        reference->Frame(bench::kFrameSeconds);
    }
    constexpr int kBlock = 32;
    Reset();
    bench::FrameBudget budget;
    bench::FrameBudget referenceBudget;
    int64_t referenceSteps = 0;
    for (auto _ : state) {
        budget.Time([&w] { w.Frame(bench::kFrameSeconds); });
        if (reference && budget.frames() % kBlock == 0) {
            const int64_t own = steps;
            for (int i = 0; i < kBlock; ++i) {
                referenceBudget.Time([&reference] { reference->Frame(bench::kFrameSeconds); });
            }
            referenceSteps += steps - own;
            steps = own;
        }
    }
    if (steps != budget.frames() * count || referenceSteps != referenceBudget.frames() * kObjects) {
        state.SkipWithError("per-frame steps went missing");
        return;
    }
    budget.Report(state);
    budget.PerFrame(state, "steps", static_cast<double>(steps));
    if (referenceBudget.frames() > 0) {
        state.counters["cost_vs_1x"] = benchmark::Counter(budget.Quantile(0.5) / referenceBudget.Quantile(0.5));
    }
}
BENCHMARK(BM_Objects)->Arg(1)->Arg(4)->Arg(16);

void BM_ObjectsWithWaits(benchmark::State& state) {
    World w;
    std::vector<Spinner*> spinners = BuildSpinners(w, kObjects);
    w.Frame(bench::kFrameSeconds);
    for (int i = 0; i < kRoutines; ++i) {
        spinners[static_cast<size_t>(i * 5)]->StartCoroutine(Wait(Spread(i, kRoutines, 0.1f, 1.0f)));
    }
    for (int i = 0; i < kTweens; ++i) {
        StartSlide(*spinners[static_cast<size_t>(i * 5 + 2)], Spread(i, kTweens, 0.5f, 2.0f), true);
    }
    w.Frame(bench::kFrameSeconds); // the tweens' first update captures their start
    Reset();
    bench::FrameBudget budget;
    budget.Run(state, [&w] { w.Frame(bench::kFrameSeconds); });
    const double seconds = static_cast<double>(budget.frames()) * bench::kFrameSeconds;
    // Over a run of a second or more every routine has resumed and every tween completed at least once.
    const bool enough = seconds < 2.0 || (resumes >= kRoutines && restarts >= kTweens);
    if (steps != budget.frames() * kObjects || !enough || w.RoutineCount() != static_cast<size_t>(kRoutines) ||
        w.System<TweenSystem>().ActiveCount() != static_cast<size_t>(kTweens)) {
        state.SkipWithError("steps, resumes or tween completions went missing");
        return;
    }
    budget.Report(state);
    budget.PerFrame(state, "steps", static_cast<double>(steps));
    budget.PerFrame(state, "resumes", static_cast<double>(resumes));
    budget.PerFrame(state, "completions", static_cast<double>(restarts));
}
BENCHMARK(BM_ObjectsWithWaits);

} // namespace
} // namespace bistro

BENCHMARK_MAIN();
