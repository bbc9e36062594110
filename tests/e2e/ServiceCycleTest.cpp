#include <gtest/gtest.h>

#include <string>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/anim/Animator.h"
#include "engine/core/TextForm.h"
#include "engine/render/VirtualCamera.h"
#include "tests/e2e/ServiceFixture.h"

namespace bistro::testing {
namespace {

constexpr const char* kSheet = "TakeOrderPanel/OrderTakingData";

std::string TwoDigits(int id) { return (id < 10 ? "0" : "") + std::to_string(id); }

void ExpectAt(const Transform& body, Vec3 spot, const char* what) {
    EXPECT_NEAR(body.position().x, spot.x, 0.02f) << what;
    EXPECT_NEAR(body.position().y, spot.y, 0.06f) << what;
    EXPECT_NEAR(body.position().z, spot.z, 0.02f) << what;
}

class ServiceCycle : public ServiceFixture {
protected:
    size_t InterstitialAsks() { return game.session().ads().CountRequests("IsInterstitialReady"); }
    bool Logged(const std::string& line) {
        for (const std::string& text : game.logs().Texts(LogLevel::Info)) {
            if (text == line) {
                return true;
            }
        }
        return false;
    }
};

// The whole road of one customer at seat 1, with the customer of seat 2 waiting beside: every prompt answered by a
// touch on its button and every seat zone entered on foot.
TEST_F(ServiceCycle, OneCustomerIsServedFromArrivalToReview) {
    ASSERT_TRUE(Open(100.0f));
    ASSERT_TRUE(WaitSeated(1));
    ASSERT_TRUE(WaitSeated(2));
    Seat& s1 = seat(1);
    AIController* customer = chair(1).aiCharacterClone.Get();
    ASSERT_NE(customer, nullptr);

    // The take prompt: the order camera on the customer, the sheet of seat 1.
    ASSERT_TRUE(WalkInto(1));
    const int drink = s1.CustomerDrink();
    const int food = s1.CustomerFood();
    const GameManager::Menu& d = hub().menu[static_cast<size_t>(drink)];
    const GameManager::Menu& f = hub().menu[static_cast<size_t>(food)];
    auto* orderCamera = game.Get<VirtualCamera>(ChairPath(1) + "/CM_Order_Seat01");
    EXPECT_TRUE(orderCamera->isActiveAndEnabled());
    EXPECT_EQ(orderCamera->lookAt.Get(), customer->aiLookAtTarget.Get());
    EXPECT_TRUE(customer->aiAnimator->GetBool("ordering"));
    EXPECT_TRUE(UiOn(kSheet));
    EXPECT_TRUE(UiOn(std::string(kSheet) + "/TakeOrderButton"));
    EXPECT_FALSE(UiOn(std::string(kSheet) + "/ServeOrderButton"));
    EXPECT_FALSE(UiOn("GameplayPanel/MovementUI"));
    EXPECT_EQ(UiText(std::string(kSheet) + "/OrderID"), "1-");
    int row = 0;
    for (const GameManager::Menu* item : {&d, &f}) {
        const std::string r = std::string(kSheet) + "/Row" + std::to_string(row) + "/";
        EXPECT_EQ(UiText(r + "OrderName" + std::to_string(row)), item->item);
        EXPECT_EQ(UiText(r + "OrderPrice" + std::to_string(row)), "$" + ToText(item->itemPrice));
        EXPECT_EQ(UiText(r + "OrderQty" + std::to_string(row)), "x" + ToText(item->itemQuantity));
        EXPECT_EQ(UiText(r + "OrderTotal" + std::to_string(row)), "$" + ToText(item->itemPrice * item->itemQuantity));
        ++row;
    }
    const float bill = d.itemPrice + f.itemPrice;

    // Taking it: the food bar starts, the pause button goes, the order shows on the tray.
    ASSERT_TRUE(Press(std::string(kSheet) + "/TakeOrderButton"));
    EXPECT_FALSE(UiOn("TakeOrderPanel"));
    EXPECT_TRUE(UiOn("GameplayPanel/MovementUI"));
    EXPECT_FALSE(UiOn("GameplayPanel/PauseButton"));
    EXPECT_TRUE(UiOn("GameplayPanel/DisplayCurrentTakedOrder"));
    EXPECT_TRUE(tracker().HaveOrder);
    EXPECT_FLOAT_EQ(ui().currentTotalOrderPrice, bill);
    for (int id = 0; id < 14; ++id) {
        EXPECT_EQ(game.Find("Player/MainCamera/HeldTray/TrayItem_" + TwoDigits(id))->activeSelf(),
                  id == drink || id == food)
            << id;
    }
    ASSERT_TRUE(WalkOutOf(1));
    EXPECT_TRUE(customer->foodWaitingData->activeInHierarchy());
    EXPECT_GT(customer->foodWaitingBarFill->fillAmount(), 0.0f) << "the food wait runs";

    // Every other seat now asks to wait, and the sheet keeps seat 1's order.
    ASSERT_TRUE(WalkInto(2));
    EXPECT_TRUE(UiOn("TakeOrderPanel/WaitForYourTurnData"));
    EXPECT_FALSE(UiOn(kSheet));
    EXPECT_EQ(UiText(std::string(kSheet) + "/OrderID"), "1-");
    ASSERT_TRUE(Press("TakeOrderPanel/WaitForYourTurnData/OkButton"));
    EXPECT_FALSE(UiOn("TakeOrderPanel"));
    ASSERT_TRUE(WalkOutOf(2));

    // Ready: the serve prompt, then the meal on the table under the draining rating bar.
    PrepareTheOrder();
    EXPECT_TRUE(On("Player/MainCamera/HeldTray"));
    ASSERT_TRUE(WalkInto(1));
    EXPECT_TRUE(UiOn(std::string(kSheet) + "/ServeOrderButton"));
    EXPECT_FALSE(UiOn(std::string(kSheet) + "/TakeOrderButton"));
    ASSERT_TRUE(Press(std::string(kSheet) + "/ServeOrderButton"));
    const std::string meal = ChairPath(1) + "/MealOnTable_01/";
    for (int id = 0; id < 14; ++id) {
        const std::string path = meal + (id < 6 ? "MealDrink_" : "MealFood_") + TwoDigits(id);
        EXPECT_EQ(On(path), id == drink || id == food) << path;
    }
    EXPECT_EQ(s1.customerOrderOnTableFood[static_cast<size_t>(food - 6)].Get(),
              game.Find(meal + "MealFood_" + TwoDigits(food)));
    EXPECT_TRUE(On(ChairPath(1) + "/CM_Eat_Seat01"));
    EXPECT_TRUE(UiOn("TakeOrderPanel/CleanDishesData"));
    EXPECT_FALSE(UiOn(kSheet)) << "the serve card goes with the serving";
    EXPECT_FALSE(On("Player/MainCamera/HeldTray"));
    EXPECT_NEAR(ui().ratingBar->fillAmount(), 1.0f, 0.005f) << "drains from full";
    Run(6.0);
    EXPECT_LT(ui().ratingBar->fillAmount(), 1.0f);
    EXPECT_GT(ui().ratingBar->fillAmount(), 0.5f);

    // Clearing the table pays the bill and faces the player to the sink.
    ASSERT_TRUE(Press("TakeOrderPanel/CleanDishesData/CleanButton"));
    ExpectAt(body(), {-26.95f, 4.24f, 14.81f}, "the init spot");
    EXPECT_EQ(look().LookAngles(), Vec2(0.0f, 0.0f));
    EXPECT_TRUE(On("Kitchen/Sink/SinkZone"));
    EXPECT_FLOAT_EQ(Data::SoftCurreny(), 100.0f + bill);
    EXPECT_FALSE(UiOn("TakeOrderPanel"));

    // The washing done: the customer leaves and the utensils stay on the table.
    FinishWashing();
    ASSERT_TRUE(Press("CleaningDonePanel/DoneButton"));
    ExpectAt(body(), {-27.31f, 4.68f, 17.37f}, "the after-wash spot");
    EXPECT_EQ(look().LookAngles(), Vec2(180.0f, 0.0f));
    EXPECT_FALSE(On("Kitchen/Sink/SinkZone"));
    EXPECT_FALSE(On(SeatPath(1)));
    EXPECT_TRUE(On(UtensilPath(1)));
    EXPECT_FALSE(On(ChairPath(1) + "/MealOnTable_01"));
    EXPECT_FALSE(customer->aiAnimator->GetBool("sitting")) << "the customer gets up";
    EXPECT_EQ(UiText("GameplayPanel/Notification/NotificationText"), "Clear dirty dishes to seat the next customer");
    ASSERT_TRUE(WalkInto(2));
    EXPECT_TRUE(UiOn("TakeOrderPanel/CollectUtensilData"));
    EXPECT_TRUE(Logged("not picked = False"));
    ASSERT_TRUE(Press("TakeOrderPanel/CollectUtensilData/OkButton"));

    // The utensils tapped: the review with bill and tip, then collected.
    const int tip = ui().selectedTip;
    ASSERT_TRUE(TapFromHere(UtensilPath(1)));
    EXPECT_FALSE(On(UtensilPath(1)));
    EXPECT_TRUE(UiOn("CustomerReviewPanel"));
    EXPECT_EQ(UiText("CustomerReviewPanel/FinalTotal"), ToText(bill + static_cast<float>(tip)));
    const float xp = Data::XP();
    const size_t asks = InterstitialAsks();
    ASSERT_TRUE(Press("CustomerReviewPanel/CollectButton"));
    ExpectAt(body(), {-26.95f, 4.24f, 14.81f}, "the init spot");
    EXPECT_EQ(look().LookAngles(), Vec2(180.0f, 0.0f));
    EXPECT_TRUE(UiOn("GameplayPanel/PauseButton"));
    EXPECT_NEAR(Data::XP(), xp + 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(Data::SoftCurreny(), 100.0f + bill + static_cast<float>(tip));
    EXPECT_EQ(UiText("SoftCurrencyBG/UserCurrency"), ToText(Data::SoftCurreny()));
    EXPECT_EQ(InterstitialAsks(), asks + 1);
    EXPECT_FALSE(tracker().HaveOrder);
    EXPECT_EQ(hub().aiCurrentSelectedChair.Get(), nullptr);

    // The next customer walks to the same chair and brings a new order.
    AIController* next = chair(1).aiCharacterClone.Get();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, customer);
    ASSERT_TRUE(WaitSeated(1));
    EXPECT_FALSE(s1.IsTakedOrder);
    EXPECT_FALSE(s1.isOrderServed);
    EXPECT_FLOAT_EQ(s1.currentOrderPrice, hub().menu[static_cast<size_t>(s1.CustomerDrink())].itemPrice +
                                              hub().menu[static_cast<size_t>(s1.CustomerFood())].itemPrice);
}

// The money of two customers in a row: each pays its own bill once and the tip once.
TEST_F(ServiceCycle, MoneyGrowsByEachBillAndOneTipPerCustomer) {
    ASSERT_TRUE(Open(100.0f));
    ASSERT_TRUE(WaitSeated(1));
    const int tip = ui().selectedTip;
    float bills = 0.0f;
    for (int customer = 1; customer <= 2; ++customer) {
        ASSERT_TRUE(WaitSeated(1));
        bills += seat(1).currentOrderPrice;
        ServeOneCustomer(1);
        if (HasFatalFailure()) {
            return;
        }
        EXPECT_FLOAT_EQ(Data::SoftCurreny(), 100.0f + bills + static_cast<float>(customer * tip)) << customer;
        EXPECT_FLOAT_EQ(ui().currentTotalOrderPrice, 0.0f);
    }
}

// The fourth collected review completes the level; a second later the next table is on and its chairs bring
// customers who sit down.
TEST_F(ServiceCycle, FourReviewsRaiseTheLevelAndOpenTheSecondTable) {
    ASSERT_TRUE(Open());
    for (int review = 1; review <= 4; ++review) {
        ServeOneCustomer(1);
        if (HasFatalFailure()) {
            return;
        }
    }
    Run(0.6);
    EXPECT_EQ(Data::PlayerLevel(), 1);
    EXPECT_EQ(UiText("XPBG/PlayerLevel"), "2");
    EXPECT_FALSE(On("Dining/Table_02")) << "the table comes a second after the level";
    Run(1.0);
    EXPECT_TRUE(On("Dining/Table_02"));
    EXPECT_TRUE(Logged("Increasing player level0"));
    EXPECT_NE(chair(3).aiCharacterClone.Get(), nullptr);
    EXPECT_NE(chair(4).aiCharacterClone.Get(), nullptr);
    EXPECT_TRUE(WaitSeated(3));
    EXPECT_TRUE(WaitSeated(4));
}

} // namespace
} // namespace bistro::testing
