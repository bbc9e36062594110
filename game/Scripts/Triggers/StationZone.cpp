/*
 * Filters trigger events down to the player and hands them to the zone's Entered and Left. Marks
 * are hidden before Entered runs, and OrderToMake and LeaveStation give the order stations a
 * common test for opening and closing their view.
 */
#include "game/Scripts/Triggers/StationZone.h"

#include "engine/data/Present.h"
#include "engine/physics/Collider.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Triggers/StationView.h"
#include "game/Scripts/UIManager.h"

namespace bistro {

void StationZone::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) {
        return;
    }
    StationView::Switch(*this, Marker(), false);
    if (const Ref<OffscreenIndicator>& indicator = Indicator(); Present(*this, indicator)) {
        indicator->SetEnabled(false);
    }
    Entered();
}

void StationZone::OnTriggerStay(Collider& other) {
    if (other.gameObject().CompareTag("Player")) {
        StationView::Switch(*this, Marker(), false);
    }
}

void StationZone::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag("Player")) {
        Left();
    }
}

// An override replaces this, so it must show the marker itself, as LeaveStation does.
void StationZone::Left() { StationView::Switch(*this, Marker(), true); }

PrepareOrder* StationZone::OrderToMake(bool PrepareOrder::*ready, const char* readyText,
                                       const char* noOrderText) const {
    PrepareOrder* tracker = StationView::Tracker(*this);
    // Readiness is tested before HaveOrder, so an item marked ready gives `readyText` even when no
    // order is held. `ready` picks the flag: Cook passes IsFoodReady, Pour IsDrinkReady.
    if (tracker != nullptr && tracker->*ready) {
        StationView::Notify(readyText);
        return nullptr;
    }
    if (tracker == nullptr || !tracker->HaveOrder) {
        StationView::Notify(noOrderText);
        return nullptr;
    }
    return tracker;
}

PrepareOrder* StationZone::LeaveStation() const {
    StationView::Switch(*this, Marker(), true);
    if (UIManager* ui = UIManager::instance()) {
        StationView::Switch(*ui, ui->notificationObject, false);
    }
    PrepareOrder* tracker = StationView::Tracker(*this);
    // The marker and the notification are already handled here, so a null result only tells the
    // caller to leave the view alone.
    return tracker != nullptr && tracker->HaveOrder ? tracker : nullptr;
}

} // namespace bistro
