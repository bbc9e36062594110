/*
 * Moves a recipe through its step list without keeping state of its own: the recipe passes in its
 * lists and its counter, and Advance alone writes that counter. ShowFirst does not set it to 0, so
 * a recipe resets it when it closes, after HideStep has used the old number. Check reports broken
 * lists through a ValidationReport, while the moves test their indexes at run time and skip.
 */
#include "game/Scripts/Food/RecipeSteps.h"

#include "engine/core/Log.h"
#include "engine/core/TextForm.h"
#include "engine/data/Validation.h"
#include "engine/ui/Text.h"
#include "game/Scripts/Triggers/StationView.h"

namespace bistro {
namespace {

// Once-only warning slots of a recipe, past its field table's.
enum Notice : unsigned { kNoticeNoFirstStep = 50, kNoticeNoNextStep, kNoticeMissingStep };

std::string Named(const Component& recipe) { return recipe.Type().name + " '" + recipe.gameObject().name() + "'"; }

bool Has(const std::vector<Ref<GameObject>>& stepData, int step) {
    // The sign is tested before the cast, since -1 as size_t would be a huge number. An entry in
    // range but not set counts as missing too.
    return step >= 0 && static_cast<size_t>(step) < stepData.size() && stepData[static_cast<size_t>(step)];
}

void SwitchStep(const Component& recipe, const std::vector<Ref<GameObject>>& stepData, int step, bool on) {
    if (Has(stepData, step)) {
        stepData[static_cast<size_t>(step)]->SetActive(on);
    } else if (recipe.FirstNotice(kNoticeMissingStep)) {
        Log::Warning(Named(recipe) + ": step " + ToText(step) + " has no step object; it is not switched");
    }
}

} // namespace

bool RecipeSteps::ShowFirst(const Component& recipe, const std::vector<Ref<GameObject>>& stepData,
                            const std::vector<std::string>& stepDetail, Text* label) {
    // Both lists are needed, as a caller may read stepDetail[0] on success. A list whose entry 0
    // is not set still returns true, after SwitchStep's warning.
    if (stepData.empty() || stepDetail.empty()) {
        if (recipe.FirstNotice(kNoticeNoFirstStep)) {
            Log::Warning(Named(recipe) + ": the step list has no step 0; nothing is shown");
        }
        return false;
    }
    SwitchStep(recipe, stepData, 0, true);
    if (label != nullptr) {
        label->text = stepDetail[0];
    }
    return true;
}

void RecipeSteps::HideStep(const std::vector<Ref<GameObject>>& stepData, int current) {
    // Closing a recipe may come at any step, so a missing object is passed over without a warning.
    if (Has(stepData, current)) {
        stepData[static_cast<size_t>(current)]->SetActive(false);
    }
}

bool RecipeSteps::Advance(const Component& recipe, const std::vector<Ref<GameObject>>& stepData,
                          const std::vector<std::string>& stepDetail, int& currentStepNo, bool fade, Text* label,
                          const std::function<void()>& extras) {
    const int n = currentStepNo;
    const size_t next = static_cast<size_t>(n) + 1;
    // With 3 steps, n = 1 gives next = 2 and goes on; n = 2 gives 3 and is refused. For n = -1 the
    // sum wraps to 0 and would pass the size test, hence the separate sign test.
    if (n < 0 || next >= stepData.size()) {
        if (recipe.FirstNotice(kNoticeNoNextStep)) {
            Log::Warning(Named(recipe) + ": a step advance at step " + ToText(n) +
                         " has no next step; the recipe stays where it is");
        }
        return false;
    }
    if (fade) {
        StationView::Fade();
    }
    SwitchStep(recipe, stepData, n, false);
    SwitchStep(recipe, stepData, n + 1, true);
    if (label != nullptr) {
        // A missing text does not stop the advance: the objects have already been switched, so the
        // counter must follow.
        if (next < stepDetail.size()) {
            label->text = stepDetail[next];
        } else if (recipe.FirstNotice(kNoticeMissingStep)) {
            Log::Warning(Named(recipe) + ": step " + ToText(n + 1) + " has no text; the step label keeps its text");
        }
    }
    // An empty std::function tests false here; calling it would throw std::bad_function_call.
    if (extras) {
        extras();
    }
    // Written last, so extras still see step n. The value comes from the saved n, so a change that
    // extras made to the counter is overwritten.
    currentStepNo = n + 1;
    return true;
}

void RecipeSteps::Check(const std::vector<Ref<GameObject>>& stepData, const std::vector<std::string>& stepDetail,
                        bool needsSteps, ValidationReport& report) {
    if (needsSteps && stepData.empty()) {
        report.Error("currentFoodStep.stepData is empty; the recipe has no step to show");
    }
    if (stepData.size() != stepDetail.size()) {
        report.Error("currentFoodStep has " + ToText(static_cast<int>(stepData.size())) + " step objects and " +
                     ToText(static_cast<int>(stepDetail.size())) + " step texts; it needs one of each per step");
    }
    for (size_t i = 0; i < stepData.size(); ++i) {
        if (!stepData[i]) {
            report.Error("currentFoodStep.stepData[" + ToText(static_cast<int>(i)) + "] is not set");
        }
    }
}

} // namespace bistro
