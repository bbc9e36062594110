// The tween layer's frame: 1,000 running tweens of the kinds the game starts (moves, rotations, scales, float
// values, jumps, paths and a few sequences), each started anew when it completes, and the same with 50 looping
// animation clips beside them (the interface's clips and cutscene curves). The same world without tweens runs as
// the baseline. Read "p50_pct" and "p99_pct" against the 16.67 ms frame; "completions" per frame shows the tweens
// really finish and restart, "clips_playing" that the clips move.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/FrameBudget.h"
#include "engine/anim/AnimModule.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace bistro {
namespace {

constexpr int kTweens = 1000;
constexpr int kSequences = 20; // each with three nested tweens
constexpr int kClips = 50;

// A looping clip of three transform curves, like the cutscene's camera moves.
constexpr const char* kClipText = R"({"name": "Sway", "length": 2, "wrapMode": "Loop", "curves": [
    {"path": "", "property": "localPosition.x", "keys": [[0, 0], [1, 1], [2, 0]]},
    {"path": "", "property": "localPosition.y", "keys": [[0, 0], [1, 0.5], [2, 0]]},
    {"path": "", "property": "localEulerAngles.y", "keys": [[0, 0], [2, 360]]}]})";

std::vector<Animation*> StartClips(World& w, int count) {
    std::vector<Animation*> animations;
    std::string error;
    AssetRef<AnimationClip> clip(AnimationClip::Parse(kClipText, "bench/Sway.json", error), "bench/Sway.json");
    if (!clip) {
        return animations;
    }
    for (int i = 0; i < count; ++i) {
        GameObject& o = w.CreateObject("Clip" + std::to_string(i));
        Animation& animation = o.AddComponent<Animation>();
        animation.clip = clip;
        animation.playAutomatically = true;
        w.Spawn(o);
        animations.push_back(&animation);
    }
    return animations;
}

constexpr Ease kEases[] = {Ease::Unset, Ease::InOutSine, Ease::OutBack, Ease::Linear};

class Starter : public Component {};

/// The per-object state a float tween drives (an image's fill, a bar's value).
struct Gauge {
    float fill = 0.0f;
};

int64_t completions = 0;

/// What item `i` animates, and the creator its tweens link to.
struct Item {
    Starter* creator;
    Transform* transform;
    Gauge* gauge;
    int index;
};

/// Starts item's tween of its kind, out and back, and again on completion.
void Start(const Item& item) {
    const int i = item.index;
    Starter* creator = item.creator;
    Transform& t = *item.transform;
    const float leg = 0.4f + 0.1f * static_cast<float>(i % 7);
    Tweener tween;
    if (i < kSequences) {
        TweenSequence s = Tween::Sequence(creator);
        s.Append(Tween::LocalJump(creator, t, {0, 0, 1}, 0.3f, 1, leg))
            .Append(Tween::LocalRotate(creator, t, {0, 0, 90}, leg))
            .Join(Tween::ScaleY(creator, t, 0.5f, leg));
        tween = s;
    } else {
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
            tween = Tween::LocalMove(creator, t, {1, 0, static_cast<float>(i % 3)}, leg);
            break;
        case 3:
            tween = Tween::Move(creator, t, {0, 2, 1}, leg);
            break;
        case 4:
        case 5:
        case 6: {
            Gauge* g = item.gauge;
            tween = Tween::To(
                creator, &t.gameObject(), [g] { return g->fill; }, [g](float v) { g->fill = v; }, 1.0f, leg);
            break;
        }
        case 7:
            tween = Tween::Rotate(creator, t, {0, 90, 0}, leg);
            break;
        case 8:
            tween = Tween::LocalScale(creator, t, {0.1f, 0.1f, 0.1f}, leg);
            break;
        default:
            tween = i % 20 == 9 ? Tween::Path(creator, t, {{1, 0, 0}, {1, 0, 2}, {3, 0, 2}}, 2.0f * leg,
                                              {PathType::CatmullRom, PathMode::Full3D, 10, 0.1f})
                                : Tween::MoveZ(creator, t, 0.15f, 0.2f);
            break;
        }
    }
    tween.SetEase(kEases[i % 4]).SetLoops(2, LoopType::Yoyo).OnComplete([item] {
        ++completions;
        Start(item);
    });
}

void BM_TweenFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int clips = static_cast<int>(state.range(1));
    RegisterAnimModule();
    World w;
    std::vector<Animation*> animations = StartClips(w, clips);
    GameObject& owner = w.CreateObject("Owner");
    Starter& creator = owner.AddComponent<Starter>();
    w.Spawn(owner);
    std::vector<Gauge> gauges(static_cast<size_t>(kTweens));
    // The baseline keeps the objects, only without tweens.
    for (int i = 0; i < kTweens; ++i) {
        GameObject& o = w.CreateObject("Item" + std::to_string(i));
        w.Spawn(o);
        if (i < count) {
            Start({&creator, &o.transform(), &gauges[static_cast<size_t>(i)], i});
        }
    }
    w.Frame(bench::kFrameSeconds); // first updates: start values captured
    completions = 0;
    std::vector<float> clipTimes;
    for (Animation* a : animations) {
        clipTimes.push_back(a->time());
    }

    bench::FrameBudget budget;
    budget.Run(state, [&w] { w.Frame(bench::kFrameSeconds); });

    const double seconds = static_cast<double>(budget.frames()) * bench::kFrameSeconds;
    int playing = 0;
    for (size_t i = 0; i < animations.size(); ++i) {
        playing += animations[i]->isPlaying() && animations[i]->time() != clipTimes[i] ? 1 : 0;
    }
    // Over a few seconds every tween has completed and restarted at least once (the longest takes 2 s out and back).
    const bool restarted = seconds < 3.0 || completions >= count;
    if (w.System<TweenSystem>().ActiveCount() != static_cast<size_t>(count) || !restarted ||
        (seconds > 0.1 && playing != clips)) {
        state.SkipWithError("tweens stopped restarting or the clips stood still");
        return;
    }
    budget.Report(state);
    budget.PerFrame(state, "completions", static_cast<double>(completions));
    state.counters["clips_playing"] = benchmark::Counter(playing);
}
BENCHMARK(BM_TweenFrame)->Args({0, 0})->Args({kTweens, 0})->Args({kTweens, kClips});

} // namespace
} // namespace bistro

BENCHMARK_MAIN();
