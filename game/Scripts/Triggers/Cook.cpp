#include "game/Scripts/Triggers/Cook.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Triggers/StationView.h"
#include "game/Scripts/UIManager.h"

namespace bistro {

void Cook::Reflect(Reflector<Cook>& r) {
    BISTRO_FIELDS(r, cookingCamera, cookParticle, cookIndicator);
    r.Check([](const Cook& cook, ValidationReport& report) {
        CheckSet(cook, cook.cookingCamera, report, "the cooking view cannot open");
        CheckSet(cook, cook.cookParticle, report);
        CheckSet(cook, cook.cookIndicator, report);
    });
}

void Cook::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) {
        return;
    }
    StationView::Switch(*this, cookParticle, false);
    if (Present(*this, cookIndicator)) {
        cookIndicator->SetEnabled(false);
    }
    PrepareOrder* tracker = StationView::Tracker(*this);
    if (tracker != nullptr && tracker->IsFoodReady) {
        StationView::Notify("Food Is Ready");
        return;
    }
    if (tracker == nullptr || !tracker->HaveOrder) {
        StationView::Notify("Take order first then come to cook");
        return;
    }
    StationView::Switch(*this, cookingCamera, true);
    StationView::Open(*tracker, /*food*/ true);
}

void Cook::OnTriggerStay(Collider& other) {
    if (other.gameObject().CompareTag("Player")) {
        StationView::Switch(*this, cookParticle, false);
    }
}

void Cook::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag("Player")) {
        ExitCookingOrder();
    }
}

void Cook::ExitCookingOrder() {
    StationView::Switch(*this, cookParticle, true);
    UIManager* ui = UIManager::instance();
    if (ui != nullptr) {
        StationView::Switch(*ui, ui->notificationObject, false);
    }
    PrepareOrder* tracker = StationView::Tracker(*this);
    if (tracker == nullptr || !tracker->HaveOrder) {
        return;
    }
    StationView::Switch(*this, cookingCamera, false);
    StationView::Close(*tracker);
}

} // namespace bistro
