#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "tests/e2e/ServiceFixture.h"

namespace bistro::testing {
namespace {

const std::vector<std::string> kPromptParts{"TakeOrderPanel/OrderTakingData",
                                            "TakeOrderPanel/OrderTakingData/TakeOrderButton",
                                            "TakeOrderPanel/OrderTakingData/ServeOrderButton",
                                            "TakeOrderPanel/OrderPreparingData",
                                            "TakeOrderPanel/WrongOrderData",
                                            "TakeOrderPanel/WaitForYourTurnData",
                                            "TakeOrderPanel/UserCleaningDishesData",
                                            "TakeOrderPanel/CollectUtensilData",
                                            "TakeOrderPanel/CleanDishesData"};

class ServicePrompts : public ServiceFixture {
protected:
    /// The prompt parts shown now.
    std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        for (const std::string& part : kPromptParts) {
            if (UiOn(part)) {
                shown.push_back(part.substr(part.rfind('/') + 1));
            }
        }
        return shown;
    }
    /// Every prompt part off and the controls back, as after the prompt's own button.
    void CloseEverything() {
        for (const std::string& part : kPromptParts) {
            game.Find("UI/" + part)->SetActive(false);
        }
        ui().takeOrderPanel->SetActive(false);
        ui().movementUI->SetActive(true);
        game.Step(kDt);
    }
    int InfoCount(const std::string& line) {
        int n = 0;
        for (const std::string& text : game.logs().Texts(LogLevel::Info)) {
            n += text == line ? 1 : 0;
        }
        return n;
    }
    /// Takes seat n's order on foot and walks back out of its zone.
    void TakeOrderAt(int n) {
        ASSERT_TRUE(WaitSeated(n));
        ASSERT_TRUE(WalkInto(n));
        ASSERT_TRUE(Press("TakeOrderPanel/OrderTakingData/TakeOrderButton"));
        ASSERT_TRUE(WalkOutOf(n));
    }
    /// Serves seat n's ready order on foot; the clean-dishes prompt is then open.
    void ServeAt(int n) {
        PrepareTheOrder();
        ASSERT_TRUE(WalkInto(n));
        ASSERT_TRUE(Press("TakeOrderPanel/OrderTakingData/ServeOrderButton"));
    }
    /// TakeOrderAt(n), then ServeAt(n); false once a step has failed the test.
    bool TakeAndServeAt(int n) {
        TakeOrderAt(n);
        if (!HasFatalFailure()) {
            ServeAt(n);
        }
        return !HasFatalFailure();
    }
};

// Each row sets the service's state by hand, walks the body into seat 1's zone and reads the prompt it opens.
TEST_F(ServicePrompts, TheZoneEntryShowsThePromptTheServiceCallsFor) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(WaitSeated(1));
    ASSERT_TRUE(WaitSeated(2));
    Seat& s1 = seat(1);
    struct Row {
        const char* situation;
        std::function<void()> set;
        std::vector<std::string> shown;
    };
    auto inService = [&](Seat& s) {
        tracker().HaveOrder = true;
        tracker().currentPreparingOrderSeat = Ref<Seat>(&s);
    };
    const std::vector<Row> rows{
        {"no order in service, utensils collected", [] {}, {"OrderTakingData", "TakeOrderButton"}},
        {"another seat's order in service", [&] { inService(seat(2)); }, {"WaitForYourTurnData"}},
        {"a served table's utensils still out",
         [&] {
             inService(seat(2));
             CleanManager::instance()->IsDirtyUtensilsPicked(false);
         },
         {"CollectUtensilData"}},
        {"this seat's order taken, not ready",
         [&] {
             inService(s1);
             s1.IsTakedOrder = true;
         },
         {"OrderPreparingData"}},
        {"this seat's order ready",
         [&] {
             inService(s1);
             s1.IsTakedOrder = s1.IsOrderReady = true;
         },
         {"OrderTakingData", "ServeOrderButton"}},
        {"this seat's order ready and marked wrong",
         [&] {
             inService(s1);
             s1.IsTakedOrder = s1.IsOrderReady = s1.IsWrongOrder = true;
         },
         {"WrongOrderData"}},
        {"this seat's order served, its table being cleared",
         [&] {
             inService(s1);
             s1.IsTakedOrder = s1.IsOrderReady = s1.isOrderServed = true;
             chair(1).IsCleaning = true;
         },
         {"UserCleaningDishesData"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.situation);
        row.set();
        ASSERT_TRUE(WalkInto(1));
        EXPECT_EQ(Shown(), row.shown);
        EXPECT_FALSE(UiOn("GameplayPanel/MovementUI"));
        EXPECT_TRUE(On(ChairPath(1) + "/CM_Order_Seat01"));
        EXPECT_FALSE(On(SeatPath(1) + "/SeatMarker"));
        CloseEverything();
        ASSERT_TRUE(WalkOutOf(1));
        EXPECT_TRUE(On(SeatPath(1) + "/SeatMarker"));
        s1.IsTakedOrder = s1.IsOrderReady = s1.IsWrongOrder = s1.isOrderServed = false;
        chair(1).IsCleaning = false;
        tracker().HaveOrder = false;
        tracker().currentPreparingOrderSeat = nullptr;
        CleanManager::instance()->IsDirtyUtensilsPicked(true);
        game.Find(ChairPath(1) + "/CM_Order_Seat01")->SetActive(false);
    }
}

// Only the player opens a prompt; leaving lets go of the seat but keeps the chair and the prompt.
TEST_F(ServicePrompts, OnlyThePlayerOpensAPromptAndLeavingKeepsTheChair) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(WaitSeated(1));
    GameObject& crate = game.world().CreateObject("Crate");
    crate.transform().SetPosition({-28.0f, 5.2f, 8.35f});
    crate.AddComponent<Rigidbody>().useGravity = false;
    crate.AddComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
    Run(0.1);
    crate.transform().SetPosition(game.Find(SeatPath(1))->transform().position());
    Run(0.3);
    EXPECT_FALSE(UiOn("TakeOrderPanel"));
    EXPECT_FALSE(On(ChairPath(1) + "/CM_Order_Seat01"));
    EXPECT_EQ(hub().aiCurrentSelectedSeat.Get(), nullptr);
    EXPECT_EQ(hub().aiCurrentSelectedChair.Get(), nullptr);
    game.world().Destroy(crate);

    ASSERT_TRUE(WalkInto(1));
    EXPECT_EQ(hub().aiCurrentSelectedChair.Get(), &chair(1));
    body().SetPosition({-27.0f, 4.21f, 8.35f}); // out of the zone, prompt still open
    Run(0.2);
    EXPECT_EQ(hub().aiCurrentSelectedSeat.Get(), nullptr);
    EXPECT_EQ(hub().aiCurrentSelectedChair.Get(), &chair(1));
    EXPECT_TRUE(UiOn("TakeOrderPanel/OrderTakingData"));
    EXPECT_TRUE(On(SeatPath(1) + "/SeatMarker"));

    // A button of a prompt whose seat is no longer selected only closes its prompt.
    ASSERT_TRUE(Press("TakeOrderPanel/OrderTakingData/TakeOrderButton"));
    EXPECT_FALSE(UiOn("TakeOrderPanel"));
    EXPECT_TRUE(UiOn("GameplayPanel/MovementUI"));
    EXPECT_FALSE(seat(1).IsTakedOrder);
    EXPECT_FALSE(tracker().HaveOrder);
}

// A second tap on take or on serve finds the order already moved on: one food wait, one meal, one payout.
TEST_F(ServicePrompts, ADoubleTapOnTakeOrServeActsOnce) {
    ASSERT_TRUE(Open(100.0f, 1000.0f, 30.0f));
    ASSERT_TRUE(WaitSeated(1));
    ASSERT_TRUE(WalkInto(1));
    ASSERT_TRUE(PressWidget(game.world(), "UI/TakeOrderPanel/OrderTakingData/TakeOrderButton"));
    game.Step(kDt);
    ASSERT_TRUE(game.Call("Systems/GameManager:GameManager", "TakeCurrentSeatOrder"));
    Run(0.2);
    EXPECT_EQ(InfoCount("order taking"), 1) << "the customer starts one food wait";
    ASSERT_TRUE(WalkOutOf(1));
    const float bill = ui().currentTotalOrderPrice;

    PrepareTheOrder();
    ASSERT_TRUE(WalkInto(1));
    ASSERT_TRUE(PressWidget(game.world(), "UI/TakeOrderPanel/OrderTakingData/ServeOrderButton"));
    game.Step(kDt);
    ASSERT_TRUE(game.Call("Systems/GameManager:GameManager", "ServeCurrentSeatOrder"));
    game.Step(kDt);
    EXPECT_TRUE(UiOn("TakeOrderPanel/CleanDishesData"));
    ASSERT_TRUE(Press("TakeOrderPanel/CleanDishesData/CleanButton"));
    Run(0.5);
    EXPECT_FLOAT_EQ(Data::SoftCurreny(), 100.0f + bill) << "paid once";
    Run(35.0);
    EXPECT_TRUE(chair(1).aiCharacterClone && !chair(1).aiCharacterClone->aiAgent->isActiveAndEnabled())
        << "the served customer stays seated past its food wait";
}

// The customer's food wait runs out before serving, with the serve prompt open: the order is released with no
// payout, and the chair stays empty.
TEST_F(ServicePrompts, AFoodWaitRunningOutBeforeServingReleasesTheOrder) {
    ASSERT_TRUE(Open(100.0f, 1000.0f, 8.0f));
    TakeOrderAt(1);
    if (HasFatalFailure()) {
        return;
    }
    PrepareTheOrder();
    ASSERT_TRUE(WalkInto(1));
    ASSERT_TRUE(UiOn("TakeOrderPanel/OrderTakingData/ServeOrderButton"));
    const size_t asks = game.session().ads().CountRequests("IsInterstitialReady");
    const float xp = Data::XP();
    ASSERT_TRUE(RunUntil([&] { return !On(SeatPath(1)); }, 10.0));
    game.Step(kDt);
    EXPECT_FALSE(UiOn("TakeOrderPanel")) << "the prompt closes";
    EXPECT_TRUE(UiOn("GameplayPanel/MovementUI"));
    EXPECT_FALSE(On(ChairPath(1) + "/CM_Order_Seat01"));
    EXPECT_FALSE(On("Player/MainCamera/HeldTray"));
    EXPECT_FALSE(tracker().HaveOrder);
    EXPECT_EQ(tracker().currentPreparingOrderSeat.Get(), nullptr);
    EXPECT_FALSE(seat(1).IsTakedOrder);
    EXPECT_FALSE(chair(1).IsCleaning || chair(1).IsCleaned);
    EXPECT_EQ(hub().aiCurrentSelectedSeat.Get(), nullptr);
    EXPECT_EQ(hub().aiCurrentSelectedChair.Get(), nullptr);
    EXPECT_TRUE(UiOn("GameplayPanel/PauseButton"));
    Run(30.0);
    EXPECT_FLOAT_EQ(Data::SoftCurreny(), 100.0f);
    EXPECT_FLOAT_EQ(Data::XP(), xp);
    EXPECT_EQ(game.session().ads().CountRequests("IsInterstitialReady"), asks);
    EXPECT_FALSE(On(UtensilPath(1)));
    EXPECT_EQ(chair(1).aiCharacterClone.Get(), nullptr) << "gone, and no one comes";
    EXPECT_FALSE(On(SeatPath(1)));

    // The next seat takes its order as if none had been in service.
    ASSERT_TRUE(WaitSeated(2));
    ASSERT_TRUE(WalkInto(2));
    EXPECT_TRUE(UiOn("TakeOrderPanel/OrderTakingData/TakeOrderButton"));
}

// The customer's food wait runs out while the player works at a station: the view closes as leaving it would, its
// recipe goes off, and the player walks away on the stick, even from the drink station after the HUD was hidden
// for the pour.
TEST_F(ServicePrompts, AFoodWaitRunningOutAtAStationClosesItsViewAndGivesBackTheControls) {
    for (const bool drinks : {true, false}) {
        SCOPED_TRACE(drinks ? "drink station" : "cooking station");
        ASSERT_TRUE(Open(100.0f, 1000.0f, 25.0f));
        TakeOrderAt(1);
        if (HasFatalFailure()) {
            return;
        }
        const int item = drinks ? seat(1).CustomerDrink() : seat(1).CustomerFood();
        GameObject& recipe = *hub().menu[static_cast<size_t>(item)].orderData;
        ASSERT_TRUE(WalkToStation(drinks ? kPourZone : kCookZone, [&] { return UiOn("CookingPanel"); }));
        ASSERT_TRUE(recipe.activeInHierarchy());
        if (drinks) {
            ASSERT_TRUE(TapObject(game.world(), "Kitchen/DrinkStation/Recipes/" + recipe.name() + "/CupGroup/Cup"));
            Run(2.0);
            ASSERT_FALSE(UiOn("GameplayPanel")) << "the HUD is hidden for the pour";
        }
        ASSERT_TRUE(RunUntil([&] { return !On(SeatPath(1)); }, 30.0));
        game.Step(kDt);
        EXPECT_EQ(LiveView(), "");
        EXPECT_TRUE(UiOn("GameplayPanel/MovementUI"));
        EXPECT_FALSE(UiOn("CookingPanel"));
        EXPECT_FALSE(recipe.activeInHierarchy());
        EXPECT_FALSE(tracker().HaveOrder);
        EXPECT_TRUE(WalkIntoKitchen()) << "the stick moves the body again";
        LiftStick();
        EXPECT_EQ(game.logs().Texts(LogLevel::Warning), std::vector<std::string>{});
        game.NewRun();
    }
}

// The customer gives up waiting for the order while the player has its take prompt open.
TEST_F(ServicePrompts, ASeatSwitchedOffUnderItsOpenPromptClosesIt) {
    ASSERT_TRUE(Open(100.0f, 6.0f));
    ASSERT_TRUE(WaitSeated(1));
    ASSERT_TRUE(WalkInto(1));
    ASSERT_TRUE(RunUntil([&] { return !On(SeatPath(1)); }, 8.0));
    EXPECT_FALSE(UiOn("TakeOrderPanel"));
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    EXPECT_FALSE(On(ChairPath(1) + "/CM_Order_Seat01"));
    EXPECT_TRUE(UiOn("GameplayPanel/MovementUI"));
    EXPECT_EQ(hub().aiCurrentSelectedSeat.Get(), nullptr);
    EXPECT_EQ(hub().aiCurrentSelectedChair.Get(), nullptr);
}

// The rating bar: drained after 60 s it swaps to the dropped rating; the next customer starts full again; pressing
// clean stops it where it stands. The HUD waiting bar follows the second order's customer.
TEST_F(ServicePrompts, EachCustomerGetsAFreshRatingAndTheHudBarFollowsTheNextOrder) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(TakeAndServeAt(1));
    Run(61.0);
    EXPECT_FLOAT_EQ(ui().ratingBar->fillAmount(), 0.0f);
    EXPECT_FALSE(UiOn("TakeOrderPanel/CleanDishesData/RatingData"));
    EXPECT_TRUE(UiOn("TakeOrderPanel/CleanDishesData/DroppedRatingData"));
    EXPECT_TRUE(UiOn("TakeOrderPanel/CleanDishesData")) << "the prompt stays open";
    ASSERT_TRUE(Press("TakeOrderPanel/CleanDishesData/CleanButton"));
    FinishWashing();
    ASSERT_TRUE(Press("CleaningDonePanel/DoneButton"));
    ASSERT_TRUE(Walk({-27.0f, 0.0f, 13.2f}, 1.0f) && Walk({-27.0f, 0.0f, 10.0f}, 1.0f));
    LiftStick();
    ASSERT_TRUE(TapFromHere(UtensilPath(1)));
    const Ref<AIController> first = chair(1).aiCharacterClone;
    ASSERT_TRUE(Press("CustomerReviewPanel/CollectButton"));

    // The second order, at seat 2, while the first customer is still on its way out.
    TakeOrderAt(2);
    if (HasFatalFailure()) {
        return;
    }
    Run(3.0);
    ASSERT_TRUE(first) << "the first customer is still on its way out";
    AIController* second = chair(2).aiCharacterClone.Get();
    EXPECT_EQ(tracker().currentPreparingOrderAICustomer.Get(), second);
    // The HUD copies the fill before the tween layer moves it on in the same frame: it trails by one frame's growth.
    EXPECT_NEAR(ui().mainCustomerWaitingBar->fillAmount(), second->foodWaitingBarFill->fillAmount(), 6e-4f);
    EXPECT_GT(std::abs(first->foodWaitingBarFill->fillAmount() - second->foodWaitingBarFill->fillAmount()), 1e-3f);
    EXPECT_GT(ui().mainCustomerWaitingBar->fillAmount(), 0.0f);

    ServeAt(2);
    if (HasFatalFailure()) {
        return;
    }
    EXPECT_NEAR(ui().ratingBar->fillAmount(), 1.0f, 0.005f);
    EXPECT_TRUE(UiOn("TakeOrderPanel/CleanDishesData/RatingData"));
    EXPECT_FALSE(UiOn("TakeOrderPanel/CleanDishesData/DroppedRatingData"));
    Run(10.0);
    ASSERT_TRUE(Press("TakeOrderPanel/CleanDishesData/CleanButton"));
    const float stopped = ui().ratingBar->fillAmount();
    EXPECT_GT(stopped, 0.0f);
    EXPECT_LT(stopped, 1.0f);
    Run(60.0);
    EXPECT_FLOAT_EQ(ui().ratingBar->fillAmount(), stopped);
    EXPECT_TRUE(game.Find("UI/TakeOrderPanel/CleanDishesData/RatingData")->activeSelf());
}

// A tap on the table beside the utensils leaves them.
TEST_F(ServicePrompts, ATapBesideTheUtensilsChangesNothing) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(TakeAndServeAt(1));
    ASSERT_TRUE(Press("TakeOrderPanel/CleanDishesData/CleanButton"));
    FinishWashing();
    ASSERT_TRUE(Press("CleaningDonePanel/DoneButton"));
    ASSERT_TRUE(Walk({-27.0f, 0.0f, 13.2f}, 1.0f) && Walk({-27.0f, 0.0f, 10.0f}, 1.0f));
    LiftStick();
    // Looking at the utensils, a tap on the table top of the other half of the table.
    const Vec3 eye = game.Find("Player/MainCamera")->transform().position();
    const Vec3 d = game.Find(UtensilPath(1))->transform().position() - eye;
    look().LookAngles({std::atan2(d.x, d.z) * 57.29578f, std::atan2(d.y, std::hypot(d.x, d.z)) * 57.29578f});
    Run(0.1);
    const float money = Data::SoftCurreny();
    const Vec3 beside = Camera::main()->WorldToScreenPoint({-31.0f, 4.96f, 7.15f});
    TapScreen(game.world(), {beside.x, beside.y});
    Run(0.2);
    EXPECT_TRUE(On(UtensilPath(1)));
    EXPECT_FALSE(UiOn("CustomerReviewPanel"));
    EXPECT_FLOAT_EQ(Data::SoftCurreny(), money);
    EXPECT_FALSE(CleanManager::instance()->IsDirtyUtensilsPicked());
}

} // namespace
} // namespace bistro::testing
