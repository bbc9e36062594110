#pragma once

#include "engine/core/EnumInfo.h"

namespace bistro {

/// The sink's objects, by kind: only a dirty utensil has a washing chain.
enum class TapCleanItemType {
    none,
    dirtUtensil,
};
BISTRO_ENUM(TapCleanItemType, none, dirtUtensil)

} // namespace bistro
