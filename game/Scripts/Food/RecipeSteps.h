#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace bistro {

class Text;
class ValidationReport;

/// The moves every recipe makes on its step list the same way: showing step 0, hiding the current step, and the step
/// advance. A step list is two parallel arrays, the step objects and their texts. Data that breaks the list's limits
/// (no step 0, no next step, a missing entry) skips the move with one warning naming the recipe's object.
class RecipeSteps {
public:
    /// Switches step 0's object on and writes its text into `label` (when given); false, with one warning, when the
    /// list has no step 0.
    static bool ShowFirst(const Component& recipe, const std::vector<Ref<GameObject>>& stepData,
                          const std::vector<std::string>& stepDetail, Text* label);
    /// Switches the object of step `current` off, when the list has one there.
    static void HideStep(const std::vector<Ref<GameObject>>& stepData, int current);
    /// The step advance from step `currentStepNo` = n: the fade (with `fade`), step n's object off, step n + 1's on,
    /// its text into `label` (when given), then `extras`, then currentStepNo = n + 1. At the last step, or past the
    /// list, it does nothing but warn; returns whether it advanced.
    static bool Advance(const Component& recipe, const std::vector<Ref<GameObject>>& stepData,
                        const std::vector<std::string>& stepDetail, int& currentStepNo, bool fade, Text* label,
                        const std::function<void()>& extras = {});
    /// The step list's data limits: one object and one text per step, every object set; with `needsSteps`, at least
    /// one step.
    static void Check(const std::vector<Ref<GameObject>>& stepData, const std::vector<std::string>& stepDetail,
                      bool needsSteps, ValidationReport& report);
};

} // namespace bistro
