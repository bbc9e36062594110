#pragma once

#include "engine/core/EnumInfo.h"

namespace bistro {

/// The kitchen's tap tools, by kind; the egg and pizza tools act by it, the bakery tool ignores it.
enum class TapFoodItemType {
    none,
    rollingPin,
    oliveBowl,
    pepperoniBowl,
    mushroomBowl,
    readyPizza,
    stoveSwitch,
    eggPan,
    eggCarton,
    bakery,
};
BISTRO_ENUM(TapFoodItemType, none, rollingPin, oliveBowl, pepperoniBowl, mushroomBowl, readyPizza, stoveSwitch, eggPan,
            eggCarton, bakery)

} // namespace bistro
