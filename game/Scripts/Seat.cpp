/*
 * Runs a seat through its service cycle: it draws an order, opens the fitting prompt when the
 * player enters its zone, takes and serves the order, sees the meal and the washing through, and
 * resets for the next customer. The seats share one interface, one selection on the GameManager
 * and one PrepareOrder tracker, whose HaveOrder and seat reference say which order is in service.
 * Taking must come before serving; serving starts the coroutine CustomerGoingAfterEating, which
 * moves on when the chair's IsCleaning and then IsCleaned turn true. ResetTheSeat ends the cycle,
 * and OnFoodWaitRanOut cuts it short.
 */
#include "game/Scripts/Seat.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TextForm.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "engine/physics/Collider.h"
#include "engine/ui/ImageTweens.h"
#include "engine/ui/Text.h"
#include "game/PlayerRig/FirstPersonLook.h"
#include "game/Scripts/AIController.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/CleanManager.h"
#include "game/Scripts/Data.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/ServingTray.h"
#include "game/Scripts/Triggers/Cleaning.h"
#include "game/Scripts/Triggers/Cook.h"
#include "game/Scripts/Triggers/Pour.h"
#include "game/Scripts/UIManager.h"

namespace bistro {
namespace {

constexpr int kDrinkIds = 6; // drinks are menu ids 0..5
constexpr int kMenuIds = 14; // foods are menu ids 6..13
constexpr size_t kOrderLines = 2;
// One display for each food id: 14 - 6 = 8.
constexpr size_t kFoodDisplays = 8;

// Once-only warning slots of a seat, past the slots its field table uses for missing references.
enum Notice : unsigned {
    kNoticeFewLines = 48,
    kNoticeNoHub,
    kNoticeNoInterface,
    kNoticeMenuEntry,
    kNoticeShortLabels,
    kNoticeMissingLabel,
    kNoticeNoCustomer,
    kNoticeNoTracker,
    kNoticeNoSink,
    kNoticeMealIndex,
};

// Switches a reference field of `owner`; a missing one warns once with the field's own name.
void Switch(const Component& owner, const Ref<GameObject>& object, bool on) {
    if (Present(owner, object)) {
        object->SetActive(on);
    }
}

// Switches without a word: for the disable step, which also runs while a scene is taken down.
void SwitchQuietly(const Ref<GameObject>& object, bool on) {
    if (GameObject* o = object.Get()) {
        o->SetActive(on);
    }
}

bool IsPlayer(const Collider& other) { return other.gameObject().CompareTag("Player"); }

// Where OnStartCleaningButton puts the player's body, with the view turned to kFacingTheSink.
const Vec3 kPlayerInitPosition{-26.95f, 4.24f, 14.81f};
const Vec2 kFacingTheSink{0.0f, 0.0f};

// Says nothing about an empty label, since FillOrderSheet gives one warning for a whole row.
void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) {
        t->text = text;
    }
}

void SwitchOn(const Ref<GameObject>& object) {
    if (GameObject* o = object.Get()) {
        o->SetActive(true);
    }
}

} // namespace

void Seat::Order::Reflect(Reflector<Order>& r) { BISTRO_FIELDS(r, orderName, orderPrice, orderQuantity); }

void Seat::Reflect(Reflector<Seat>& r) {
    BISTRO_FIELDS(r, seatID, customerOrder, orderCamera, seatParticle, customerEatingCamera, customerOrderOnTable,
                  customerOrderOnTableDrink, customerOrderOnTableFood, parentChairOfSeat, IsTakedOrder, IsOrderReady,
                  IsWrongOrder, isOrderServed);
    r.Check([](const Seat& seat, ValidationReport& report) {
        if (seat.customerOrder.size() < kOrderLines) {
            report.Error("customerOrder has " + ToText(static_cast<int>(seat.customerOrder.size())) +
                         " lines; it needs at least 2 (a drink line and a food line)");
        }
        // The size must match exactly, because the meal step subtracts it from the food id. With 6
        // entries food id 9 shows display 3; with 7 it would show display 2, another dish.
        if (seat.customerOrderOnTableDrink.size() != static_cast<size_t>(kDrinkIds)) {
            report.Error("customerOrderOnTableDrink has " +
                         ToText(static_cast<int>(seat.customerOrderOnTableDrink.size())) +
                         " entries; it needs 6, one per drink id, since the food displays are indexed past them");
        }
        if (seat.customerOrderOnTableFood.size() < kFoodDisplays) {
            report.Error("customerOrderOnTableFood has " +
                         ToText(static_cast<int>(seat.customerOrderOnTableFood.size())) +
                         " entries; it needs at least 8, one per food id");
        }
        CheckSet(seat, seat.parentChairOfSeat, report);
    });
}

// The order must be drawn before PlaceFixOrder copies the menu entries of the drawn ids. If the
// hub is absent here, GM stays empty and the order lines keep their scene text, though Hub() looks
// again on later calls.
void Seat::Start() {
    GM = Ref<GameManager>(GameManager::instance());
    UI = Ref<UIManager>(UIManager::instance());
    GenerateCustomerOrder();
    PlaceFixOrder();
}

// Draws until both ids differ from the previous order. That order is kept in Data and not in the
// seat, so two seats that draw one after the other differ in drink and in food. With last drink 2,
// the draws 2, 2, 5 give drink 5. The loops can end because both ranges hold more than one id.
void Seat::GenerateCustomerOrder() {
    // Read once before drawing: the ids this seat stores below must not count as the previous order.
    const int lastDrink = Data::LastOrderDrink();
    const int lastFood = Data::LastOrderFood();
    do {
        customerDrink = Random::Range(0, kDrinkIds);
    } while (customerDrink == lastDrink);
    do {
        customerFood = Random::Range(kDrinkIds, kMenuIds);
    } while (customerFood == lastFood);
    Data::LastOrderDrink(customerDrink);
    Data::LastOrderFood(customerFood);
}

// Takes the entry by its position and not by its orderID, so the menu must hold id i at index i.
// `line` must exist in customerOrder, which PlaceFixOrder checks before it calls. On false the
// line is left untouched.
bool Seat::CopyMenuEntry(size_t line, int id) {
    GameManager* gm = GM.Get();
    if (gm == nullptr || id < 0 || static_cast<size_t>(id) >= gm->menu.size()) {
        if (gm != nullptr && FirstNotice(kNoticeMenuEntry)) {
            Log::Warning("Seat '" + gameObject().name() + "': the menu has " +
                         ToText(static_cast<int>(gm->menu.size())) + " entries, none for id " + ToText(id) +
                         "; the order line keeps its scene text");
        }
        return false;
    }
    const GameManager::Menu& entry = gm->menu[static_cast<size_t>(id)];
    Order& order = customerOrder[line];
    order.orderName = entry.item;
    order.orderPrice = entry.itemPrice;
    order.orderQuantity = entry.itemQuantity;
    return true;
}

void Seat::PlaceFixOrder() {
    if (!GM && FirstNotice(kNoticeNoHub)) {
        Log::Warning("Seat '" + gameObject().name() +
                     "': no GameManager in the scene; the order lines keep their scene text");
    }
    if (customerOrder.size() < kOrderLines && FirstNotice(kNoticeFewLines)) {
        Log::Warning("Seat '" + gameObject().name() + "': customerOrder has " +
                     ToText(static_cast<int>(customerOrder.size())) +
                     " lines, fewer than a drink line and a food line; the missing lines are skipped");
    }
    // The order objects are switched on only after a successful copy, so a seat without a menu
    // entry does not announce an item it could not fill in.
    UIManager* ui = UI.Get();
    if (!customerOrder.empty() && CopyMenuEntry(0, customerDrink) && ui != nullptr) {
        SwitchOn(ui->drinkOrderUI);
    }
    if (customerOrder.size() > 1 && CopyMenuEntry(1, customerFood) && ui != nullptr) {
        SwitchOn(ui->foodOrderUI);
    }
    // The bill stays with the seat until its order is taken; lines past the food keep their scene prices and count.
    currentOrderPrice = 0.0f;
    // The sum starts again from zero on each call, because ResetTheSeat runs this step again for
    // the next order and must not add to the last one.
    for (const Order& order : customerOrder) {
        currentOrderPrice += order.orderPrice;
        Log::Info("adding order price");
    }
    Log::Info("Customer Food = " + ToText(customerFood));
}

void Seat::FillOrderSheet() {
    UIManager* ui = UI ? UI.Get() : UIManager::instance();
    if (ui == nullptr) {
        if (FirstNotice(kNoticeNoInterface)) {
            Log::Warning("Seat '" + gameObject().name() + "': no UIManager in the scene; no order sheet to fill");
        }
        return;
    }
    for (size_t i = 0; i < customerOrder.size(); ++i) {
        const Order& order = customerOrder[i];
        SetText(ui->orderID, ToText(seatID) + "-");
        if (i >= ui->orderName.size() || i >= ui->orderPrice.size() || i >= ui->orderQuantity.size() ||
            i >= ui->orderTotalPrice.size()) {
            if (FirstNotice(kNoticeShortLabels)) {
                Log::Warning("Seat '" + gameObject().name() + "': the order sheet has fewer label rows than the " +
                             ToText(static_cast<int>(customerOrder.size())) +
                             " order lines; the lines past them are not shown");
            }
        } else {
            if ((!ui->orderName[i] || !ui->orderPrice[i] || !ui->orderQuantity[i] || !ui->orderTotalPrice[i]) &&
                FirstNotice(kNoticeMissingLabel)) {
                Log::Warning("Seat '" + gameObject().name() + "': an order sheet label of line " +
                             ToText(static_cast<int>(i)) + " is not set; that text is not shown");
            }
            SetText(ui->orderName[i], order.orderName);
            SetText(ui->orderPrice[i], "$" + ToText(order.orderPrice));
            SetText(ui->orderQuantity[i], "x" + ToText(order.orderQuantity));
            SetText(ui->orderTotalPrice[i], "$" + ToText(order.orderPrice * order.orderQuantity));
        }
        // Outside the row check above, so the names of the items to prepare are set even when the
        // sheet is too short for the line.
        if (i == 0) {
            SetText(ui->currentDrinkToPrepare, order.orderName);
        } else if (i == 1) {
            SetText(ui->currentFoodToPrepare, order.orderName);
        }
    }
}

// Falls back to the published instance when the reference taken in Start is empty, as it is for a
// call that comes before Start.
GameManager* Seat::Hub() const { return GM ? GM.Get() : GameManager::instance(); }

UIManager* Seat::Interface() const { return UI ? UI.Get() : UIManager::instance(); }

// Null both without a hub and with an unset script; callers read either as no order in service.
PrepareOrder* Seat::Tracker() const {
    GameManager* gm = Hub();
    return gm != nullptr ? gm->prepareOrderScript.Get() : nullptr;
}

// Looked up through the chair on each call and not kept, since the customer at the chair changes
// from one service to the next.
AIController* Seat::Customer() const {
    const Chair* chair = parentChairOfSeat.Get();
    return chair != nullptr ? chair->aiCharacterClone.Get() : nullptr;
}

// HaveOrder alone is not enough: it is also true while another seat's order is in service.
bool Seat::HoldsOrderInService() const {
    const PrepareOrder* tracker = Tracker();
    return tracker != nullptr && tracker->HaveOrder && tracker->currentPreparingOrderSeat.Get() == this;
}

// A missing customer or animator is passed over, because a prompt may be closed after the customer
// has gone.
void Seat::SetOrdering(bool on) const {
    if (AIController* customer = Customer(); customer != nullptr && customer->aiAnimator) {
        customer->aiAnimator->SetBool("ordering", on);
    }
}

void Seat::EndOrderView() {
    if (Present(*this, orderCamera)) {
        orderCamera->gameObject().SetActive(false);
    }
    SetOrdering(false);
}

void Seat::ResetView() const {
    if (GameManager* gm = Hub(); gm != nullptr && Present(*gm, gm->lookScript)) {
        gm->lookScript->ResetPlayerPosition();
    }
}

// Closes the whole set of seat panels, because the seat keeps no record of which one ChoosePrompt
// opened. It stays quiet because OnDisable calls it, possibly with panels that have already gone.
void Seat::ClosePrompt(UIManager& ui) const {
    for (const Ref<GameObject>* panel : {&ui.orderTakingData, &ui.orderPreparingData, &ui.orderServingData,
                                         &ui.wrongOrderData, &ui.waitForYourTurnData, &ui.userCleaningDishesData,
                                         &ui.collectUtensilData, &ui.cleanDishesData, &ui.takeOrderPanel}) {
        SwitchQuietly(*panel, false);
    }
    SwitchQuietly(ui.movementUI, true);
}

void Seat::OnDisable() {
    if (orderCamera) {
        orderCamera->gameObject().SetActive(false);
    }
    GameManager* gm = GameManager::instance();
    // The panels and the selection are shared, so a seat that is not selected must leave them
    // alone; another seat's prompt may be open.
    if (gm == nullptr || gm->aiCurrentSelectedSeat.Get() != this) {
        return;
    }
    // The customer left (or the table went) under an open prompt: no exit step will come for a zone switched off.
    if (UIManager* ui = UIManager::instance()) {
        ClosePrompt(*ui);
    }
    gm->aiCurrentSelectedSeat = nullptr;
    // The chair stays selected while this seat's order is in service: the customer walks out and
    // the seat goes off before the review is collected, and the review step still needs the chair.
    if (gm->aiCurrentSelectedChair.Get() == parentChairOfSeat.Get() && !HoldsOrderInService()) {
        gm->aiCurrentSelectedChair = nullptr;
    }
}

// Selects the seat before the prompt opens, because the prompt buttons act on the selected seat. A
// missing camera, customer or hub costs its own part and the remaining steps go on; a missing
// interface ends the step, as there is nothing to show.
void Seat::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) {
        return;
    }
    if (Present(*this, orderCamera)) {
        orderCamera->gameObject().SetActive(true);
    }
    Switch(*this, seatParticle, false);
    if (AIController* customer = Customer()) {
        if (orderCamera && Present(*customer, customer->aiLookAtTarget)) {
            orderCamera->lookAt = customer->aiLookAtTarget;
        }
        SetOrdering(true);
    } else if (FirstNotice(kNoticeNoCustomer)) {
        Log::Warning("Seat '" + gameObject().name() +
                     "': no customer sits at the chair; the order camera keeps its aim");
    }
    if (GameManager* gm = Hub()) {
        gm->aiCurrentSelectedSeat = Ref<Seat>(this);
        // Set only when no chair is held, so looking in on another table does not replace the
        // chair being served. With chair A held, entering B's zone selects seat B and keeps chair
        // A.
        if (!gm->aiCurrentSelectedChair) {
            gm->aiCurrentSelectedChair = parentChairOfSeat;
        }
    } else if (FirstNotice(kNoticeNoHub)) {
        Log::Warning("Seat '" + gameObject().name() + "': no GameManager in the scene; the seat is not selected");
    }
    UIManager* ui = Interface();
    if (ui == nullptr) {
        if (FirstNotice(kNoticeNoInterface)) {
            Log::Warning("Seat '" + gameObject().name() + "': no UIManager in the scene; no prompt opens");
        }
        return;
    }
    ui->PlayTheFadeEffectAnim();
    // The controls are hidden while the prompt is up; the steps that close a prompt give them
    // back.
    Switch(*ui, ui->movementUI, false);
    Switch(*ui, ui->takeOrderPanel, true);
    ChoosePrompt(*ui);
}

// Three blocks run in order, and a later one overrules the panels an earlier one set. Take this
// seat's own order, ready in time and not yet served: the first block opens nothing, the second
// shows the preparing card, and the third swaps that card for the sheet with the serve button.
// Moving a block would change which card wins.
void Seat::ChoosePrompt(UIManager& ui) {
    // Without a tracker no order can be in service, and without the sink nothing can have left utensils out: the
    // values of a scene that has just started.
    const PrepareOrder* tracker = Tracker();
    if (tracker == nullptr && FirstNotice(kNoticeNoTracker)) {
        Log::Warning("Seat '" + gameObject().name() +
                     "': no order tracker on the GameManager; no order counts as in service");
    }
    const CleanManager* sink = CleanManager::instance();
    if (sink == nullptr && FirstNotice(kNoticeNoSink)) {
        Log::Warning("Seat '" + gameObject().name() +
                     "': no CleanManager in the scene; the utensils count as collected");
    }
    const AIController* customer = Customer();
    const Chair* chair = parentChairOfSeat.Get();
    const bool inService = tracker != nullptr && tracker->HaveOrder;
    const bool picked = sink == nullptr || sink->IsDirtyUtensilsPicked();
    const bool timedOut = customer != nullptr && customer->IsCustomerWaitingTimeIsOver;
    const bool clearing = chair != nullptr && chair->IsCleaning;

    // What the order in service and the utensils call for.
    if (inService && picked && !IsTakedOrder) {
        Switch(ui, ui.waitForYourTurnData, true);
    } else if (inService && !picked) {
        Switch(ui, ui.movementUI, false);
        Switch(ui, ui.collectUtensilData, true);
        Log::Info("not picked = " + ToText(picked));
    } else if (!inService && picked) {
        // Filled only with no order in service: the sheet also holds the names of the items to
        // prepare, and filling it earlier would put this seat's items over those of the running
        // order.
        FillOrderSheet();
        Switch(ui, ui.waitForYourTurnData, false);
        Log::Info("picked");
    } else {
        Log::Info("seat Coming in else");
    }

    // The seat's own order.
    auto sheet = [&](bool preparing, bool taking, bool takeButton, bool serveButton) {
        Switch(ui, ui.orderPreparingData, preparing);
        Switch(ui, ui.orderTakingData, taking);
        Switch(ui, ui.takeOrderButton, takeButton);
        Switch(ui, ui.serveOrderButton, serveButton);
    };
    if (IsTakedOrder) {
        sheet(true, false, false, false);
    } else if (!inService && picked) {
        sheet(false, true, true, false);
    }

    // A ready or a served order.
    if (IsWrongOrder && IsOrderReady) {
        Switch(ui, ui.orderPreparingData, false);
        Switch(ui, ui.wrongOrderData, true);
    } else if (!IsWrongOrder && IsOrderReady && !timedOut && !isOrderServed) {
        sheet(false, true, false, true);
        Switch(ui, ui.wrongOrderData, false);
    } else if (!timedOut && isOrderServed && clearing) {
        sheet(false, false, false, false);
        Switch(ui, ui.wrongOrderData, false);
        Switch(ui, ui.userCleaningDishesData, true);
    }
}

// ResetTheSeat switches the particle on wherever the player stands; this puts it off again while
// the player is in the zone.
void Seat::OnTriggerStay(Collider& other) {
    if (IsPlayer(other)) {
        Switch(*this, seatParticle, false);
    }
}

void Seat::OnTriggerExit(Collider& other) {
    if (!IsPlayer(other)) {
        return;
    }
    Switch(*this, seatParticle, true);
    // Only this seat's own selection: a teleport can enter another zone in the same physics step.
    if (GameManager* gm = Hub(); gm != nullptr && gm->aiCurrentSelectedSeat.Get() == this) {
        // The seat alone is let go. The chair stays selected, since the player has to leave the
        // zone to prepare the order.
        gm->aiCurrentSelectedSeat = nullptr;
    }
}

// Returns true only if the order was taken. The conditions are tested before anything changes, so
// a refusal leaves the seat, the customer, the interface and the tracker as they were.
bool Seat::OnTakingOrder() {
    PrepareOrder* tracker = Tracker();
    const CleanManager* sink = CleanManager::instance();
    AIController* customer = Customer();
    // A second tap, or a tap on a prompt left from another moment, must not take a second order.
    if ((tracker != nullptr && tracker->HaveOrder) || (sink != nullptr && !sink->IsDirtyUtensilsPicked()) ||
        IsTakedOrder || customer == nullptr || !gameObject().activeInHierarchy() ||
        customer->IsCustomerWaitingTimeIsOver) {
        return false;
    }
    UIManager* ui = Interface();
    if (ui != nullptr) {
        ui->PlayTheFadeEffectAnim();
    }
    IsTakedOrder = true;
    EndOrderView();
    // Tells the customer that the order has been taken; the seat's own IsTakedOrder does not reach
    // it.
    customer->IsOrderTakenByUser = true;
    if (ui != nullptr) {
        Switch(*ui, ui->displayCurrentTakedOrder, true);
        Switch(*ui, ui->movementUI, true);
        Switch(*ui, ui->takeOrderPanel, false);
        Switch(*ui, ui->orderTakingData, false);
        // The total is the bill of the order in service, so the payout and the review show this order alone.
        ui->currentTotalOrderPrice = currentOrderPrice;
    }
    if (GameManager* gm = Hub()) {
        ResetView();
        if (Present(*gm, gm->prepareOrderScript, "the order is not tracked")) {
            // With these two set, HoldsOrderInService is true for this seat, other seats refuse to
            // take an order, and PrepareOrder::Update begins to look up the recipes.
            gm->prepareOrderScript->currentPreparingOrderSeat = Ref<Seat>(this);
            gm->prepareOrderScript->HaveOrder = true;
        }
        if (Present(*gm, gm->servingTrayScript)) {
            gm->servingTrayScript->SetTheServingTrayItem(customerDrink, customerFood);
        }
    }
    return true;
}

// Closes the card and nothing more: the order stays in preparation, with IsTakedOrder and the
// tracker untouched.
void Seat::OnPreparingOkay() {
    if (UIManager* ui = Interface()) {
        ui->PlayTheFadeEffectAnim();
        Switch(*ui, ui->takeOrderPanel, false);
        Switch(*ui, ui->orderPreparingData, false);
        Switch(*ui, ui->movementUI, true);
    }
    EndOrderView();
    ResetView();
}

// Returns true only if the meal was started. Payment does not happen here but in the coroutine,
// once the clearing begins.
bool Seat::OnServingOrder() {
    // Only the order in service, ready and not yet served: a second tap must not serve (and pay) twice.
    if (!HoldsOrderInService() || !IsOrderReady || isOrderServed) {
        return false;
    }
    if (UIManager* ui = Interface()) {
        ui->PlayTheFadeEffectAnim();
        // The controls stay hidden, because the eating camera and the clean-dishes card take over
        // next; OnStartCleaningButton brings them back.
        Switch(*ui, ui->movementUI, false);
        Switch(*ui, ui->takeOrderPanel, false);
        Switch(*ui, ui->orderServingData, false);
        // The serve card goes, so the clean-dishes card that opens next is the only one in the frame.
        Switch(*ui, ui->orderTakingData, false);
        Switch(*ui, ui->serveOrderButton, false);
    }
    if (Present(*this, orderCamera)) {
        orderCamera->gameObject().SetActive(false);
    }
    ResetView();
    if (PrepareOrder* tracker = Tracker(); tracker != nullptr && Present(*tracker, tracker->servingFoodData)) {
        tracker->servingFoodData->SetActive(false);
    }
    // Set before the coroutine starts, so the guard above and the one in OnFoodWaitRanOut already
    // hold while its first steps run.
    isOrderServed = true;
    StartCoroutine(CustomerGoingAfterEating());
    return true;
}

void Seat::OnServingWrongOrderOkay() {
    if (UIManager* ui = Interface()) {
        ui->PlayTheFadeEffectAnim();
        Switch(*ui, ui->takeOrderPanel, false);
        Switch(*ui, ui->wrongOrderData, false);
        Switch(*ui, ui->movementUI, true);
    }
    EndOrderView();
    ResetView();
}

void Seat::OnWaitForTurnOkay() {
    if (UIManager* ui = Interface()) {
        ui->PlayTheFadeEffectAnim();
        Switch(*ui, ui->takeOrderPanel, false);
        Switch(*ui, ui->waitForYourTurnData, false);
        Switch(*ui, ui->movementUI, true);
    }
    EndOrderView();
    ResetView();
}

// Accepts one start per served order: it needs isOrderServed, and refuses once IsCleaning is set.
// A second tap therefore neither moves the player again nor reopens the sink.
bool Seat::OnStartCleaningButton() {
    Chair* chair = parentChairOfSeat.Get();
    if (!isOrderServed || chair == nullptr || chair->IsCleaning) {
        return false;
    }
    if (UIManager* ui = Interface()) {
        ui->PlayTheFadeEffectAnim();
        Switch(*ui, ui->cleanDishesData, false);
        Switch(*ui, ui->takeOrderPanel, false);
        Switch(*ui, ui->movementUI, true);
        Switch(*ui, ui->reticle, true);
        Switch(*ui, ui->displayCurrentTakedOrder, false);
    }
    if (Present(*this, orderCamera)) {
        orderCamera->gameObject().SetActive(false);
    }
    Switch(*this, customerEatingCamera, false);
    GameManager* gm = Hub();
    if (gm != nullptr && Present(*gm, gm->cleaningTrigger)) {
        gm->cleaningTrigger->gameObject().SetActive(true);
    }
    ResetView();
    // Stops the rating bar's drain. Left running, it would reach zero during the washing and swap
    // in the dropped rating.
    ratingBarTween.Kill();
    // Ends the first wait in CustomerGoingAfterEating, which then pays the bill.
    chair->IsCleaning = true;
    if (gm != nullptr) {
        // Comes after ResetView, so the turn towards the sink is the last change made to the view.
        if (Present(*gm, gm->lookScript)) {
            gm->lookScript->LookAngles(kFacingTheSink);
        }
        if (Present(*gm, gm->playerLocation)) {
            gm->playerLocation->SetPosition(kPlayerInitPosition);
        }
    }
    return true;
}

// IsCleaning is not touched: it is already true when ChoosePrompt shows this card, and the bill is
// being or has been paid. The step just opens the sink zone again.
void Seat::OnUserCleaningOkay() {
    if (UIManager* ui = Interface()) {
        ui->PlayTheFadeEffectAnim();
        Switch(*ui, ui->userCleaningDishesData, false);
        Switch(*ui, ui->takeOrderPanel, false);
        Switch(*ui, ui->movementUI, true);
        Switch(*ui, ui->reticle, true);
    }
    if (Present(*this, orderCamera)) {
        orderCamera->gameObject().SetActive(false);
    }
    if (GameManager* gm = Hub(); gm != nullptr && Present(*gm, gm->cleaningTrigger)) {
        gm->cleaningTrigger->gameObject().SetActive(true);
    }
    ResetView();
}

void Seat::OnUserCollectUtensilOkay() {
    if (UIManager* ui = Interface()) {
        Switch(*ui, ui->collectUtensilData, false);
        Switch(*ui, ui->takeOrderPanel, false);
        Switch(*ui, ui->movementUI, true);
    }
    if (Present(*this, orderCamera)) {
        orderCamera->gameObject().SetActive(false);
    }
}

// Shows the meal and starts the rating, waits for the clearing to begin, pays, waits for the
// dishes to be washed, then sends the customer out and leaves the utensils on the table. Started
// by OnServingOrder once per order.
Routine Seat::CustomerGoingAfterEating() {
    // A copy of the reference, because the waits below last many frames and the chair may be gone
    // by the time one of them ends.
    const Ref<Chair> chair = parentChairOfSeat;
    if (!Present(*this, parentChairOfSeat, "the meal cannot end")) {
        co_return;
    }
    // These two plain pointers are used only up to the first wait; after it the interface is
    // looked up again, since it may have gone in between.
    UIManager* ui = Interface();
    GameManager* gm = Hub();
    if (AIController* customer = Customer()) {
        // Served: the food wait is over, so the customer stays until the dishes are washed.
        customer->waitingFoodTween.Kill();
        Switch(*customer, customer->foodWaitingData, false);
    }
    Switch(*this, customerEatingCamera, true);
    Switch(*this, customerOrderOnTable, true);
    const size_t drinkSlot = static_cast<size_t>(customerDrink);
    // Food ids follow the drink ids, so with 6 drink displays id 6 gives slot 0 and id 13 slot 7.
    // The value is signed so that a drink list that is too long gives a negative slot, such as 6 -
    // 7 = -1, which the checks below catch, and not a huge index.
    const int foodSlot = customerFood - static_cast<int>(customerOrderOnTableDrink.size());
    if ((foodSlot < 0 || static_cast<size_t>(foodSlot) >= customerOrderOnTableFood.size() ||
         drinkSlot >= customerOrderOnTableDrink.size()) &&
        FirstNotice(kNoticeMealIndex)) {
        Log::Warning("Seat '" + gameObject().name() + "': the table has no meal object for drink " +
                     ToText(customerDrink) + " or food " + ToText(customerFood) + "; it is not shown");
    }
    if (drinkSlot < customerOrderOnTableDrink.size() && PresentAt(*this, customerOrderOnTableDrink, drinkSlot)) {
        customerOrderOnTableDrink[drinkSlot]->SetActive(true);
    }
    if (foodSlot >= 0 && static_cast<size_t>(foodSlot) < customerOrderOnTableFood.size() &&
        PresentAt(*this, customerOrderOnTableFood, static_cast<size_t>(foodSlot))) {
        customerOrderOnTableFood[static_cast<size_t>(foodSlot)]->SetActive(true);
    }
    if (ui != nullptr) {
        Switch(*ui, ui->takeOrderPanel, true);
        Switch(*ui, ui->cleanDishesData, true);
        // Every served customer's rating starts where the scene's did.
        Switch(*ui, ui->ratingData, true);
        Switch(*ui, ui->droppedRatingData, false);
        if (Present(*ui, ui->ratingBar)) {
            // Filled up first, because the previous customer's drain left the bar wherever it
            // stopped.
            ui->ratingBar->SetFillAmount(ui->ratingBarStartFill);
            // The completion may come after the seat has been destroyed; through the reference it
            // then does nothing.
            const Ref<Seat> self(this);
            ratingBarTween = ImageTweens::FillAmount(this, *ui->ratingBar, 0.0f, customerWaitTimeAfterServingOrder)
                                 .OnComplete([self] {
                                     if (self) {
                                         self.Get()->AfterRatingValueDropped();
                                     }
                                 });
        }
    }
    // Both stations stay shut during the meal and the washing; ResetTheSeat opens them for the
    // next order.
    if (gm != nullptr) {
        Switch(*gm, gm->cookTrigger, false);
        Switch(*gm, gm->drinkTrigger, false);
    }
    // A chair that has gone also ends the wait, so the coroutine cannot hang; the check after it
    // tells the two cases apart.
    co_await Until{[chair] { return !chair || chair->IsCleaning; }};
    if (!chair) {
        co_return;
    }

    Log::Info("After Cleaning true");
    if (UIManager* payer = Interface()) {
        // Pays the total that OnTakingOrder stored, so this has to run before ResetTheSeat sets
        // that total to zero. A balance of 100 and a bill of 11 give 111. Without an interface
        // there is no total and nothing is paid.
        Data::SoftCurreny(Data::SoftCurreny() + payer->currentTotalOrderPrice);
    }
    Log::Info("addint total order price");
    // The second wait keeps the customer seated until the washing is done; the money is already
    // paid by then.
    co_await Until{[chair] { return !chair || chair->IsCleaned; }};
    if (!chair) {
        co_return;
    }

    if (AIController* customer = Customer()) {
        customer->waitingFoodTween.Kill();
        // The customer walks out and switches this seat off; the rest of this step still runs.
        customer->OnCustomerOrderCome();
        SetOrdering(false);
    } else {
        if (FirstNotice(kNoticeNoCustomer)) {
            Log::Warning("Seat '" + gameObject().name() +
                         "': no customer sits at the chair; the seat closes by itself");
        }
        // With no customer to walk out, nothing else would switch the seat off at this point.
        gameObject().SetActive(false);
    }
    Switch(*this, customerOrderOnTable, false);
    Switch(*chair, chair->dirtyUtensil, true);
    if (CleanManager* sink = CleanManager::instance()) {
        // From here OnTakingOrder refuses at every seat that asks this sink, until the utensils
        // count as picked up.
        sink->IsDirtyUtensilsPicked(false);
    } else if (FirstNotice(kNoticeNoSink)) {
        Log::Warning("Seat '" + gameObject().name() +
                     "': no CleanManager in the scene; the utensils count as collected");
    }
}

// Reached when the bar drains fully, which means that the player did not start clearing within
// customerWaitTimeAfterServingOrder.
void Seat::AfterRatingValueDropped() {
    if (UIManager* ui = Interface()) {
        Switch(*ui, ui->ratingData, false);
        Switch(*ui, ui->droppedRatingData, true);
    }
}

// Clears the shared tracker, bill and ready ticks without asking whose order they belong to. It
// must therefore be called only for the seat whose service has ended; for another seat it would
// drop the order in service.
void Seat::ResetTheSeat() {
    IsTakedOrder = false;
    IsOrderReady = false;
    IsWrongOrder = false;
    isOrderServed = false;
    // The next order is drawn at once, while this service is being put away, so the seat has its
    // lines and price ready when it is switched on again.
    GenerateCustomerOrder();
    PlaceFixOrder();
    // The tracker is released further down, so an OnDisable set off here still sees the order as
    // held and keeps the chair selected.
    gameObject().SetActive(false);
    Switch(*this, seatParticle, true);
    Switch(*this, customerEatingCamera, false);
    Switch(*this, customerOrderOnTable, false);
    if (UIManager* ui = Interface()) {
        if (Present(*ui, ui->drinkReadyToggle)) {
            ui->drinkReadyToggle->SetIsOn(false);
        }
        if (Present(*ui, ui->foodReadyToggle)) {
            ui->foodReadyToggle->SetIsOn(false);
        }
        if (Present(*ui, ui->mainCustomerWaitingBar)) {
            ui->mainCustomerWaitingBar->SetFillAmount(0.0f);
        }
        Switch(*ui, ui->displayCurrentTakedOrder, false);
        Switch(*ui, ui->reticle, true);
        Switch(*ui, ui->movementUI, true);
        // The next order starts a bill of its own, and the service may be paused again.
        ui->currentTotalOrderPrice = 0.0f;
        Switch(*ui, ui->pauseButton, true);
    }
    ResetView();
    if (PrepareOrder* tracker = Tracker()) {
        // Frees the service for all seats, since ChoosePrompt and OnTakingOrder test HaveOrder.
        // The ready flags go with it, or the next order would begin with items already marked as
        // prepared.
        tracker->currentPreparingOrderSeat = nullptr;
        tracker->HaveOrder = false;
        tracker->IsDrinkReady = false;
        tracker->IsFoodReady = false;
        // Taken again from the next order, so the HUD bar follows the next customer and not this one walking out.
        tracker->currentPreparingOrderAICustomer = nullptr;
        tracker->currentDrink = nullptr;
        tracker->currentFood = nullptr;
    }
    if (GameManager* gm = Hub()) {
        Switch(*gm, gm->cookTrigger, true);
        Switch(*gm, gm->drinkTrigger, true);
        Switch(*gm, gm->cleanTrigger, false);
    }
    // Switches off the whole list, because the ids were drawn anew above and no longer name the
    // meal on the table. After serving drink 2 and drawing 5, hiding display 5 alone would leave
    // display 2 standing.
    for (const Ref<GameObject>& meal : customerOrderOnTableDrink) {
        SwitchQuietly(meal, false);
    }
    for (const Ref<GameObject>& meal : customerOrderOnTableFood) {
        SwitchQuietly(meal, false);
    }
}

// Exits a station only if one of its own cameras is on, so a player who is not working there is
// not put through the exit step. Without a hub or a zone object there is nothing to close.
void Seat::CloseStationViews() const {
    const GameManager* gm = Hub();
    if (gm == nullptr) {
        return;
    }
    auto open = [](const Ref<GameObject>& camera) { return camera && camera->activeSelf(); };
    if (Cook* cook = gm->cookTrigger ? gm->cookTrigger->GetComponent<Cook>() : nullptr;
        cook != nullptr && open(cook->cookingCamera)) {
        cook->ExitCookingOrder();
    }
    if (Pour* pour = gm->drinkTrigger ? gm->drinkTrigger->GetComponent<Pour>() : nullptr;
        pour != nullptr && (open(pour->drinkCamera) || open(pour->coffeeCamera))) {
        pour->ExitCookingOrder();
    }
}

// Acts only for this seat's own unserved order. Another seat's wait running out must not disturb
// the order in service, and once the food is served the wait no longer counts. Nothing is paid on
// this path: ResetTheSeat sets the bill to zero.
void Seat::OnFoodWaitRanOut() {
    if (!HoldsOrderInService() || isOrderServed) {
        return;
    }
    // The customer has switched this seat off, which closed its prompt if it was open.
    if (PrepareOrder* tracker = Tracker(); tracker != nullptr && tracker->servingFoodData) {
        tracker->servingFoodData->SetActive(false);
    }
    // A station view of this order closes while the order is still held: once released, neither station would
    // close it, and the player would walk on under the station's camera with its work panel and recipes up.
    CloseStationViews();
    ResetTheSeat();
    Chair* chair = parentChairOfSeat.Get();
    if (chair == nullptr) {
        return;
    }
    // Both flags must be false for the next service at this chair. A leftover IsCleaning would
    // make OnStartCleaningButton refuse and would end the first wait of the meal step at once,
    // paying before any clearing.
    chair->IsCleaning = false;
    chair->IsCleaned = false;
    // Let go, so no later review brings this chair a customer: it stays empty as after an order-wait timeout.
    if (GameManager* gm = Hub(); gm != nullptr && gm->aiCurrentSelectedChair.Get() == chair) {
        gm->aiCurrentSelectedChair = nullptr;
    }
}

} // namespace bistro
