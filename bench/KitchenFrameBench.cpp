// The headless cost of one Gameplay frame with the cooking station's view open on a pizza order: every tool of both
// ordered recipes polls touch 0 in each fixed step, and a finger taps the counter every other frame, so each tap
// casts one ray per tool (they meet the first step's blockers and nothing acts). Read "p50_share_pct" and
// "p99_share_pct" against the 16.67 ms frame of a 60 Hz phone.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "HeadlessGameplay.h"
#include "engine/app/FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/Food/Pizza.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Seat.h"
#include "game/Scripts/Tap/TapPizza.h"

namespace bistro {
namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr double kFrame = bench::HeadlessGameplay::kFrame;

void BM_GameplayFrameWithThePizzaStationOpen(benchmark::State& state) {
    bench::HeadlessGameplay game;
    if (!game.Begin(state, R"({"ints": {"FirstTimePlayCutscene": 1}})",
                    bench::HeadlessGameplay::Start::ThroughSplash)) {
        return;
    }
    World& world = game.world();
    GameObject* player = world.Find("Player");
    GameObject* seatObject = world.Find("Dining/Table_01/Chair_01A/Seat_01");
    GameObject* trackerObject = world.Find("Systems/OrderTracker");
    GameObject* pizzaObject = world.Find("Kitchen/CookStation/Recipes/Pizza_Recipe");
    GameObject* blocker = world.Find("Kitchen/CookStation/Recipes/Pizza_Recipe/Step0/OliveBowlBlocker");
    if (!player || !seatObject || !trackerObject || !pizzaObject || !blocker) {
        state.SkipWithError("the Gameplay scene lacks the objects this benchmark drives");
        return;
    }

    // A pizza and an orange juice ordered at table 1, as taking the order arms the tracker; the player walks up.
    Seat& seat = *seatObject->GetComponent<Seat>();
    PrepareOrder& tracker = *trackerObject->GetComponent<PrepareOrder>();
    seat.CustomerDrink(3);
    seat.CustomerFood(12);
    tracker.HaveOrder = true;
    tracker.currentPreparingOrderSeat = &seat;
    world.Find("Systems/GameManager")->GetComponent<GameManager>()->aiCurrentSelectedChair =
        world.Find("Dining/Table_01/Chair_01A")->GetComponent<Chair>();
    player->transform().SetPosition({-33.6f, 4.24f, 15.0f});
    player->GetComponent<Rigidbody>()->SetVelocity(Vec3::Zero());
    game.Frames(30);
    if (!pizzaObject->activeInHierarchy() || Camera::main() == nullptr) {
        state.SkipWithError("the cooking view did not open");
        return;
    }
    const Vec3 onBlocker = Camera::main()->WorldToScreenPoint(blocker->transform().position());
    const Vec2 finger{onBlocker.x, onBlocker.y};
    ScriptedInput& fingers = world.System<ScriptedInput>();

    FrameStats stats;
    int64_t taps = 0;
    bool down = false;
    for (auto _ : state) {
        if (down) {
            fingers.Up(0);
        } else {
            fingers.Down(0, finger);
            ++taps;
        }
        down = !down;
        const auto start = std::chrono::steady_clock::now();
        world.Frame(kFrame);
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        stats.Add(spent.count());
    }
    // The taps met the blocker: the recipe is still at its first step, the pin untouched, the view still open.
    const Pizza& pizza = *pizzaObject->GetComponent<Pizza>();
    const TapPizza& pin =
        *world.Find("Kitchen/CookStation/Recipes/Pizza_Recipe/ToolGroup/RollingPin")->GetComponent<TapPizza>();
    if (pizza.currentStepNo != 0 || pin.isTapped || !pizzaObject->activeInHierarchy()) {
        state.SkipWithError("a tap reached a tool, or the view closed, during the run");
        return;
    }
    state.counters["taps"] = static_cast<double>(taps);
    state.counters["p50_ms"] = stats.Percentile(0.50);
    state.counters["p99_ms"] = stats.Percentile(0.99);
    state.counters["p50_share_pct"] = 100.0 * stats.Percentile(0.50) / kBudgetMs;
    state.counters["p99_share_pct"] = 100.0 * stats.Percentile(0.99) / kBudgetMs;
}
BENCHMARK(BM_GameplayFrameWithThePizzaStationOpen)->Iterations(2000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace bistro

BENCHMARK_MAIN();
