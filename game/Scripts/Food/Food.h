#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"

namespace bistro {

class Cook;
class ValidationReport;

/// The base of the food recipes (bakery, egg, pizza): the step list, the current step and the cooking zone. The
/// order tracker switches a food on when a station view of the order opens and off when the view closes; its tools
/// advance it step by step, and its finishing tool ends it with FinishFood.
class Food : public Component {
public:
    /// The step list: entry i's object shows step i, its text is step i's instruction.
    struct FoodSteps {
        /// Step objects, one per step, on while their step is current.
        std::vector<Ref<GameObject>> stepData;
        /// Step instructions, one per step.
        std::vector<std::string> stepDetail;
        static void Reflect(Reflector<FoodSteps>& r);
    };

    /// The food's menu id (unread).
    int foodID = 0;
    /// The current step.
    int currentStepNo = 0;
    /// Number of steps (unread).
    int totalSteps = 0;
    /// The step list.
    FoodSteps currentFoodStep;
    /// The cooking station's zone.
    Ref<Cook> cookScript;
    /// A camera object of the recipe; the egg's finish switches it off.
    Ref<GameObject> cookCamera;

    /// The step advance with the fade and the food's step label (the pizza's), `extras` run before the counter moves;
    /// false, with one warning, at the last step.
    bool AdvanceWithLabel(const std::function<void()>& extras);
    /// The step advance without fade or text (the egg's); false, with one warning, at the last step.
    bool AdvanceQuietly();
    /// The food finish: fade, order display on, current step off, `ownCamera` off (when given), the cooking view
    /// closed, the food reported ready, the view put back on the body, then `logLine` (when not empty).
    void FinishFood(const Ref<GameObject>* ownCamera, std::string_view logLine);

    static void Reflect(Reflector<Food>& r);

protected:
    /// The enable step of every food kind: work panel on, step 0 and its text shown.
    void ShowFirstStep();
    /// The disable step of every food kind: the current step's object off, the counter to 0, work panel off.
    void Rewind();
    /// The food kinds' shared data limits.
    static void CheckFood(const Food& food, ValidationReport& report);
};

} // namespace bistro
