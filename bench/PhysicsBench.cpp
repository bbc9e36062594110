// The physics cost of one frame in a restaurant-sized static scene: about 150 boxes (floor, walls, counters, tables,
// chairs, props), a dozen trigger zones and the player's capsule body, with 100 raycasts (ground probes and tap rays
// across the room) in a fixed step and that step's physics. Read "budget_share_pct" against the 16.67 ms frame of a
// 60 Hz phone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace bistro {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kFloorTop = 4.2f;
constexpr int kRays = 100;

int boxes = 0;

GameObject& Group(World& w, const std::string& name, Transform* parent = nullptr) {
    return w.CreateObject(name, parent);
}

BoxCollider& Box(World& w, Transform& parent, Vec3 position, Vec3 size, float yaw = 0.0f, bool trigger = false) {
    GameObject& o = w.CreateObject("Box" + std::to_string(boxes++), &parent);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalEulerAngles({0, yaw, 0});
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    if (trigger) {
        o.SetLayer(2);
    }
    return box;
}

/// The restaurant's solids, roughly as the layout places them.
void BuildRestaurant(World& w) {
    GameObject& env = Group(w, "Environment");
    Transform& root = env.transform();
    Transform& walls = Group(w, "Walls", &root).transform();
    Box(w, root, {-27, kFloorTop - 0.5f, 2}, {40, 1, 40}); // floor
    Box(w, walls, {-27, 7.6f, 7.8f}, {18, 0.2f, 23.6f});   // ceiling
    Box(w, walls, {-36.1f, 5.9f, 7.8f}, {0.2f, 3.4f, 23.6f});
    Box(w, walls, {-17.9f, 5.9f, 7.8f}, {0.2f, 3.4f, 23.6f});
    Box(w, walls, {-27, 5.9f, 19.7f}, {18, 3.4f, 0.2f});
    Box(w, walls, {-32.25f, 5.9f, -4.1f}, {7.5f, 3.4f, 0.2f});
    Box(w, walls, {-21.75f, 5.9f, -4.1f}, {7.5f, 3.4f, 0.2f});
    Box(w, walls, {-31.9f, 5.9f, 12}, {8.2f, 3.4f, 0.2f});
    Box(w, walls, {-25.6f, 5.9f, 12}, {0.8f, 3.4f, 0.2f});
    Box(w, walls, {-19.75f, 5.9f, 12}, {3.5f, 3.4f, 0.2f});
    Box(w, walls, {-23.25f, 4.7f, 12}, {3.5f, 1.0f, 0.4f}); // serving pass counter

    // Kitchen counters and appliances with their props.
    Transform& kitchen = Group(w, "Kitchen", &root).transform();
    for (int i = 0; i < 6; ++i) {
        Transform& station = Group(w, "Station" + std::to_string(i), &kitchen).transform();
        const float x = i < 3 ? -35.3f : -18.7f;
        const float z = 13.5f + static_cast<float>(i % 3) * 2.0f;
        Box(w, station, {x, kFloorTop + 0.45f, z}, {1.4f, 0.9f, 1.8f});
        for (int p = 0; p < 8; ++p) {
            Box(w, station,
                {x + 0.1f * static_cast<float>(p % 3), kFloorTop + 1.0f, z - 0.7f + 0.2f * static_cast<float>(p)},
                {0.15f, 0.15f, 0.15f}, 15.0f * static_cast<float>(p));
        }
    }
    Transform& sink = Group(w, "Sink", &kitchen).transform();
    Box(w, sink, {-27, kFloorTop + 0.45f, 18.9f}, {4, 0.9f, 1.2f});
    for (int d = 0; d < 10; ++d) {
        Box(w, sink, {-28.5f + 0.3f * static_cast<float>(d), kFloorTop + 0.95f, 18.9f}, {0.25f, 0.03f, 0.25f});
    }
    Box(w, kitchen, {-31.5f, kFloorTop + 1.4f, 12.3f}, {1.5f, 0.05f, 0.4f}); // prep shelf
    Box(w, kitchen, {-23.3f, kFloorTop + 1.0f, 12.3f}, {2.5f, 0.05f, 0.4f}); // pass counter top

    // Dining room: four tables with their chairs, utensils and seat zones.
    Transform& dining = Group(w, "Dining", &root).transform();
    const Vec3 tables[] = {{-31, 0, 7.5f}, {-23, 0, 7.5f}, {-31, 0, 2}, {-23, 0, 2}};
    int t = 0;
    for (Vec3 at : tables) {
        Transform& table = Group(w, "Table_0" + std::to_string(++t), &dining).transform();
        table.SetLocalPosition({at.x, kFloorTop, at.z});
        Box(w, table, {0, 0.75f, 0}, {1.6f, 0.05f, 1.0f});
        Box(w, table, {0, 0.37f, 0}, {0.15f, 0.74f, 0.15f});
        for (float side : {-1.0f, 1.0f}) {
            Transform& chair = Group(w, "Chair", &table).transform();
            chair.SetLocalPosition({0, 0, side * 0.85f});
            chair.SetLocalEulerAngles({0, side > 0 ? 180.0f : 0.0f, 0});
            Box(w, chair, {0, 0.45f, 0}, {0.45f, 0.05f, 0.45f});
            Box(w, chair, {0, 0.9f, 0.2f}, {0.45f, 0.9f, 0.05f});
            for (int leg = 0; leg < 4; ++leg) {
                Box(w, chair, {leg % 2 ? 0.2f : -0.2f, 0.22f, leg / 2 ? 0.2f : -0.2f}, {0.04f, 0.44f, 0.04f});
            }
            Box(w, chair, {1.5f, 1.0f, 0}, {1.0f, 2.0f, 0.8f}, 0.0f, true); // seat zone
        }
        for (int u = 0; u < 4; ++u) {
            Box(w, table, {-0.5f + 0.3f * static_cast<float>(u), 0.8f, 0}, {0.2f, 0.05f, 0.2f});
        }
    }
    // Station zones and the kitchen door.
    Box(w, kitchen, {-33.6f, kFloorTop + 1, 15}, {1.8f, 2, 3.6f}, 0.0f, true);
    Box(w, kitchen, {-20.4f, kFloorTop + 1, 15.3f}, {1.8f, 2, 3.2f}, 0.0f, true);
    Box(w, kitchen, {-27.1f, kFloorTop + 1, 17.2f}, {2.6f, 2, 2}, 0.0f, true);
    Box(w, root, {-27, kFloorTop + 1, 12}, {1.6f, 2, 2.4f}, 0.0f, true);
    Box(w, root, {-27, kFloorTop + 1.05f, 12}, {1.6f, 2.1f, 0.05f}); // door panel
    w.Spawn(env);
}

GameObject& BuildPlayer(World& w) {
    GameObject& player = w.CreateObject("Player");
    player.SetLayer(2);
    player.transform().SetPosition({-26.95f, kFloorTop + 0.04f, 14.81f});
    auto& body = player.AddComponent<Rigidbody>();
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto& capsule = player.AddComponent<CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 2.0f;
    capsule.center = {0, 1, 0};
    w.Spawn(player);
    return player;
}

/// Ground probes under the player's feet and at spots around the room, and tap rays from the eye across it.
int CastRays(const Transform& player) {
    int hits = 0;
    const Vec3 feet = player.position() + Vec3{0, 0.051f, 0};
    for (int i = 0; i < kRays / 2; ++i) {
        const Vec3 origin = i == 0 ? feet
                                   : Vec3{-35.0f + 0.33f * static_cast<float>(i), kFloorTop + 0.05f,
                                          -3.0f + 0.45f * static_cast<float>(i)};
        hits += Physics::Raycast(origin, Vec3::Down(), 0.3f) ? 1 : 0;
    }
    const Vec3 eye = player.position() + Vec3{0, 1.7f, 0};
    for (int i = 0; i < kRays / 2; ++i) {
        const float yaw = static_cast<float>(i) * 7.2f * Mathf::Deg2Rad;
        const float pitch = (10.0f + static_cast<float>(i % 5) * 6.0f) * Mathf::Deg2Rad;
        const Vec3 direction{std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
        hits += Physics::Raycast(eye, direction) ? 1 : 0;
    }
    return hits;
}

/// Casts the rays in every fixed step, before the physics step, as the tap tools and the hover probe do.
class RayCaster : public Component {
public:
    int hits = 0;
    void FixedUpdate() override { hits += CastRays(transform()); }
};

void BM_PhysicsFrame(benchmark::State& state) {
    World w;
    BuildRestaurant(w);
    GameObject& player = BuildPlayer(w);
    PhysicsSystem& physics = w.System<PhysicsSystem>();
    // One fixed step per frame: its rays, then its physics step (the world's frame adds little around them).
    const double frame = w.time.fixedDeltaTime;
    for (int i = 0; i < 50; ++i) {
        w.Frame(frame); // settle the player on the floor
    }
    RayCaster& caster = player.AddComponent<RayCaster>();
    w.Frame(frame);
    caster.hits = 0;
    int64_t frames = 0;
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        w.Frame(frame);
        ++frames;
    }
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    const int hits = caster.hits;
    if (frames > 0 && hits / frames < kRays / 2) {
        state.SkipWithError("the rays missed the room");
        return;
    }
    const double perFrame = frames > 0 ? elapsed.count() / static_cast<double>(frames) : 0.0;
    state.counters["colliders"] = benchmark::Counter(static_cast<double>(physics.ColliderCount()));
    state.counters["frame_us"] = benchmark::Counter(perFrame * 1e6);
    state.counters["budget_share_pct"] = benchmark::Counter(perFrame / kFrameSeconds * 100.0);
}
BENCHMARK(BM_PhysicsFrame);

void BM_PhysicsStep(benchmark::State& state) {
    World w;
    BuildRestaurant(w);
    BuildPlayer(w);
    PhysicsSystem& physics = w.System<PhysicsSystem>();
    for (auto _ : state) {
        physics.Step(w.time.fixedDeltaTime);
    }
}
BENCHMARK(BM_PhysicsStep);

void BM_Raycast(benchmark::State& state) {
    World w;
    BuildRestaurant(w);
    const Transform& player = BuildPlayer(w).transform();
    w.System<PhysicsSystem>().Step(w.time.fixedDeltaTime);
    const Vec3 eye = player.position() + Vec3{0, 1.7f, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(Physics::Raycast(eye, Vec3{0.3f, -0.2f, -1.0f}));
    }
}
BENCHMARK(BM_Raycast);

// ---- rays only: 100 rays a frame over a floor and 50 boxes ---------------------------------------------------------

constexpr int kRowBoxes = 10;
constexpr int kBoxRows = 5;
constexpr float kBoxSpacing = 4.0f;

/// A 60 x 60 floor with its top at y = 0 and 50 boxes up to 2.4 m tall in a 10 x 5 grid, 4 m apart, with the lanes
/// between them clear.
std::vector<Vec3> BuildYard(World& w) {
    GameObject& yard = w.CreateObject("Yard");
    Box(w, yard.transform(), {0, -0.5f, 0}, {60, 1, 60});
    std::vector<Vec3> centres;
    for (int row = 0; row < kBoxRows; ++row) {
        for (int column = 0; column < kRowBoxes; ++column) {
            const int i = row * kRowBoxes + column;
            const float height = 1.2f + 0.3f * static_cast<float>(i % 5);
            const Vec3 centre{(static_cast<float>(column) - 4.5f) * kBoxSpacing, height * 0.5f,
                              (static_cast<float>(row) - 2.0f) * kBoxSpacing};
            Box(w, yard.transform(), centre, {1.2f, height, 1.0f + 0.1f * static_cast<float>(i % 4)},
                17.0f * static_cast<float>(i));
            centres.push_back(centre);
        }
    }
    w.Spawn(yard);
    return centres;
}

/// Nearest-rank percentile of `values` (sorted in place).
double Percentile(std::vector<double>& values, double share) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

void BM_RaysOverBoxes(benchmark::State& state) {
    World w;
    const std::vector<Vec3> centres = BuildYard(w);
    const float floorTop = 0.0f;
    PhysicsSystem& physics = w.System<PhysicsSystem>();
    w.Frame(kFrameSeconds);
    std::vector<double> frameMs;
    frameMs.reserve(1 << 16);
    int64_t boxHits = 0, floorHits = 0, misses = 0, rays = 0;
    int64_t frame = 0;
    for (auto _ : state) {
        // The origin walks a lane between the second and third rows of boxes, 3 m up, back and forth.
        const float along = std::sin(static_cast<float>(frame) * 0.01f) * 16.0f;
        const Vec3 origin{along, 3.0f, -2.0f};
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRays; ++i) {
            Vec3 direction;
            float maxDistance = Physics::Infinity;
            if (i < 34) {
                // At a box's centre, the boxes taken in turn.
                direction = centres[static_cast<size_t>(frame * 7 + i * 3) % centres.size()] - origin;
            } else if (i < 59) {
                // Steeply down around the origin: the clear floor of the lane.
                const float yaw = static_cast<float>(i) * 0.7f + static_cast<float>(frame) * 0.05f;
                direction = Vec3{std::sin(yaw) * 0.25f, -1.0f, std::cos(yaw) * 0.25f};
            } else {
                // Up and out over the boxes: nothing, within a cut-off or not.
                const float yaw = static_cast<float>(i) * 0.37f;
                direction = Vec3{std::sin(yaw), 0.05f + 0.01f * static_cast<float>(i % 7), std::cos(yaw)};
                maxDistance = i % 2 ? Physics::Infinity : 50.0f;
            }
            RaycastHit hit;
            if (!Physics::Raycast(origin, direction, hit, maxDistance)) {
                ++misses;
            } else if (hit.point.y <= floorTop + 1e-3f) {
                ++floorHits;
            } else {
                ++boxHits;
            }
        }
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        rays += kRays;
        ++frame;
        state.PauseTiming();
        w.Frame(kFrameSeconds); // a new frame: the first ray of the next one takes in the world again
        state.ResumeTiming();
    }
    if (rays == 0 || boxHits * 4 < rays || floorHits * 5 < rays || misses * 4 < rays) {
        state.SkipWithError("the rays did not split between boxes, floor and sky as planned");
        return;
    }
    const double budgetMs = kFrameSeconds * 1000.0;
    state.counters["colliders"] = benchmark::Counter(static_cast<double>(physics.ColliderCount()));
    state.counters["rays"] = benchmark::Counter(static_cast<double>(rays));
    state.counters["box_hits_pct"] =
        benchmark::Counter(100.0 * static_cast<double>(boxHits) / static_cast<double>(rays));
    state.counters["floor_hits_pct"] =
        benchmark::Counter(100.0 * static_cast<double>(floorHits) / static_cast<double>(rays));
    const double p50 = Percentile(frameMs, 0.50);
    const double p99 = Percentile(frameMs, 0.99);
    state.counters["ray_us_p50"] = benchmark::Counter(p50 * 1000.0 / kRays);
    state.counters["p50_share_pct"] = benchmark::Counter(100.0 * p50 / budgetMs);
    state.counters["p99_share_pct"] = benchmark::Counter(100.0 * p99 / budgetMs);
}
BENCHMARK(BM_RaysOverBoxes)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bistro

BENCHMARK_MAIN();
