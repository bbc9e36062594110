#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Seat.h"
#include "tests/game/PlayerRig/GameplayRigFixture.h"
#include "tests/support/GameplayStart.h"
#include "tests/support/TapObject.h"
#include "tests/support/UiDriver.h"

namespace bistro::testing {

/// The shipped Gameplay scene with an order armed in the tracker as taking it would (table 1's first seat, its chair
/// selected) and the player's body walked into a station by placing it there. Tools are tapped through the main
/// camera, which follows the open station view; buttons are pressed as widgets.
class KitchenFixture : public GameplayRigFixture {
protected:
    KitchenFixture() : GameplayRigFixture(false) {}

    static constexpr const char* kSeat = "Dining/Table_01/Chair_01A/Seat_01";
    static constexpr const char* kChair = "Dining/Table_01/Chair_01A";
    static constexpr const char* kCook = "Kitchen/CookStation/";
    static constexpr const char* kDrinks = "Kitchen/DrinkStation/Recipes/";
    static constexpr const char* kRecipes = "Kitchen/CookStation/Recipes/";

    PrepareOrder& tracker() { return *game.Get<PrepareOrder>("Systems/OrderTracker"); }
    Seat& seat() { return *game.Get<Seat>(kSeat); }
    bool On(const std::string& path) {
        GameObject* o = game.Find(path);
        EXPECT_TRUE(o) << path;
        return o != nullptr && o->activeInHierarchy();
    }
    /// The name of the view the main camera shows ("" for the player's own view).
    std::string LiveView() { return testing::LiveView(game); }

    /// Arms the order of `drink` and `food` as taking it does, with its chair selected.
    void Arm(int drink, int food) {
        seat().CustomerDrink(drink);
        seat().CustomerFood(food);
        tracker().HaveOrder = true;
        tracker().currentPreparingOrderSeat = &seat();
        game.Get<GameManager>("Systems/GameManager")->aiCurrentSelectedChair = game.Get<Chair>(kChair);
    }
    /// Ends the order as the seat reset does.
    void Disarm() {
        tracker().HaveOrder = false;
        tracker().IsDrinkReady = false;
        tracker().IsFoodReady = false;
        tracker().currentPreparingOrderSeat = nullptr;
    }
    /// Walks the body into the cooking station's zone (facing the counter), or the drink station's.
    void EnterCooking() { PlaceBody({-33.6f, 4.24f, 15.0f}, 270.0f); }
    void EnterDrinks() { PlaceBody({-20.4f, 4.24f, 15.3f}, 90.0f); }
    /// Walks the body back to the init spot, out of every station.
    void Leave() { PlaceBody({-26.95f, 4.24f, 14.81f}, 180.0f); }

    /// Taps a tool through the station view and runs the frame that sees the touch.
    void Tap(const std::string& path) {
        ASSERT_TRUE(TapObject(game.world(), path)) << path;
        game.Step(kDt);
    }
    /// Runs frames until `done` holds (at most `limit` seconds); the seconds that passed, or -1 when it never did.
    double Until(const std::function<bool()>& done, double limit = 12.0) {
        double t = 0.0;
        while (!done()) {
            if (t > limit) {
                return -1.0;
            }
            game.Step(kDt);
            t += kDt;
        }
        return t;
    }

    /// Information lines logged since `from` (an index into the log).
    std::vector<std::string> InfoSince(size_t from) {
        std::vector<std::string> out;
        const auto& lines = game.logs().Lines();
        for (size_t i = from; i < lines.size(); ++i) {
            if (lines[i].level == LogLevel::Info) {
                out.push_back(lines[i].text);
            }
        }
        return out;
    }
    std::vector<std::string> Warnings() { return game.logs().Texts(LogLevel::Warning); }
    size_t LogMark() { return game.logs().Lines().size(); }
};

} // namespace bistro::testing
