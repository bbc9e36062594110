#include "game/Scripts/Seat.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TextForm.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "engine/ui/Text.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/Data.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/UIManager.h"

namespace bistro {
namespace {

constexpr int kDrinkIds = 6; // drinks are menu ids 0..5
constexpr int kMenuIds = 14; // foods are menu ids 6..13
constexpr size_t kOrderLines = 2;
constexpr size_t kFoodDisplays = 8;

// Once-only warning slots of a seat, past the slots its field table uses for missing references.
enum Notice : unsigned {
    kNoticeFewLines = 48,
    kNoticeNoHub,
    kNoticeNoInterface,
    kNoticeMenuEntry,
    kNoticeShortLabels,
    kNoticeMissingLabel,
};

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

void Seat::Start() {
    GM = Ref<GameManager>(GameManager::instance());
    UI = Ref<UIManager>(UIManager::instance());
    GenerateCustomerOrder();
    PlaceFixOrder();
}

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
    UIManager* ui = UI.Get();
    if (!customerOrder.empty() && CopyMenuEntry(0, customerDrink) && ui != nullptr) {
        SwitchOn(ui->drinkOrderUI);
    }
    if (customerOrder.size() > 1 && CopyMenuEntry(1, customerFood) && ui != nullptr) {
        SwitchOn(ui->foodOrderUI);
    }
    // The bill stays with the seat until its order is taken; lines past the food keep their scene prices and count.
    currentOrderPrice = 0.0f;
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
        if (i == 0) {
            SetText(ui->currentDrinkToPrepare, order.orderName);
        } else if (i == 1) {
            SetText(ui->currentFoodToPrepare, order.orderName);
        }
    }
}

} // namespace bistro
