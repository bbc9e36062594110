#include "game/Scripts/Triggers/Cleaning.h"

#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "engine/physics/Collider.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/Triggers/StationView.h"
#include "game/Scripts/UIManager.h"

// TODO(dish washing): the washing manager is not in the tree yet. Until it is, the sink view opens on no dishes;
// once its header exists with OnTheDishesToWash, the call below goes through without further change.
#if __has_include("game/Scripts/CleanManager.h")
#include "game/Scripts/CleanManager.h"
#define BISTRO_SINK_HAS_WASHING 1
#endif

namespace bistro {
namespace {

#ifdef BISTRO_SINK_HAS_WASHING
template <class M>
concept Washes = requires(M* manager) {
    manager->OnTheDishesToWash();
};
#endif

void BringUpTheDishesToWash() {
#ifdef BISTRO_SINK_HAS_WASHING
    if constexpr (Washes<CleanManager>) {
        if (CleanManager* manager = CleanManager::instance()) {
            manager->OnTheDishesToWash();
        }
    }
#endif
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

void Cleaning::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) {
        return;
    }
    StationView::Switch(*this, cleanParticle, false);
    if (Present(*this, cleanIndicator)) {
        cleanIndicator->SetEnabled(false);
    }
    // The sink follows the table being cleared, not the order tracker; with no chair served it only hides its marks.
    const GameManager* gm = GameManager::instance();
    const Chair* chair = gm != nullptr ? gm->aiCurrentSelectedChair.Get() : nullptr;
    if (chair == nullptr || !chair->IsCleaning) {
        return;
    }
    if (Present(*this, cleaningCamera)) {
        cleaningCamera->gameObject().SetActive(true);
    }
    if (UIManager* ui = UIManager::instance()) {
        ui->PlayTheFadeEffectAnim();
        StationView::Switch(*ui, ui->movementUI, false);
    }
    BringUpTheDishesToWash();
}

void Cleaning::OnTriggerStay(Collider& other) {
    if (other.gameObject().CompareTag("Player")) {
        StationView::Switch(*this, cleanParticle, false);
    }
}

void Cleaning::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag("Player")) {
        StationView::Switch(*this, cleanParticle, true);
    }
}

} // namespace bistro
