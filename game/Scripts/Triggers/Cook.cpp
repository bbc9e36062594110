/*
 * Links the cooking zone to the shared station steps: OrderToMake decides on entry whether the
 * view may open, and LeaveStation on exit whether there is one to close.
 */
#include "game/Scripts/Triggers/Cook.h"

#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Triggers/StationView.h"

namespace bistro {

void Cook::Reflect(Reflector<Cook>& r) {
    BISTRO_FIELDS(r, cookingCamera, cookParticle, cookIndicator);
    r.Check([](const Cook& cook, ValidationReport& report) {
        CheckSet(cook, cook.cookingCamera, report, "the cooking view cannot open");
        CheckSet(cook, cook.cookParticle, report);
        CheckSet(cook, cook.cookIndicator, report);
    });
}

void Cook::Entered() {
    if (PrepareOrder* tracker =
            OrderToMake(&PrepareOrder::IsFoodReady, "Food Is Ready", "Take order first then come to cook")) {
        // The camera goes on before Open and off before Close, the order StationView expects from
        // its callers.
        StationView::Switch(*this, cookingCamera, true);
        StationView::Open(*tracker, /*food*/ true);
    }
}

void Cook::ExitCookingOrder() {
    if (PrepareOrder* tracker = LeaveStation()) {
        StationView::Switch(*this, cookingCamera, false);
        StationView::Close(*tracker);
    }
}

} // namespace bistro
