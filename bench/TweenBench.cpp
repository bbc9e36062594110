// The cost of the tween layer in one frame: 1,000 running tweens of the kinds the game starts (moves, rotations,
// scales, float values, jumps, paths and a few sequences), all looping so none ends during the run, and the same with
// 50 looping animation clips beside them (the interface's clips and cutscene curves). The same world without tweens
// runs as the baseline; read "budget_share_pct" against the 16.67 ms frame of a 60 Hz phone, and "tween_us" minus the
// baseline's "frame_us" for the layers alone.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/anim/AnimModule.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace bistro {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kTweens = 1000;
constexpr int kSequences = 20; // each with three nested tweens
constexpr int kClips = 50;

// A looping clip of three transform curves, like the cutscene's camera moves.
constexpr const char* kClipText = R"({"name": "Sway", "length": 2, "wrapMode": "Loop", "curves": [
    {"path": "", "property": "localPosition.x", "keys": [[0, 0], [1, 1], [2, 0]]},
    {"path": "", "property": "localPosition.y", "keys": [[0, 0], [1, 0.5], [2, 0]]},
    {"path": "", "property": "localEulerAngles.y", "keys": [[0, 0], [2, 360]]}]})";

void StartClips(World& w, int count) {
    std::string error;
    AssetRef<AnimationClip> clip(AnimationClip::Parse(kClipText, "bench/Sway.json", error), "bench/Sway.json");
    if (!clip) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        GameObject& o = w.CreateObject("Clip" + std::to_string(i));
        Animation& animation = o.AddComponent<Animation>();
        animation.clip = clip;
        animation.playAutomatically = true;
        w.Spawn(o);
    }
}
constexpr Ease kEases[] = {Ease::Unset, Ease::InOutSine, Ease::OutBack, Ease::Linear};

class Starter : public Component {};

/// The per-object state a float tween drives (an image's fill, a bar's value).
struct Gauge {
    float fill = 0.0f;
};

void StartMix(World& w, Starter& creator, std::vector<Gauge>& gauges, int count) {
    // The baseline keeps the objects, only without tweens.
    for (int i = 0; i < kTweens; ++i) {
        GameObject& o = w.CreateObject("Item" + std::to_string(i));
        w.Spawn(o);
        if (i >= count) {
            continue;
        }
        Transform& t = o.transform();
        const float leg = 0.4f + 0.1f * static_cast<float>(i % 7);
        const Ease ease = kEases[i % 4];
        Tweener tween;
        if (i < kSequences) {
            TweenSequence s = Tween::Sequence(&creator);
            s.Append(Tween::LocalJump(&creator, t, {0, 0, 1}, 0.3f, 1, leg))
                .Append(Tween::LocalRotate(&creator, t, {0, 0, 90}, leg))
                .Join(Tween::ScaleY(&creator, t, 0.5f, leg));
            tween = s;
        } else {
            switch (i % 10) {
            case 0:
            case 1:
            case 2:
                tween = Tween::LocalMove(&creator, t, {1, 0, static_cast<float>(i % 3)}, leg);
                break;
            case 3:
                tween = Tween::Move(&creator, t, {0, 2, 1}, leg);
                break;
            case 4:
            case 5:
            case 6: {
                Gauge& g = gauges[static_cast<size_t>(i)];
                tween = Tween::To(
                    &creator, &o, [&g] { return g.fill; }, [&g](float v) { g.fill = v; }, 1.0f, leg);
                break;
            }
            case 7:
                tween = Tween::Rotate(&creator, t, {0, 90, 0}, leg);
                break;
            case 8:
                tween = Tween::LocalScale(&creator, t, {0.1f, 0.1f, 0.1f}, leg);
                break;
            default:
                tween = i % 20 == 9 ? Tween::Path(&creator, t, {{1, 0, 0}, {1, 0, 2}, {3, 0, 2}}, 5.0f,
                                                  {PathType::CatmullRom, PathMode::Full3D, 10, 0.1f})
                                    : Tween::MoveZ(&creator, t, 0.15f, 0.2f);
                break;
            }
        }
        tween.SetEase(ease).SetLoops(-1, LoopType::Yoyo);
    }
}

void BM_TweenFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int clips = static_cast<int>(state.range(1));
    RegisterAnimModule();
    World w;
    StartClips(w, clips);
    GameObject& owner = w.CreateObject("Owner");
    Starter& creator = owner.AddComponent<Starter>();
    w.Spawn(owner);
    std::vector<Gauge> gauges(static_cast<size_t>(kTweens));
    StartMix(w, creator, gauges, count);
    w.Frame(kFrameSeconds); // first updates: start values captured

    int64_t frames = 0;
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        w.Frame(kFrameSeconds);
        ++frames;
    }
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;

    const size_t running = w.System<TweenSystem>().ActiveCount();
    if (running != static_cast<size_t>(count)) {
        state.SkipWithError("tweens ended during the run");
        return;
    }
    const double perFrame = frames > 0 ? elapsed.count() / static_cast<double>(frames) : 0.0;
    state.counters[count > 0 || clips > 0 ? "tween_us" : "frame_us"] = benchmark::Counter(perFrame * 1e6);
    state.counters["budget_share_pct"] = benchmark::Counter(perFrame / kFrameSeconds * 100.0);
}
BENCHMARK(BM_TweenFrame)->Args({0, 0})->Args({kTweens, 0})->Args({kTweens, kClips});

} // namespace
} // namespace bistro

BENCHMARK_MAIN();
