/*
 * Opens the sink view when the player walks in while the served chair's table is being cleared.
 * StationZone hides the zone's marks and then calls Entered, which finds the chair through
 * GameManager. Left is not overridden, so walking out only shows the marker again.
 */
#include "game/Scripts/Triggers/Cleaning.h"

#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/CleanManager.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/Triggers/StationView.h"
#include "game/Scripts/UIManager.h"

namespace bistro {
namespace {

// Without a CleanManager in the scene this does nothing and gives no warning.
void BringUpTheDishesToWash() {
    if (CleanManager* manager = CleanManager::instance()) {
        manager->OnTheDishesToWash();
    }
}

} // namespace

void Cleaning::Reflect(Reflector<Cleaning>& r) {
    BISTRO_FIELDS(r, cleaningCamera, cleanParticle, cleanIndicator);
    r.Check([](const Cleaning& sink, ValidationReport& report) {
        CheckSet(sink, sink.cleaningCamera, report, "the sink view cannot open");
        CheckSet(sink, sink.cleanParticle, report);
        CheckSet(sink, sink.cleanIndicator, report);
    });
}

void Cleaning::Entered() {
    // The sink follows the table being cleared, not the order tracker; with no chair served it only hides its marks.
    const GameManager* gm = GameManager::instance();
    const Chair* chair = gm != nullptr ? gm->aiCurrentSelectedChair.Get() : nullptr;
    if (chair == nullptr || !chair->IsCleaning) {
        return;
    }
    // Camera, interface and dishes are each guarded on their own, so a missing camera does not
    // keep the dishes from coming up.
    if (Present(*this, cleaningCamera)) {
        cleaningCamera->gameObject().SetActive(true);
    }
    if (UIManager* ui = UIManager::instance()) {
        ui->PlayTheFadeEffectAnim();
        StationView::Switch(*ui, ui->movementUI, false);
    }
    BringUpTheDishesToWash();
}

} // namespace bistro
