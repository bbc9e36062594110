/*
 * Holds the interface and tracker steps the stations share, as static functions without state of
 * their own. Open and Close mirror each other on the movement controls, the work panel and the
 * order's recipe objects, while the caller switches its own camera. The interface is looked up on
 * each call and may be absent; the tracker's objects are switched even then.
 */
#include "game/Scripts/Triggers/StationView.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/data/Present.h"
#include "engine/ui/Text.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/UIManager.h"

namespace bistro {
namespace {

// Once-only warning slot of a zone, past its field table's.
constexpr unsigned kNoticeNoTracker = 41;

// Labels are Text references, so the object that carries the text is switched, not the component.
void SwitchLabel(const UIManager& ui, const Ref<Text>& label, bool on) {
    if (Present(ui, label)) {
        label->gameObject().SetActive(on);
    }
}

} // namespace

void StationView::Switch(const Component& owner, const Ref<GameObject>& object, bool on) {
    if (Present(owner, object)) {
        object->SetActive(on);
    }
}

PrepareOrder* StationView::Tracker(const Component& zone) {
    GameManager* gm = GameManager::instance();
    PrepareOrder* tracker = gm != nullptr ? gm->prepareOrderScript.Get() : nullptr;
    // FirstNotice is asked only when the tracker is missing, so a successful lookup does not use
    // up the zone's one warning.
    if (tracker == nullptr && zone.FirstNotice(kNoticeNoTracker)) {
        Log::Warning(zone.Type().name + " '" + zone.gameObject().name() +
                     "': no order tracker in the scene; the station acts as if no order were taken");
    }
    return tracker;
}

void StationView::Notify(std::string_view text) {
    // Logged before the interface lookup, so the message is recorded even in a scene without an
    // interface.
    Log::Info(text);
    UIManager* ui = UIManager::instance();
    if (ui == nullptr) {
        return;
    }
    Switch(*ui, ui->notificationObject, true);
    if (Present(*ui, ui->notificationText)) {
        ui->notificationText->text = std::string(text);
    }
}

void StationView::Fade() {
    if (UIManager* ui = UIManager::instance()) {
        ui->PlayTheFadeEffectAnim();
    }
}

void StationView::Open(PrepareOrder& tracker, bool food) {
    UIManager* ui = UIManager::instance();
    if (ui != nullptr) {
        ui->PlayTheFadeEffectAnim();
        Switch(*ui, ui->movementUI, false);
        Switch(*ui, ui->cookingPanel, true);
    }
    tracker.OntheCurrentOrderItems();
    if (ui != nullptr) {
        // One label goes on and the other off, so a label left from the other station does not
        // stay up. With `food` true the food label shows and the drink label hides.
        SwitchLabel(*ui, food ? ui->currentFoodStepDetail : ui->currentDrinkStepDetail, true);
        SwitchLabel(*ui, food ? ui->currentDrinkStepDetail : ui->currentFoodStepDetail, false);
    }
}

void StationView::Close(PrepareOrder& tracker) {
    if (UIManager* ui = UIManager::instance()) {
        // The drink tool hides the whole HUD while the glass fills; whatever closes the view must bring it back,
        // or the player is left without controls.
        Switch(*ui, ui->gameplayPanel, true);
        Switch(*ui, ui->movementUI, true);
        Switch(*ui, ui->cookingPanel, false);
    }
    tracker.OffTheCurrentOrderItems();
}

} // namespace bistro
