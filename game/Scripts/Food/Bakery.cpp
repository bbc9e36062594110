/*
 * Plugs the shared food recipe steps into enabling and disabling, and registers the shared data
 * check.
 */
#include "game/Scripts/Food/Bakery.h"

namespace bistro {

void Bakery::Reflect(Reflector<Bakery>& r) {
    r.Inherit<Food>();
    r.Check([](const Bakery& bakery, ValidationReport& report) { CheckFood(bakery, report); });
}

void Bakery::OnEnable() { ShowFirstStep(); }

void Bakery::OnDisable() { Rewind(); }

} // namespace bistro
