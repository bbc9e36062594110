#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// One place on a surface where an item can be put down. No behaviour of its own: the touch control fills and
/// frees it.
class APlaceableSlot : public Component {
public:
    /// The world position and rotation an item takes in this slot.
    Ref<Transform> currentSlotLocation;
    /// An item sits in this slot.
    bool isOccupiedSlot = false;

    static void Reflect(Reflector<APlaceableSlot>& r);
};

} // namespace bistro
