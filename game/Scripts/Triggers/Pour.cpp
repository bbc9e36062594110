#include "game/Scripts/Triggers/Pour.h"

#include "engine/core/Log.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Seat.h"
#include "game/Scripts/Triggers/StationView.h"

namespace bistro {
namespace {

// The coffee machine serves drinks 0 to 2; the dispenser the rest.
constexpr int kLastCoffeeDrink = 2;
// Once-only warning slots, past the field table's.
enum Notice : unsigned { kNoticeNoSeat = 40 };

} // namespace

void Pour::Reflect(Reflector<Pour>& r) {
    BISTRO_FIELDS(r, drinkCamera, coffeeCamera, pourParticle, drinkIndicator);
    r.Check([](const Pour& pour, ValidationReport& report) {
        CheckSet(pour, pour.drinkCamera, report, "drinks 3 to 5 cannot be seen");
        CheckSet(pour, pour.coffeeCamera, report, "drinks 0 to 2 cannot be seen");
        CheckSet(pour, pour.pourParticle, report);
        CheckSet(pour, pour.drinkIndicator, report);
    });
}

int Pour::OrderedDrink() const {
    const GameManager* gm = GameManager::instance();
    // The station shows the recipes of the order in preparation, so its drink picks the view: the chair selected
    // last may be another one (the player walked up to another customer), whose drink would point the view away
    // from the ordered cup.
    const Seat* seat =
        gm != nullptr && gm->prepareOrderScript ? gm->prepareOrderScript->currentPreparingOrderSeat.Get() : nullptr;
    if (seat == nullptr) {
        const Chair* chair = gm != nullptr ? gm->aiCurrentSelectedChair.Get() : nullptr;
        seat = chair != nullptr ? chair->currentSeat.Get() : nullptr;
    }
    return seat != nullptr ? seat->CustomerDrink() : -1;
}

void Pour::Entered() {
    PrepareOrder* tracker =
        OrderToMake(&PrepareOrder::IsDrinkReady, "Drink Is Ready", "Take order first then come to Pour");
    if (tracker == nullptr) {
        return;
    }
    const int drink = OrderedDrink();
    if (drink < 0) {
        if (FirstNotice(kNoticeNoSeat)) {
            Log::Warning("Pour '" + gameObject().name() +
                         "': no served seat names the drink; the drink view stays closed");
        }
        return;
    }
    if (drink <= kLastCoffeeDrink) {
        StationView::Switch(*this, coffeeCamera, true);
        StationView::Switch(*this, drinkCamera, false);
    } else {
        StationView::Switch(*this, drinkCamera, true);
        StationView::Switch(*this, coffeeCamera, false);
    }
    StationView::Open(*tracker, /*food*/ false);
}

void Pour::ExitCookingOrder() {
    if (PrepareOrder* tracker = LeaveStation()) {
        StationView::Switch(*this, drinkCamera, false);
        StationView::Switch(*this, coffeeCamera, false);
        StationView::Close(*tracker);
    }
}

} // namespace bistro
