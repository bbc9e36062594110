/*
 * Runs one drink from its opening to its report. Switching the object on shows step 0; PourDrink
 * then starts a chain of two timers, the fill tween and a real-time wait, whose end calls
 * AfterDrinkReady. That finish tells the order and closes the station last. Switching the object
 * off kills both timers and puts the counter, glass and button back, so the next opening starts
 * from the same state.
 */
#include "game/Scripts/Food/Drink.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "engine/ui/Text.h"
#include "game/PlayerRig/FirstPersonLook.h"
#include "game/Scripts/AudioManager.h"
#include "game/Scripts/Food/RecipeSteps.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Triggers/Pour.h"
#include "game/Scripts/Triggers/StationView.h"
#include "game/Scripts/UIManager.h"

namespace bistro {
namespace {

constexpr float kFillSeconds = 1.2f;
constexpr float kReadyWaitSeconds = 2.0f;
constexpr float kEmptySeconds = 0.1f;

} // namespace

void Drink::DrinkSteps::Reflect(Reflector<DrinkSteps>& r) { BISTRO_FIELDS(r, stepData, stepDetail); }

void Drink::Reflect(Reflector<Drink>& r) {
    BISTRO_FIELDS(r, drinkID, currentStepNo, totalSteps, currentFoodStep, pourScript, drinkParticle, inGlassDrink,
                  inGlassPourAmount, pourButton);
    r.Method("PourDrink", &Drink::PourDrink);
    r.Check([](const Drink& drink, ValidationReport& report) {
        // A drink with totalSteps of 0 may have an empty step list, but the numbers of objects and
        // texts must still match.
        RecipeSteps::Check(drink.currentFoodStep.stepData, drink.currentFoodStep.stepDetail, drink.totalSteps >= 1,
                           report);
        CheckSet(drink, drink.pourScript, report, "the drink cannot close its station");
        CheckSet(drink, drink.drinkParticle, report);
        CheckSet(drink, drink.inGlassDrink, report, "the glass cannot fill");
        CheckSet(drink, drink.pourButton, report, "the drink cannot be poured");
    });
}

void Drink::OnEnable() {
    if (totalSteps < 1) {
        return;
    }
    UIManager* ui = UIManager::instance();
    Text* label =
        ui != nullptr && Present(*ui, ui->currentDrinkStepDetail) ? ui->currentDrinkStepDetail.Get() : nullptr;
    if (RecipeSteps::ShowFirst(*this, currentFoodStep.stepData, currentFoodStep.stepDetail, label)) {
        // ShowFirst returns true only if stepDetail has an entry 0, so reading it here without a
        // label stays in range.
        Log::Info(label != nullptr ? label->text : currentFoodStep.stepDetail[0]);
    }
}

void Drink::OnDisable() {
    // Either timer may be the one running: the fill in the first 1.2 s after the click, the wait
    // in the 2 s after that.
    fillTween_.Kill();
    readyCall_.Kill();
    // A reopened drink shows step 0 alone, whatever step it was closed at.
    RecipeSteps::HideStep(currentFoodStep.stepData, currentStepNo);
    // Reset after the hide, which needs the old number: a drink closed at step 2 must switch off
    // entry 2.
    currentStepNo = 0;
    if (Present(*this, inGlassDrink)) {
        inGlassDrink->gameObject().SetActive(false);
        Tween::ScaleY(this, *inGlassDrink, 0.0f, kEmptySeconds);
    }
    if (Present(*this, pourButton)) {
        pourButton->interactable = true;
    }
}

void Drink::PourDrink() {
    if (Present(*this, pourButton)) {
        // Locked until OnDisable, so a second click cannot restart the fill.
        pourButton->interactable = false;
    }
    if (Present(*this, drinkParticle)) {
        drinkParticle->Play();
    }
    if (Present(*this, inGlassDrink, "the drink finishes with an empty glass")) {
        inGlassDrink->gameObject().SetActive(true);
        // An earlier fill must stop before its handle is overwritten, or its completion would
        // schedule a second finish.
        fillTween_.Kill();
        // The wait is started by the fill's completion, so the finish comes about 1.2 + 2 = 3.2 s
        // after the click.
        fillTween_ = Tween::ScaleY(this, *inGlassDrink, inGlassPourAmount, kFillSeconds).OnComplete([this] {
            readyCall_ = Tween::DelayedCall(
                this, kReadyWaitSeconds, [this] { AfterDrinkReady(); }, true);
        });
    } else {
        // With no glass there is no fill to wait for; the finish comes after 2 s, so the order is
        // not held up.
        readyCall_.Kill();
        readyCall_ = Tween::DelayedCall(
            this, kReadyWaitSeconds, [this] { AfterDrinkReady(); }, true);
    }
    Log::Info("PourDrink");
    if (AudioManager* audio = AudioManager::Instance()) {
        if (Present(*audio, audio->pourDrinkSound)) {
            audio->pourDrinkSound->Play();
        }
    }
}

void Drink::AfterDrinkReady() {
    Pour* pour = Present(*this, pourScript, "the drink view is not closed") ? pourScript.Get() : nullptr;
    if (pour != nullptr) {
        StationView::Switch(*pour, pour->drinkCamera, false);
        StationView::Switch(*pour, pour->coffeeCamera, false);
    }
    RecipeSteps::HideStep(currentFoodStep.stepData, currentStepNo);
    if (UIManager* ui = UIManager::instance()) {
        ui->PlayTheFadeEffectAnim();
        StationView::Switch(*ui, ui->displayCurrentTakedOrder, true);
        StationView::Switch(*ui, ui->gameplayPanel, true);
        StationView::Switch(*ui, ui->movementUI, true);
        StationView::Switch(*ui, ui->cookingPanel, false);
    }
    Log::Info("5 AfterDrinkReady");
    if (GameManager* gm = GameManager::instance()) {
        if (Present(*gm, gm->prepareOrderScript)) {
            gm->prepareOrderScript->OnDrinkPrepared();
        }
        if (Present(*gm, gm->lookScript)) {
            gm->lookScript->ResetPlayerPosition();
        }
    }
    // Closed last because closing switches this drink off: OnDisable sets currentStepNo to 0, and
    // the hide above still needs the finishing step's number.
    if (pour != nullptr) {
        pour->ExitCookingOrder();
    }
}

} // namespace bistro
