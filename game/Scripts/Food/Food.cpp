/*
 * Carries the shared life of a food recipe: ShowFirstStep opens the work panel and step 0, the two
 * advance methods move it on, and FinishFood closes the station and reports to the order. List
 * work is handed to RecipeSteps, which gets currentStepNo by reference so that an advance can
 * raise it. FinishFood relies on the close to switch the recipe off, which leads to Rewind through
 * the food kind's OnDisable.
 */
#include "game/Scripts/Food/Food.h"

#include "engine/core/Log.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "engine/ui/Text.h"
#include "game/PlayerRig/FirstPersonLook.h"
#include "game/Scripts/Food/RecipeSteps.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Triggers/Cook.h"
#include "game/Scripts/Triggers/StationView.h"
#include "game/Scripts/UIManager.h"

namespace bistro {
namespace {

Text* FoodLabel() {
    UIManager* ui = UIManager::instance();
    return ui != nullptr && Present(*ui, ui->currentFoodStepDetail) ? ui->currentFoodStepDetail.Get() : nullptr;
}

} // namespace

void Food::FoodSteps::Reflect(Reflector<FoodSteps>& r) { BISTRO_FIELDS(r, stepData, stepDetail); }

void Food::Reflect(Reflector<Food>& r) {
    BISTRO_FIELDS(r, foodID, currentStepNo, totalSteps, currentFoodStep, cookScript, cookCamera);
}

void Food::CheckFood(const Food& food, ValidationReport& report) {
    // Steps are required whatever totalSteps says, unlike for a drink, where a total of 0 allows
    // an empty list.
    RecipeSteps::Check(food.currentFoodStep.stepData, food.currentFoodStep.stepDetail, true, report);
    CheckSet(food, food.cookScript, report, "the food cannot close its station");
}

void Food::ShowFirstStep() {
    if (UIManager* ui = UIManager::instance()) {
        StationView::Switch(*ui, ui->cookingPanel, true);
    }
    RecipeSteps::ShowFirst(*this, currentFoodStep.stepData, currentFoodStep.stepDetail, FoodLabel());
}

void Food::Rewind() {
    // A reopened food shows step 0 alone, whatever step it was closed at.
    RecipeSteps::HideStep(currentFoodStep.stepData, currentStepNo);
    // The work panel and counter are reset even when the current step has no object to hide.
    currentStepNo = 0;
    if (UIManager* ui = UIManager::instance()) {
        StationView::Switch(*ui, ui->cookingPanel, false);
    }
}

bool Food::AdvanceWithLabel(const std::function<void()>& extras) {
    return RecipeSteps::Advance(*this, currentFoodStep.stepData, currentFoodStep.stepDetail, currentStepNo, true,
                                FoodLabel(), extras);
}

bool Food::AdvanceQuietly() {
    // With no label given, a step without a text is neither looked up nor warned about.
    return RecipeSteps::Advance(*this, currentFoodStep.stepData, currentFoodStep.stepDetail, currentStepNo, false,
                                nullptr);
}

void Food::FinishFood(const Ref<GameObject>* ownCamera, std::string_view logLine) {
    UIManager* ui = UIManager::instance();
    if (ui != nullptr) {
        ui->PlayTheFadeEffectAnim();
        StationView::Switch(*ui, ui->displayCurrentTakedOrder, true);
    }
    // Hidden before the close, while currentStepNo still names the finishing step; Rewind, run by
    // the close, sets it to 0.
    RecipeSteps::HideStep(currentFoodStep.stepData, currentStepNo);
    if (ownCamera != nullptr) {
        StationView::Switch(*this, *ownCamera, false);
    }
    // Closing the station switches this recipe and its tools off: their disable steps run inside this call.
    if (Present(*this, cookScript, "the cooking view is not closed")) {
        cookScript->ExitCookingOrder();
    }
    // The order is told after the close, and also when cookScript is missing. A drink does it the
    // other way round and reports before closing.
    if (GameManager* gm = GameManager::instance()) {
        if (Present(*gm, gm->prepareOrderScript)) {
            gm->prepareOrderScript->OnFoodPrepared();
        }
        if (Present(*gm, gm->lookScript)) {
            gm->lookScript->ResetPlayerPosition();
        }
    }
    if (!logLine.empty()) {
        Log::Info(logLine);
    }
}

} // namespace bistro
