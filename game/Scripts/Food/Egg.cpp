/*
 * Registers the parts of the egg animation with their data checks, and hands enabling and
 * disabling to the step handling in Food.
 */
#include "game/Scripts/Food/Egg.h"

#include "engine/data/Present.h"
#include "engine/data/Validation.h"

namespace bistro {

void Egg::Reflect(Reflector<Egg>& r) {
    r.Inherit<Food>();
    BISTRO_FIELDS(r, stoveSwitch, stoveBurner, animatedEgg, eggLeftSide, eggRightSide, eggIngredient);
    r.Check([](const Egg& egg, ValidationReport& report) {
        // Food::Reflect registers no check of its own, so each food kind has to call CheckFood
        // from its own check.
        CheckFood(egg, report);
        CheckSet(egg, egg.stoveSwitch, report, "the knob cannot turn");
        CheckSet(egg, egg.stoveBurner, report, "the burner cannot glow");
        CheckSet(egg, egg.animatedEgg, report, "the egg cannot jump");
        CheckSet(egg, egg.eggLeftSide, report);
        CheckSet(egg, egg.eggRightSide, report);
        CheckSet(egg, egg.eggIngredient, report);
    });
}

void Egg::OnEnable() { ShowFirstStep(); }

void Egg::OnDisable() { Rewind(); }

} // namespace bistro
