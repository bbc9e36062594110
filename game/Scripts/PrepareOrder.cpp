/*
 * Follows the one order in preparation from the moment a seat hands it over. Update fills in what
 * the order needs, its two recipe objects and its customer, from the seat, the menu and the chair.
 * OnDrinkPrepared and OnFoodPrepared both end in ItemPrepared, which records the finished item,
 * ticks it on the interface and decides whether the seat's order may be served. The seat sets and
 * releases the order, so the steps here do nothing lasting while no seat is held.
 */
#include "game/Scripts/PrepareOrder.h"

#include "engine/core/Log.h"
#include "engine/data/Present.h"
#include "engine/ui/Toggle.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/Seat.h"
#include "game/Scripts/UIManager.h"

namespace bistro {
namespace {

// Once-only warning slots, past the slots the field table uses for missing references.
enum Notice : unsigned { kNoticeNoHub = 48, kNoticeNoOrder, kNoticeNoInterface };

// Silent on an empty reference, so a menu entry without a station object is passed over.
void Switch(const Ref<GameObject>& object, bool on) {
    if (GameObject* o = object.Get()) {
        o->SetActive(on);
    }
}

} // namespace

void PrepareOrder::Reflect(Reflector<PrepareOrder>& r) {
    BISTRO_FIELDS(r, HaveOrder, IsDrinkReady, IsFoodReady, Drinks, Foods, servingFoodData);
}

void PrepareOrder::Update() {
    const Seat* seat = currentPreparingOrderSeat.Get();
    if (!HaveOrder || seat == nullptr) {
        return;
    }
    // The menu is searched only while both recipes are empty, not on each frame of the order.
    // Seat::ResetTheSeat empties both, which is what lets the next order be looked up.
    if (!currentFood && !currentDrink) {
        if (const GameManager* gm = GameManager::instance()) {
            // Every entry is looked at, so of several entries with one id the last wins.
            for (const GameManager::Menu& entry : gm->menu) {
                if (entry.orderID == seat->CustomerFood()) {
                    currentFood = entry.orderData;
                }
                if (entry.orderID == seat->CustomerDrink()) {
                    currentDrink = entry.orderData;
                }
            }
        } else if (FirstNotice(kNoticeNoHub)) {
            Log::Warning("PrepareOrder '" + gameObject().name() +
                         "': no GameManager in the scene; no menu to find the order's recipes in");
        }
    }
    // Filled only while empty, because the chair may have no customer yet on the frame the order
    // starts; later frames try again.
    if (!currentPreparingOrderAICustomer) {
        if (const Chair* chair = seat->parentChairOfSeat.Get()) {
            currentPreparingOrderAICustomer = chair->aiCharacterClone;
        }
    }
}

void PrepareOrder::SwitchCurrentOrderItems(bool on) {
    const Seat* seat = currentPreparingOrderSeat.Get();
    const GameManager* gm = GameManager::instance();
    if (seat == nullptr || gm == nullptr) {
        return;
    }
    // Both items' objects, whichever station asks: the stations' cameras keep the other item out of view.
    for (const GameManager::Menu& entry : gm->menu) {
        if (entry.orderID == seat->CustomerFood()) {
            Switch(entry.orderData, on);
        }
        if (entry.orderID == seat->CustomerDrink()) {
            Switch(entry.orderData, on);
        }
    }
}

void PrepareOrder::OntheCurrentOrderItems() { SwitchCurrentOrderItems(true); }

void PrepareOrder::OffTheCurrentOrderItems() { SwitchCurrentOrderItems(false); }

void PrepareOrder::OnDrinkPrepared() { ItemPrepared(true); }

void PrepareOrder::OnFoodPrepared() { ItemPrepared(false); }

// Both finishes share these steps; `drink` picks the flag and the tick. Finishing the same item
// twice just sets the same flag again.
void PrepareOrder::ItemPrepared(bool drink) {
    Seat* seat = currentPreparingOrderSeat.Get();
    if (seat == nullptr) {
        // The ready flags belong to an order in preparation; a finish without one would mark the next order done.
        if (FirstNotice(kNoticeNoOrder)) {
            Log::Warning("PrepareOrder '" + gameObject().name() +
                         "': an item was prepared with no order in preparation; it is ignored");
        }
        return;
    }
    (drink ? IsDrinkReady : IsFoodReady) = true;
    UIManager* ui = UIManager::instance();
    if (ui == nullptr && FirstNotice(kNoticeNoInterface)) {
        Log::Warning("PrepareOrder '" + gameObject().name() +
                     "': no UIManager in the scene; the ready ticks are not shown");
    }
    if (ui != nullptr) {
        const Ref<Toggle>& tick = drink ? ui->drinkReadyToggle : ui->foodReadyToggle;
        if (Present(*ui, tick)) {
            tick->SetIsOn(true);
        }
    }
    if (CheckIsDrinkAndFoodReady()) {
        // Seat::OnServingOrder refuses while this is false. The reticle hidden below comes back
        // when the table clearing starts or the seat is reset.
        seat->IsOrderReady = true;
        if (Present(*this, servingFoodData)) {
            servingFoodData->SetActive(true);
        }
        if (ui != nullptr && Present(*ui, ui->reticle)) {
            ui->reticle->SetActive(false);
        }
    } else {
        seat->IsOrderReady = false;
    }
}

} // namespace bistro
