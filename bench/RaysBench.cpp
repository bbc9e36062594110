// Ray queries in one frame: 100 rays from an origin that moves over a floor and 50 static boxes, about a third
// aimed at the boxes, a quarter at open floor and the rest at the sky. Read "p50_pct" and "p99_pct" against the
// 16.67 ms frame; the per-frame counts of box, floor and empty hits show the rays went where they were aimed.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/FrameBudget.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

namespace bistro {
namespace {

constexpr int kBoxes = 50;
constexpr int kBoxRays = 34;
constexpr int kFloorRays = 25;
constexpr int kSkyRays = 41;

struct Tally {
    int64_t boxes = 0;
    int64_t floor = 0;
    int64_t none = 0;
};

Vec3 BoxCentre(int i) {
    return {-9.0f + 2.0f * static_cast<float>(i % 10), 0.5f, 4.0f + 2.0f * static_cast<float>(i / 10)};
}

/// Casts the frame's rays from an eye circling above the floor, as a player's look and tap probes do.
class Prober : public Component {
public:
    const Collider* floor = nullptr;
    Tally tally;
    void Update() override {
        const auto frame = static_cast<float>(world().time.frameCount);
        const Vec3 eye{2.0f * std::cos(frame * 0.05f), 3.0f, 2.0f * std::sin(frame * 0.05f)};
        RaycastHit hit;
        auto count = [&](Vec3 direction) {
            if (!Physics::Raycast(eye, direction, hit, 100.0f)) {
                ++tally.none;
            } else if (hit.collider == floor) {
                ++tally.floor;
            } else {
                ++tally.boxes;
            }
        };
        const int first = static_cast<int>(world().time.frameCount % kBoxes);
        for (int i = 0; i < kBoxRays; ++i) {
            count(BoxCentre((first + i) % kBoxes) - eye);
        }
        // Open floor behind the eye, where no box stands.
        for (int i = 0; i < kFloorRays; ++i) {
            const Vec3 spot{-12.0f + static_cast<float>(i), 0.0f, -4.0f - 0.3f * static_cast<float>(i)};
            count(spot - eye);
        }
        for (int i = 0; i < kSkyRays; ++i) {
            const float yaw = static_cast<float>(i) * 8.7f * Mathf::Deg2Rad;
            count({std::sin(yaw), 0.2f + 0.02f * static_cast<float>(i), std::cos(yaw)});
        }
    }
};

void BM_Rays(benchmark::State& state) {
    World w;
    GameObject& ground = w.CreateObject("Floor");
    ground.transform().SetLocalPosition({0, -0.5f, 0});
    auto& floor = ground.AddComponent<BoxCollider>();
    floor.size = {40, 1, 40};
    w.Spawn(ground);
    for (int i = 0; i < kBoxes; ++i) {
        GameObject& o = w.CreateObject("Box" + std::to_string(i));
        o.transform().SetLocalPosition(BoxCentre(i));
        o.transform().SetLocalEulerAngles({0, 10.0f * static_cast<float>(i), 0});
        o.AddComponent<BoxCollider>().size = {1, 1, 1};
        w.Spawn(o);
    }
    GameObject& eye = w.CreateObject("Eye");
    Prober& prober = eye.AddComponent<Prober>();
    prober.floor = &floor;
    w.Spawn(eye);
    PhysicsSystem& physics = w.System<PhysicsSystem>();
    w.Frame(bench::kFrameSeconds);
    prober.tally = {};

    bench::FrameBudget budget;
    budget.Run(state, [&w] { w.Frame(bench::kFrameSeconds); });

    const Tally& t = prober.tally;
    const int64_t frames = budget.frames();
    if (t.boxes != frames * kBoxRays || t.floor != frames * kFloorRays || t.none != frames * kSkyRays) {
        state.SkipWithError("rays hit what they were not aimed at");
        return;
    }
    budget.Report(state);
    state.counters["colliders"] = benchmark::Counter(static_cast<double>(physics.ColliderCount()));
    budget.PerFrame(state, "box_hits", static_cast<double>(t.boxes));
    budget.PerFrame(state, "floor_hits", static_cast<double>(t.floor));
    budget.PerFrame(state, "misses", static_cast<double>(t.none));
}
BENCHMARK(BM_Rays);

} // namespace
} // namespace bistro

BENCHMARK_MAIN();
