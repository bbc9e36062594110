/*
 * Registers the pizza's baking data and checks it on top of the shared food limits; enabling and
 * disabling go straight to the step handling in Food.
 */
#include "game/Scripts/Food/Pizza.h"

#include "engine/data/Present.h"
#include "engine/data/Validation.h"

namespace bistro {

void Pizza::Reflect(Reflector<Pizza>& r) {
    // Takes in Food's own field table, so the list below names just what the pizza adds.
    r.Inherit<Food>();
    BISTRO_FIELDS(r, pizzaBakedCamera, pizzaWayPoints, duration, pathType, pathMode, easeType, ovenDoor);
    r.Check([](const Pizza& pizza, ValidationReport& report) {
        CheckFood(pizza, report);
        CheckSet(pizza, pizza.pizzaBakedCamera, report, "the baked pizza cannot be seen");
        CheckSet(pizza, pizza.ovenDoor, report, "the oven door cannot turn");
        if (pizza.pizzaWayPoints.empty()) {
            report.Error("pizzaWayPoints is empty; the ready pizza needs at least one point on its way into the oven");
        }
    });
}

void Pizza::OnEnable() { ShowFirstStep(); }

void Pizza::OnDisable() { Rewind(); }

} // namespace bistro
