/*
 * Washes one tapped dish through a chain of tweens in which each completion starts the next step:
 * the dish moves to the sink, the washer moves over it, shakes, and goes home. The dishes share
 * the CleanManager's IsCleaning flag as a lock: CheckTap takes it and UtensilIsCleaned frees it.
 * Each step fetches the sink again and, where a washer part or marker is not set, skips ahead, so
 * that the chain still reaches its end and the lock is freed.
 */
#include "game/Scripts/Tap/TapClean.h"

#include "engine/core/Log.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "engine/tween/Tween.h"
#include "game/Scripts/CleanManager.h"
#include "game/Scripts/Tap/Tap.h"

namespace bistro {
namespace {

// The washer shakes this far along world z from its working spot, out and back, ending out.
constexpr float kShakeReach = 0.15f;
// Legs 1, 3, 5 and 7 go out and 2, 4 and 6 come back, so an odd count leaves the washer out by the
// full reach, and the move home starts from there.
constexpr int kShakeLegs = 7;
// Once-only warning slots, past the field table's.
enum Notice : unsigned { kNoticeNoCamera = 45, kNoticeNoSink = 46 };

} // namespace

void TapClean::Reflect(Reflector<TapClean>& r) {
    BISTRO_FIELDS(r, tapItemType, TapCleanID, cleanUtensilModel);
    BISTRO_METHODS(r, CustomFuncAfterReachingTarget);
    r.Check([](const TapClean& dish, ValidationReport& report) {
        if (dish.tapItemType == TapCleanItemType::dirtUtensil) {
            CheckSet(dish, dish.cleanUtensilModel, report, "the washed dish shows no clean model");
        }
    });
}

void TapClean::Awake() {
    initialLocalPosition = transform().localPosition();
    initialLocalRotation = transform().localRotation();
}

void TapClean::Start() { mainCam = Camera::main(); }

void TapClean::FixedUpdate() {
    Vec3 screen;
    if (Tap::TouchBegan(screen)) {
        CheckTap(screen);
    }
}

CleanManager* TapClean::Sink() {
    CleanManager* sink = CleanManager::instance();
    if (sink == nullptr && FirstNotice(kNoticeNoSink)) {
        Log::Warning("TapClean '" + gameObject().name() + "': no CleanManager in the scene; the dish cannot be washed");
    }
    return sink;
}

void TapClean::CheckTap(Vec3 screenPosition) {
    // A dish that is already tapped does not look for the sink, so it uses up no warning.
    CleanManager* sink = isTapped ? nullptr : Sink();
    if (sink == nullptr || sink->IsCleaning) {
        return;
    }
    if (!mainCam) {
        if (FirstNotice(kNoticeNoCamera)) {
            Log::Warning("TapClean '" + gameObject().name() + "': no main camera to cast taps through");
        }
        return;
    }
    // Anything but a dirty utensil has no chain that would free the lock again, so it must not take it.
    if (!Tap::HitsOwnTransform(*this, mainCam, screenPosition) || tapItemType != TapCleanItemType::dirtUtensil) {
        return;
    }
    isTapped = true;
    // The lock is taken before the first move, so a tap on another dish is refused from this
    // moment. Any new way out of the chain below has to end in UtensilIsCleaned, or no dish can be
    // washed again.
    sink->IsCleaning = true;
    if (!Present(*sink, sink->sinkDirection, "tapped dishes are washed where they stand")) {
        AfterCleaningUtensil();
        return;
    }
    // World positions are used here, so the dish and the sink marker may have different parents.
    Tween::Move(this, transform(), sink->sinkDirection->position(), moveDuration)
        .SetEase(Ease::InOutSine)
        .OnComplete([this] {
            // The zero delay takes the next step out of the completion callback of the move and
            // into a call of its own.
            Tween::DelayedCall(
                this, 0.0f, [this] { AfterCleaningUtensil(); }, true);
        });
}

void TapClean::CustomFuncAfterReachingTarget() { AfterCleaningUtensil(); }

void TapClean::AfterCleaningUtensil() {
    CleanManager* sink = Sink();
    if (sink == nullptr) {
        return;
    }
    // Without the washer or its working spot the dish turns clean at once, with no shake and no
    // bubbles.
    if (!Present(*sink, sink->dishWasher, "dishes are washed without it") ||
        !Present(*sink, sink->dishWasherPosition, "dishes are washed without the washer")) {
        UtensilIsCleaned();
        return;
    }
    Tween::Move(this, *sink->dishWasher, sink->dishWasherPosition->position(), moveDuration).OnComplete([this] {
        Tween::DelayedCall(
            this, 0.0f, [this] { AfterWasherPlacing(); }, true);
    });
}

void TapClean::AfterWasherPlacing() {
    CleanManager* sink = Sink();
    if (sink == nullptr) {
        return;
    }
    // The references are tested again because time has passed since the move began and the objects
    // may be gone by now.
    if (!sink->dishWasher || !sink->dishWasherPosition) {
        UtensilIsCleaned();
        return;
    }
    // The reach is added to the marker's z, not to the washer's, so the shake is placed the same
    // for each dish: a marker at z 2.0 gives an outer end at 2.15.
    Tween::MoveZ(this, *sink->dishWasher, sink->dishWasherPosition->position().z + kShakeReach, moveDuration)
        .SetEase(Ease::InOutSine)
        .SetLoops(kShakeLegs, LoopType::Yoyo)
        .OnComplete([this] { UtensilIsCleaned(); });
    if (Present(*sink, sink->dishWasherParticle)) {
        sink->dishWasherParticle->SetActive(true);
    }
}

void TapClean::UtensilIsCleaned() {
    Log::Info("UtensilIsCleaned 0");
    CleanManager* sink = Sink();
    if (sink == nullptr) {
        return;
    }
    if (GameObject* bubbles = sink->dishWasherParticle.Get()) {
        bubbles->SetActive(false);
    }
    // The lock is freed only once the washer is home, so the next dish never meets it on its way back.
    if (sink->dishWasher && Present(*sink, sink->dishWasherInitPosition, "the washer stays over the sink")) {
        // The callback holds the sink itself and uses nothing of the dish, which is switched off
        // below while the washer is still on its way. If the sink is gone by then, there is no
        // lock left to free.
        Ref<CleanManager> held(sink);
        Tween::Move(this, *sink->dishWasher, sink->dishWasherInitPosition->position(), moveDuration).OnComplete([held] {
            if (CleanManager* s = held.Get()) {
                s->IsCleaning = false;
            }
        });
    } else {
        sink->IsCleaning = false;
    }
    // The mark comes before the check, so that the check can count this dish as washed.
    sink->MarkCleaned(*this, TapCleanID);
    sink->IsAllDishesCleaned();
    // Switching the object off runs OnDisable, which clears isTapped and sends the dish back to
    // its remembered place while it is hidden.
    gameObject().SetActive(false);
    if (Present(*this, cleanUtensilModel)) {
        cleanUtensilModel->SetActive(true);
    }
}

void TapClean::OnDisable() {
    isTapped = false;
    if (tapItemType == TapCleanItemType::dirtUtensil) {
        // The way back uses the local position taken in Awake, so the dish returns to its place
        // under its parent even if that parent has moved.
        Tween::LocalMove(this, transform(), initialLocalPosition, moveDuration).SetEase(Ease::InOutSine);
    }
}

} // namespace bistro
