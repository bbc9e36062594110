#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "game/Scripts/APickable.h"

namespace bistro {

class APlaceableSlot;
class BoxCollider;
class Outline;

/// Marks a surface the player can put a held item on, with an ordered list of slots.
class APlaceable : public Component {
public:
    /// Must be placeable for the surface to be hovered.
    ::bistro::hoverableItemType hoverItemType = ::bistro::hoverableItemType::none;
    /// Lit while the surface is hovered with an item in the hand.
    Ref<Outline> placeableOutline;
    /// The text of the hover label.
    std::string palceableItemName;
    /// Kept for the scene data; nothing uses it.
    Ref<BoxCollider> placeableBoxCollider;
    /// The surface's slots, in the order in which they are filled.
    std::vector<Ref<APlaceableSlot>> currentSlot;
    /// Kept for the scene data; nothing uses it.
    bool isPlaced = false;

    /// The first slot, in list order, that is present and free; null when the surface is full.
    APlaceableSlot* FirstFreeSlot() const;

    /// Puts the outline out.
    void Start() override;

    static void Reflect(Reflector<APlaceable>& r);
};

} // namespace bistro
