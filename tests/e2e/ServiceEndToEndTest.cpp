// The whole restaurant played on the shipped Gameplay scene: every menu item ordered, prepared at its station,
// served, paid, washed up and reviewed, the player walking on the on-screen stick and every step a touch.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/Scripts/CleanManager.h"
#include "game/Scripts/Food/Drink.h"
#include "game/Scripts/Food/Food.h"
#include "tests/e2e/KitchenItems.h"
#include "tests/e2e/ServiceFixture.h"

namespace bistro::testing {
namespace {

struct Order {
    int drink;
    int food;
};

// Eight orders in which each of the six drinks and the eight foods comes at least once; the first one is washed up
// with the fixed first set, the later ones with the cup set (drinks 0 to 2) or the glass set (3 to 5).
constexpr Order kOrders[] = {{0, 6}, {3, 7}, {1, 8}, {4, 9}, {2, 10}, {5, 11}, {0, 12}, {3, 13}};

class ServiceEndToEnd : public ServiceFixture {
protected:
    const KitchenItem& Item(int id) { return kKitchenItems[id]; }

    /// Makes the seated customer's order the given one, as if the seat had drawn it: the ids, the two order lines
    /// from the menu and the bill. Done before the order is taken, so everything downstream sees only this order.
    void OrderAt(int n, Order order) {
        Seat& s = seat(n);
        ASSERT_EQ(s.customerOrder.size(), 2u);
        s.CustomerDrink(order.drink);
        s.CustomerFood(order.food);
        s.currentOrderPrice = 0.0f;
        for (size_t line = 0; line < 2; ++line) {
            const GameManager::Menu& entry = hub().menu[static_cast<size_t>(line == 0 ? order.drink : order.food)];
            s.customerOrder[line].orderName = entry.item;
            s.customerOrder[line].orderPrice = entry.itemPrice;
            s.customerOrder[line].orderQuantity = entry.itemQuantity;
            s.currentOrderPrice += entry.itemPrice;
        }
    }

    /// Taps a tool through the open station view and runs the frame that sees it.
    bool Tap(const std::string& path) {
        if (!TapObject(game.world(), path)) {
            return false;
        }
        game.Step(kDt);
        return true;
    }
    /// Taps `tool` and waits until `advanced` holds; a clear failure when it does not come.
    bool TapUntil(const std::string& tool, const std::function<bool()>& advanced, double limit = 6.0) {
        if (!Tap(tool)) {
            return false;
        }
        if (!RunUntil(advanced, limit)) {
            ADD_FAILURE() << "tapping " << tool << " did not move the recipe on";
            return false;
        }
        return true;
    }

    /// Pours the drink at its open station view: the cup under the spout, then the POUR button.
    bool PourDrink(int id) {
        const std::string path = std::string(kDrinkRecipes) + Item(id).recipe;
        Drink& drink = *game.Get<Drink>(path);
        return TapUntil(path + "/CupGroup/Cup", [&] { return drink.currentStepNo == 1; }) &&
               PressWidget(game.world(), path + "/Step1_Pour/PourCanvas/PourButton") &&
               RunUntil([&] { return tracker().IsDrinkReady; }, 6.0);
    }
    /// Prepares the food at the open cooking view, tool after tool in the order of its steps.
    bool CookFood(int id) {
        const std::string path = std::string(kFoodRecipes) + Item(id).recipe;
        Food& food = *game.Get<Food>(path);
        auto step = [&](int n) { return [&food, n] { return food.currentStepNo == n; }; };
        auto ready = [&] { return tracker().IsFoodReady; };
        if (id <= 9) {
            return TapUntil(path + "/BakeryGroup/DisplayCase", ready);
        }
        if (id <= 11) {
            return TapUntil(path + "/KnobMount/StoveKnob", step(1)) && TapUntil(path + "/PanGroup/Pan", step(2)) &&
                   TapUntil(path + "/EggCarton", ready, 8.0);
        }
        const std::string tools = path + "/ToolGroup/";
        return TapUntil(tools + "RollingPin", step(1)) && TapUntil(tools + "OliveBowl", step(2)) &&
               TapUntil(tools + "PepperoniBowl", step(3)) && TapUntil(tools + "MushroomBowl", step(4)) &&
               TapUntil(path + "/Step4/ReadyPizza", ready, 12.0);
    }
    /// Taps every dirty dish the sink shows, one at a time, until the cleaning-done panel opens.
    bool WashUp() {
        GameObject* dishes = game.Find("Kitchen/Sink/Dishes");
        for (int dish = 0; dish < 8 && !UiOn("CleaningDonePanel"); ++dish) {
            std::string next;
            for (const Transform* d : dishes->transform().children()) {
                if (d->gameObject().activeSelf()) {
                    next = "Kitchen/Sink/Dishes/" + d->gameObject().name();
                    break;
                }
            }
            if (next.empty() || !Tap(next) || !RunUntil([] { return !CleanManager::instance()->IsCleaning; }, 4.0)) {
                ADD_FAILURE() << "the washing stalled at '" << next << "'";
                return false;
            }
        }
        return UiOn("CleaningDonePanel");
    }

    /// One customer of seat 1 from its arrival to the collected review.
    void ServeThroughTheKitchen(Order order) {
        ASSERT_TRUE(WaitSeated(1));
        OrderAt(1, order);
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(WalkInto(1));
        ASSERT_TRUE(Press("TakeOrderPanel/OrderTakingData/TakeOrderButton"));
        ASSERT_TRUE(WalkOutOf(1));

        ASSERT_TRUE(WalkToStation(kPourZone, [&] { return LiveView() == Item(order.drink).view; }));
        ASSERT_TRUE(PourDrink(order.drink));
        ASSERT_TRUE(WalkToStation(kCookZone, [&] { return LiveView() == "CM_Cooking"; }));
        ASSERT_TRUE(CookFood(order.food));

        ASSERT_TRUE(WalkInto(1));
        ASSERT_TRUE(Press("TakeOrderPanel/OrderTakingData/ServeOrderButton"));
        ASSERT_TRUE(UiOn("TakeOrderPanel/CleanDishesData"));
        ASSERT_TRUE(Press("TakeOrderPanel/CleanDishesData/CleanButton"));
        ASSERT_TRUE(WalkToStation(kSinkZone, [&] { return LiveView() == "CM_Sink"; }));
        ASSERT_TRUE(WashUp());
        ASSERT_TRUE(Press("CleaningDonePanel/DoneButton"));

        ASSERT_TRUE(Walk({-27.0f, 0.0f, 13.2f}, 1.0f) && Walk({-27.0f, 0.0f, 10.0f}, 1.0f));
        LiftStick();
        ASSERT_TRUE(TapFromHere(UtensilPath(1)));
        ASSERT_TRUE(UiOn("CustomerReviewPanel"));
        ASSERT_TRUE(Press("CustomerReviewPanel/CollectButton"));
    }
};

TEST_F(ServiceEndToEnd, EveryMenuItemIsServedFromArrivalToReview) {
    std::set<int> items;
    for (const Order& order : kOrders) {
        items.insert({order.drink, order.food});
    }
    ASSERT_EQ(items.size(), std::size(kKitchenItems)) << "the orders leave out a menu item";

    ASSERT_TRUE(Open(100.0f));
    const float tip = static_cast<float>(ui().selectedTip);
    float expected = 100.0f;
    int served = 0;
    for (const Order& order : kOrders) {
        SCOPED_TRACE("drink " + std::to_string(order.drink) + ", food " + std::to_string(order.food));
        ServeThroughTheKitchen(order);
        if (HasFatalFailure()) {
            return;
        }
        ++served;
        expected += hub().menu[static_cast<size_t>(order.drink)].itemPrice +
                    hub().menu[static_cast<size_t>(order.food)].itemPrice + tip;
        EXPECT_FLOAT_EQ(Data::SoftCurreny(), expected);
    }
    Run(1.5);
    // Four reviews fill the XP bar: eight raise the level twice and leave it empty.
    EXPECT_EQ(served, 8);
    EXPECT_EQ(Data::PlayerLevel(), 2);
    EXPECT_FLOAT_EQ(Data::XP(), 0.0f);
    EXPECT_EQ(UiText("XPBG/PlayerLevel"), "3");
    EXPECT_EQ(Data::IsFirstTimeInGame, 1);
    EXPECT_EQ(game.logs().Texts(LogLevel::Warning), std::vector<std::string>{});
}

} // namespace
} // namespace bistro::testing
