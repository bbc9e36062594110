#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Toggle.h"
#include "game/Scripts/AIController.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Seat.h"
#include "game/Scripts/UIManager.h"
#include "tests/support/GameplayStart.h"
#include "tests/support/TestGame.h"

namespace bistro::testing {
namespace {

// The menu is out of id order and carries id 9 twice; recipe R4 is the drink 4's, R9a and R9b the food 9's.
constexpr const char* kScene = R"({"objects": [
  {"name": "Systems", "children": [
    {"name": "GameManager", "components": [{"type": "GameManager", "menu": [
      {"orderID": 7, "item": "Muffin", "orderData": "Recipes/R7"},
      {"orderID": 9, "item": "Roll", "orderData": "Recipes/R9a"},
      {"orderID": 4, "item": "Lemonade", "orderData": "Recipes/R4"},
      {"orderID": 0, "item": "Coffee", "orderData": "Recipes/R0"},
      {"orderID": 9, "item": "Roll", "orderData": "Recipes/R9b"}]}]},
    {"name": "Orders", "components": [{"type": "PrepareOrder", "servingFoodData": "Tray"}]}]},
  {"name": "Recipes", "children": [{"name": "R7", "active": false}, {"name": "R9a", "active": false},
                                   {"name": "R4", "active": false}, {"name": "R0", "active": false},
                                   {"name": "R9b", "active": false}]},
  {"name": "Tray", "active": false},
  {"name": "Chair", "components": [{"type": "Chair", "currentSeat": "Chair/Seat:Seat"}],
   "children": [{"name": "Seat", "active": false,
                 "components": [{"type": "Seat", "seatID": 1, "parentChairOfSeat": "Chair:Chair"}]}]},
  {"name": "Customer_A", "components": [{"type": "AIController"}]},
  {"name": "Customer_B", "components": [{"type": "AIController"}]},
  {"name": "UI", "components": [{"type": "Canvas"}, {"type": "UIManager", "customerTip": [1],
     "drinkReadyToggle": "UI/DrinkTick:Toggle", "foodReadyToggle": "UI/FoodTick:Toggle", "reticle": "UI/Reticle"}],
   "children": [{"name": "DrinkTick", "components": [{"type": "Toggle"}]},
                {"name": "FoodTick", "components": [{"type": "Toggle"}]}, {"name": "Reticle"}]}
]})";

class PrepareOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.LoadSceneJson(kScene);
        game.Step();
        tracker = game.Get<PrepareOrder>("Systems/Orders");
        seat = game.Get<Seat>("Chair/Seat");
        chair = game.Get<Chair>("Chair");
        chair->aiCharacterClone = game.Get<AIController>("Customer_A");
    }
    /// Arms the tracker with the seat's order of drink 4 and food 9, as taking the order does.
    void TakeOrder() {
        seat->CustomerDrink(4);
        seat->CustomerFood(9);
        tracker->HaveOrder = true;
        tracker->currentPreparingOrderSeat = seat;
    }
    bool On(const char* path) { return game.Find(path)->activeSelf(); }
    std::vector<bool> Recipes() {
        std::vector<bool> on;
        for (const char* r : {"Recipes/R7", "Recipes/R9a", "Recipes/R4", "Recipes/R0", "Recipes/R9b"}) {
            on.push_back(On(r));
        }
        return on;
    }

    TestGame game;
    PrepareOrder* tracker = nullptr;
    Seat* seat = nullptr;
    Chair* chair = nullptr;
};

// Either item can finish first; only the second gives the ready outcome, and calling again changes nothing.
TEST_F(PrepareOrderTest, TheSecondItemToFinishMakesTheOrderReady) {
    for (const bool drinkFirst : {true, false}) {
        SCOPED_TRACE(drinkFirst ? "drink first" : "food first");
        SetUp();
        TakeOrder();
        Toggle* drinkTick = game.Get<Toggle>("UI/DrinkTick");
        Toggle* foodTick = game.Get<Toggle>("UI/FoodTick");
        drinkFirst ? tracker->OnDrinkPrepared() : tracker->OnFoodPrepared();
        EXPECT_EQ(drinkTick->isOn(), drinkFirst);
        EXPECT_EQ(foodTick->isOn(), !drinkFirst);
        EXPECT_FALSE(seat->IsOrderReady);
        EXPECT_FALSE(On("Tray"));
        EXPECT_TRUE(On("UI/Reticle"));

        for (int twice = 0; twice < 2; ++twice) {
            drinkFirst ? tracker->OnFoodPrepared() : tracker->OnDrinkPrepared();
            EXPECT_TRUE(tracker->IsDrinkReady && tracker->IsFoodReady);
            EXPECT_TRUE(drinkTick->isOn() && foodTick->isOn());
            EXPECT_TRUE(seat->IsOrderReady);
            EXPECT_TRUE(On("Tray"));
            EXPECT_FALSE(On("UI/Reticle"));
        }
    }
}

// Entries are matched by id wherever they stand; every matching entry is switched, both items at once, and the
// per-frame step keeps the later of two entries with one id.
TEST_F(PrepareOrderTest, TheOrdersRecipesAreFoundByIdNotByPlace) {
    TakeOrder();
    tracker->OntheCurrentOrderItems();
    EXPECT_EQ(Recipes(), (std::vector<bool>{false, true, true, false, true}));
    tracker->OffTheCurrentOrderItems();
    EXPECT_EQ(Recipes(), (std::vector<bool>{false, false, false, false, false}));

    game.Step();
    EXPECT_EQ(tracker->currentDrink.Get(), game.Find("Recipes/R4"));
    EXPECT_EQ(tracker->currentFood.Get(), game.Find("Recipes/R9b"));
    EXPECT_EQ(tracker->currentPreparingOrderAICustomer.Get(), game.Get<AIController>("Customer_A"));
}

// With no order in preparation the per-frame step and the item finishes change nothing, even with the references
// an earlier order left behind.
TEST_F(PrepareOrderTest, NoOrderInPreparationChangesNothing) {
    GameObject* leftDrink = game.Find("Recipes/R0");
    tracker->currentDrink = leftDrink;
    chair->aiCharacterClone = game.Get<AIController>("Customer_B");
    seat->CustomerFood(9);
    tracker->currentPreparingOrderSeat = seat; // a seat without HaveOrder: still no order in preparation
    game.Frames(3);
    EXPECT_EQ(tracker->currentDrink.Get(), leftDrink);
    EXPECT_FALSE(tracker->currentFood);
    EXPECT_FALSE(tracker->currentPreparingOrderAICustomer);

    tracker->currentPreparingOrderSeat = nullptr;
    tracker->OnDrinkPrepared();
    tracker->OnFoodPrepared();
    EXPECT_FALSE(tracker->IsDrinkReady || tracker->IsFoodReady);
    EXPECT_FALSE(game.Get<Toggle>("UI/DrinkTick")->isOn());
    EXPECT_FALSE(On("Tray"));
    tracker->OntheCurrentOrderItems();
    EXPECT_EQ(Recipes(), (std::vector<bool>{false, false, false, false, false}));
}

// The customer held is replaced only once it reads absent: while the old one lives the new seat's customer waits.
TEST_F(PrepareOrderTest, TheCustomerIsTakenAnewOnlyOnceTheOldOneIsDestroyed) {
    TakeOrder();
    game.Step();
    AIController* first = game.Get<AIController>("Customer_A");
    AIController* second = game.Get<AIController>("Customer_B");
    EXPECT_EQ(tracker->currentPreparingOrderAICustomer.Get(), first);

    chair->aiCharacterClone = second;
    game.Frames(2);
    EXPECT_EQ(tracker->currentPreparingOrderAICustomer.Get(), first);
    game.world().Destroy(first->gameObject());
    game.Step();
    EXPECT_EQ(tracker->currentPreparingOrderAICustomer.Get(), second);
}

// The shipped restaurant: an order of drink 4 and food 9 switches on the menu's own recipes for both items.
TEST(PrepareOrderInGameplay, TheShippedMenuSwitchesTheOrdersRecipes) {
    TestGame game;
    ASSERT_TRUE(StartGameplay(game, 1.0 / 60.0));
    PrepareOrder* tracker = GameManager::instance()->prepareOrderScript.Get();
    ASSERT_NE(tracker, nullptr);
    game.Find("Dining/Table_01/Chair_01A/Seat_01")->SetActive(true);
    game.Step();
    Seat* seat = game.Get<Seat>("Dining/Table_01/Chair_01A/Seat_01");
    seat->CustomerDrink(4);
    seat->CustomerFood(9);
    tracker->HaveOrder = true;
    tracker->currentPreparingOrderSeat = seat;

    const char* lemonade = "Kitchen/DrinkStation/Recipes/Drink_Lemonade";
    const char* roll = "Kitchen/CookStation/Recipes/Bakery_CinnamonRoll";
    tracker->OntheCurrentOrderItems();
    EXPECT_TRUE(game.Find(lemonade)->activeSelf());
    EXPECT_TRUE(game.Find(roll)->activeSelf());
    EXPECT_FALSE(game.Find("Kitchen/CookStation/Recipes/Bakery_Croissant")->activeSelf());
    tracker->OffTheCurrentOrderItems();
    EXPECT_FALSE(game.Find(lemonade)->activeSelf());
    EXPECT_FALSE(game.Find(roll)->activeSelf());

    tracker->OnDrinkPrepared();
    tracker->OnFoodPrepared();
    EXPECT_TRUE(seat->IsOrderReady);
    EXPECT_TRUE(game.Find("Player/MainCamera/HeldTray")->activeInHierarchy());
    EXPECT_FALSE(game.Find("UI/GameplayPanel/Reticle")->activeSelf());
}

} // namespace
} // namespace bistro::testing
