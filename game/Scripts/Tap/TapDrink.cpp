/*
 * Moves a cup to its marker on a tap, then advances the drink and later hides the HUD. FixedUpdate
 * finds the tap, CheckTap starts the move, and its completion leads through two delayed calls,
 * first ToggleStepData and then OffTheCanvas. Both calls can fall due after the station has
 * closed, so each tests that the tool is still active before it touches the drink or the HUD.
 * OnDisable makes the tool ready for the next visit.
 */
#include "game/Scripts/Tap/TapDrink.h"

#include "engine/core/Log.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/Scripts/Food/Drink.h"
#include "game/Scripts/Food/RecipeSteps.h"
#include "game/Scripts/Tap/Tap.h"
#include "game/Scripts/Triggers/StationView.h"
#include "game/Scripts/UIManager.h"

namespace bistro {
namespace {

// Counted from the arrival: with a move of 0.5 s the drink advances 0.8 s after the tap and the
// HUD hides at 1.8 s.
constexpr float kAdvanceDelay = 0.3f;
constexpr float kHideHudDelay = 1.0f;
// Once-only warning slot, past the field table's.
constexpr unsigned kNoticeNoCamera = 45;

} // namespace

void TapDrink::Reflect(Reflector<TapDrink>& r) {
    BISTRO_FIELDS(r, moveDirection, moveDuration, currentDrink, tapItemOutline);
    // ToggleStepData and OffTheCanvas are also named as strings in the Invoke calls below, so a
    // rename has to change both places.
    BISTRO_METHODS(r, CustomFuncAfterReachingTarget, ToggleStepData, OffTheCanvas);
    r.Check([](const TapDrink& tool, ValidationReport& report) {
        CheckSet(tool, tool.currentDrink, report, "the tap advances no drink");
        CheckSet(tool, tool.moveDirection, report, "the cup has nowhere to go");
    });
}

void TapDrink::Awake() {
    initialLocalPosition = transform().localPosition();
    initialLocalRotation = transform().localRotation();
}

void TapDrink::Start() { mainCam = Camera::main(); }

void TapDrink::FixedUpdate() {
    Vec3 screen;
    if (!Tap::TouchBegan(screen) || isTapped) {
        return;
    }
    if (!mainCam) {
        if (FirstNotice(kNoticeNoCamera)) {
            Log::Warning("TapDrink '" + gameObject().name() + "': no main camera to cast taps through");
        }
        return;
    }
    if (Tap::HitsOwnTransform(*this, mainCam, screen)) {
        // The mark is set before the action, so a second touch during the move cannot start the
        // chain again.
        isTapped = true;
        CheckTap();
    }
}

void TapDrink::CheckTap() {
    if (Present(*this, moveDirection, "the cup stays where it is")) {
        Tween::LocalMove(this, transform(), moveDirection->localPosition(), moveDuration)
            .SetEase(Ease::InOutSine)
            .OnComplete([this] { CustomFuncAfterReachingTarget(); });
    } else {
        // Without a marker the cup counts as arrived, and the drink still advances after the usual
        // delay.
        CustomFuncAfterReachingTarget();
    }
    if (Present(*this, tapItemOutline)) {
        tapItemOutline->SetEnabled(false);
    }
}

void TapDrink::CustomFuncAfterReachingTarget() { Invoke("ToggleStepData", kAdvanceDelay); }

void TapDrink::ToggleStepData() {
    // A call that comes after the station closed would advance a rewound drink and hide the HUD of a player who is
    // walking again.
    if (!isActiveAndEnabled()) {
        return;
    }
    Drink* drink = Present(*this, currentDrink, "the tap advances no drink") ? currentDrink.Get() : nullptr;
    if (drink == nullptr) {
        return;
    }
    UIManager* ui = UIManager::instance();
    // The label may be null when there is no UI or no text object; the drink is advanced all the
    // same, and null is passed on.
    Text* label =
        ui != nullptr && Present(*ui, ui->currentDrinkStepDetail) ? ui->currentDrinkStepDetail.Get() : nullptr;
    // The HUD is hidden only when Advance returns true; otherwise it stays as it is.
    if (RecipeSteps::Advance(*drink, drink->currentFoodStep.stepData, drink->currentFoodStep.stepDetail,
                             drink->currentStepNo, true, label)) {
        Invoke("OffTheCanvas", kHideHudDelay);
    }
}

void TapDrink::OffTheCanvas() {
    if (!isActiveAndEnabled()) {
        return;
    }
    if (UIManager* ui = UIManager::instance()) {
        StationView::Switch(*ui, ui->gameplayPanel, false);
    }
}

void TapDrink::OnDisable() {
    isTapped = false;
    // The slide back starts from wherever the cup is, so closing the station in the middle of the
    // move also brings it home.
    Tween::LocalMove(this, transform(), initialLocalPosition, moveDuration).SetEase(Ease::InOutSine);
    if (Present(*this, tapItemOutline)) {
        tapItemOutline->SetEnabled(true);
    }
}

} // namespace bistro
