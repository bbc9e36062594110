#pragma once

#include "engine/data/Asset.h"

namespace bistro::testing {

/// A customer template for scenes without customer templates of their own: an agent with the two waiting bars, the
/// face the order camera aims at, the customers' animator and the first customer figure. It waits `orderWait`
/// seconds for the order and `foodWait` seconds for the food. Built into the asset database's template world.
PrefabRef StandInCustomer(AssetDatabase& assets, float orderWait, float foodWait);

} // namespace bistro::testing
