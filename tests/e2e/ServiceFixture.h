#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/PlayerRig/FirstPersonLook.h"
#include "game/Scripts/AIController.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/CleanManager.h"
#include "game/Scripts/Data.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Seat.h"
#include "game/Scripts/UIManager.h"
#include "tests/support/GameplayStart.h"
#include "tests/support/TapObject.h"
#include "tests/support/TestGame.h"
#include "tests/support/UiDriver.h"

namespace bistro::testing {

/// The shipped "Gameplay" scene played as a returning player plays it: Play pressed, the body walked by a finger on
/// the on-screen stick, the prompts answered by touches on their buttons. The kitchen stations can be walked to and
/// worked, or stood in for by the order tracker's two ready operations and by opening the cleaning-done panel as
/// the sink does.
class ServiceFixture : public ::testing::Test {
protected:
    static constexpr double kDt = 0.02;
    static constexpr int kStickFinger = 7;

    /// Loads the scene with `money` saved and presses Play. The first customers of seats 1 and 2 wait `orderWait`
    /// seconds for the order and `foodWait` for the food (a negative time keeps the template's). False (and a failed
    /// test) when the scene cannot be played.
    bool Open(float money = 100.0f, float orderWait = -1.0f, float foodWait = -1.0f) {
        Data::SoftCurreny(money);
        return Resume(orderWait, foodWait);
    }
    /// The same on the money the progress already holds, as a restart of the program meets it.
    bool Resume(float orderWait = -1.0f, float foodWait = -1.0f) {
        if (!StartGameplay(game, kDt)) {
            return false;
        }
        // The waits start when the customer sits and when its order is taken, so they can still be set on the way.
        for (int n : {1, 2}) {
            if (AIController* customer = chair(n).aiCharacterClone.Get()) {
                customer->customerOrderWaitingTime = orderWait < 0.0f ? customer->customerOrderWaitingTime : orderWait;
                customer->customerFoodWaitingTime = foodWait < 0.0f ? customer->customerFoodWaitingTime : foodWait;
            }
        }
        Run(0.5);
        return true;
    }

    GameManager& hub() { return *GameManager::instance(); }
    UIManager& ui() { return *UIManager::instance(); }
    PrepareOrder& tracker() { return *hub().prepareOrderScript; }
    FirstPersonLook& look() { return *hub().lookScript; }
    Transform& body() { return game.Find("Player")->transform(); }
    ScriptedInput& fingers() { return game.world().System<ScriptedInput>(); }

    /// Seat n (1..8) of the dining room, its chair and the objects below the chair.
    static std::string ChairPath(int n) {
        const int table = (n + 1) / 2;
        return "Dining/Table_0" + std::to_string(table) + "/Chair_0" + std::to_string(table) + (n % 2 ? "A" : "B");
    }
    static std::string SeatPath(int n) { return ChairPath(n) + "/Seat_0" + std::to_string(n); }
    static std::string UtensilPath(int n) { return ChairPath(n) + "/DirtyUtensil_0" + std::to_string(n); }
    Seat& seat(int n) { return *game.Get<Seat>(SeatPath(n)); }
    Chair& chair(int n) { return *game.Get<Chair>(ChairPath(n)); }

    /// The object at `path` is on in the hierarchy.
    bool On(const std::string& path) {
        GameObject* object = game.Find(path);
        return object != nullptr && object->activeInHierarchy();
    }
    bool UiOn(const std::string& path) { return On("UI/" + path); }
    std::string UiText(const std::string& path) { return game.Get<Text>("UI/" + path)->text; }

    void Run(double seconds) { game.Seconds(seconds, kDt); }
    /// Runs until `done` holds, for at most `limit` seconds; whether it came.
    bool RunUntil(const std::function<bool()>& done, double limit) {
        for (double t = 0.0; t < limit; t += kDt) {
            if (done()) {
                return true;
            }
            game.Step(kDt);
        }
        return done();
    }
    /// Waits until the customer of seat n sits (its seat is on), and one frame more for the seat's start step.
    bool WaitSeated(int n, double limit = 90.0) {
        const bool seated = RunUntil([&] { return On(SeatPath(n)); }, limit);
        game.Step(kDt);
        return seated;
    }

    /// Presses an interface widget by its path below "UI" and runs the frame that dispatches it.
    bool Press(const std::string& path) {
        if (!PressWidget(game.world(), "UI/" + path)) {
            return false;
        }
        game.Step(kDt);
        game.Step(kDt);
        return true;
    }

    /// Holds the stick pushed forward by `push` (0..1) and turns the body toward `target` every frame until it is
    /// within `near` metres of it (in the floor plane) or `stop` holds; the finger stays down.
    bool Walk(Vec3 target, float push, float near = 0.25f, const std::function<bool()>& stop = {}) {
        const std::optional<Vec2> stick = WidgetCentre(game.world(), "UI/GameplayPanel/MovementUI/Joystick");
        if (!stick || !UiOn("GameplayPanel/MovementUI")) {
            ADD_FAILURE() << "the stick is not on the screen";
            return false;
        }
        fingers().Down(kStickFinger, *stick);
        game.Step(kDt);
        fingers().Move(kStickFinger, *stick + Vec2{0.0f, 100.0f * push});
        for (double t = 0.0; t < 20.0; t += kDt) {
            const Vec3 p = body().position();
            const float dx = target.x - p.x;
            const float dz = target.z - p.z;
            if ((stop && stop()) || std::hypot(dx, dz) < near) {
                return true;
            }
            look().LookAngles({std::atan2(dx, dz) * 57.29578f, 0.0f});
            game.Step(kDt);
        }
        ADD_FAILURE() << "the body did not reach (" << target.x << ", " << target.z << ")";
        return false;
    }
    void LiftStick() {
        fingers().Up(kStickFinger);
        Run(0.4);
    }

    /// Walks the body, from the kitchen or the dining room, into the zone of seat n until its prompt opens.
    bool WalkInto(int n) {
        const Vec3 zone = game.Find(SeatPath(n))->transform().position();
        const float aisleSide = zone.x < -27.0f ? 1.3f : -1.3f;
        bool ok = true;
        if (body().position().z > 12.0f) {
            ok = ok && Walk({-27.0f, 0.0f, 13.2f}, 1.0f) && Walk({-27.0f, 0.0f, 10.6f}, 1.0f);
        }
        ok = ok && Walk({zone.x + aisleSide, 0.0f, zone.z}, 1.0f, 0.15f);
        ok = ok && Walk(zone, 0.35f, 0.1f,
                        [&] { return hub().aiCurrentSelectedSeat.Get() == &seat(n) && UiOn("TakeOrderPanel"); });
        LiftStick();
        return ok && hub().aiCurrentSelectedSeat.Get() == &seat(n) && UiOn("TakeOrderPanel");
    }
    /// The kitchen's middle, the init spot: every station and the sink lie straight off it.
    static constexpr Vec3 kKitchen{-26.95f, 0.0f, 14.8f};
    /// The station zones' centres in the floor plane.
    static constexpr Vec3 kCookZone{-33.6f, 0.0f, 15.0f};
    static constexpr Vec3 kPourZone{-20.4f, 0.0f, 15.3f};
    static constexpr Vec3 kSinkZone{-27.1f, 0.0f, 17.2f};

    /// Walks the body, from the dining room or anywhere in the kitchen, to the kitchen's middle.
    bool WalkIntoKitchen() {
        bool ok = true;
        if (body().position().z < 12.0f) {
            ok = Walk({-27.0f, 0.0f, 10.6f}, 1.0f) && Walk({-27.0f, 0.0f, 13.2f}, 1.0f);
        }
        return ok && Walk(kKitchen, 1.0f, 0.3f);
    }
    /// Walks the body through the kitchen's middle toward the zone centre `zone` until `arrived` holds (the
    /// station's view is open, say), then lifts the finger.
    bool WalkToStation(Vec3 zone, const std::function<bool()>& arrived) {
        bool ok = WalkIntoKitchen() && Walk(zone, 0.7f, 0.1f, arrived);
        LiftStick();
        if (ok && !arrived()) {
            ADD_FAILURE() << "the body reached (" << zone.x << ", " << zone.z << ") but the station did not answer";
            ok = false;
        }
        return ok;
    }
    /// The name of the view the main camera shows ("" for the player's own view).
    std::string LiveView() { return testing::LiveView(game); }

    /// Walks out of seat n's zone toward the aisle.
    bool WalkOutOf(int n) {
        const Vec3 zone = game.Find(SeatPath(n))->transform().position();
        const bool ok = Walk({zone.x + (zone.x < -27.0f ? 1.4f : -1.4f), 0.0f, zone.z}, 0.5f, 0.15f);
        LiftStick();
        return ok;
    }

    /// Turns the view onto `target` and taps the object at `path` where the main camera sees it.
    bool TapFromHere(const std::string& path) {
        const Vec3 eye = game.Find("Player/MainCamera")->transform().position();
        const Vec3 target = game.Find(path)->transform().position();
        const Vec3 d = target - eye;
        look().LookAngles({std::atan2(d.x, d.z) * 57.29578f, std::atan2(d.y, std::hypot(d.x, d.z)) * 57.29578f});
        Run(0.1);
        if (!TapObject(game.world(), path)) {
            return false;
        }
        Run(0.1);
        return true;
    }

    /// The two stations' finishes, as the kitchen would bring them.
    void PrepareTheOrder() {
        tracker().OnDrinkPrepared();
        tracker().OnFoodPrepared();
        game.Step(kDt);
    }
    /// The sink's end of the washing: the cleaning-done panel over the sink view.
    void FinishWashing() {
        ui().cleaningDonePanel->SetActive(true);
        ui().movementUI->SetActive(false);
        game.Step(kDt);
    }

    /// One customer of seat n from the take prompt to the collected review, answering the prompts by touch. The
    /// player walks in from wherever it stands; on return the review has been collected.
    void ServeOneCustomer(int n) {
        ASSERT_TRUE(WaitSeated(n));
        ASSERT_TRUE(WalkInto(n));
        ASSERT_TRUE(Press("TakeOrderPanel/OrderTakingData/TakeOrderButton"));
        ASSERT_TRUE(WalkOutOf(n));
        PrepareTheOrder();
        ASSERT_TRUE(WalkInto(n));
        ASSERT_TRUE(Press("TakeOrderPanel/OrderTakingData/ServeOrderButton"));
        ASSERT_TRUE(Press("TakeOrderPanel/CleanDishesData/CleanButton"));
        FinishWashing();
        ASSERT_TRUE(Press("CleaningDonePanel/DoneButton"));
        ASSERT_TRUE(Walk({-27.0f, 0.0f, 13.2f}, 1.0f) && Walk({-27.0f, 0.0f, 10.0f}, 1.0f));
        LiftStick();
        ASSERT_TRUE(TapFromHere(UtensilPath(n)));
        ASSERT_TRUE(UiOn("CustomerReviewPanel"));
        ASSERT_TRUE(Press("CustomerReviewPanel/CollectButton"));
    }

    TestGame game;
};

} // namespace bistro::testing
