#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"

namespace bistro {

class APlaceableSlot;
class BoxCollider;
class Outline;
class Rigidbody;

/// What the hover ray may treat a marked object as.
enum class hoverableItemType { none, pickable, placeable };
BISTRO_ENUM(hoverableItemType, none, pickable, placeable)

/// The kind of a pickable item: items of one kind light up together and stand in for each other when tapped.
enum class pickableItemType { none, coffee, tea, orangeJuice };
BISTRO_ENUM(pickableItemType, none, coffee, tea, orangeJuice)

/// Marks an item the player can pick up. An item is free (as the scene placed it), in the hand (a child of the hand
/// point, kinematic, its box collider off) or placed (at a slot's pose with no parent, kinematic, its box collider
/// on, the slot occupied and named here).
class APickable : public Component {
public:
    /// Must be pickable for the item to be hovered and picked.
    ::bistro::hoverableItemType hoverItemType = ::bistro::hoverableItemType::none;
    /// The item's kind.
    ::bistro::pickableItemType pickableItemType = ::bistro::pickableItemType::none;
    /// Lit while an item of the same kind is hovered.
    Ref<Outline> pickableOutline;
    /// Made kinematic and stopped when the item is picked.
    Ref<Rigidbody> pickableRigidbody;
    /// Off while the item is in the hand, on again when it is placed.
    Ref<BoxCollider> pickableBoxCollider;
    /// The text of the hover label.
    std::string pickableItemName;
    /// The slot the item sits in, or absent.
    Ref<APlaceableSlot> currentAssignedSlot;
    /// Kept for the scene data; nothing reads or writes it.
    bool isPlacedOnSlot = false;
    /// Kept for the scene data; nothing reads or writes it.
    bool isPickedUp = false;

    /// The outline is on exactly while the hover control's hovered item is of this item's kind.
    void Update() override;

    static void Reflect(Reflector<APickable>& r);
};

} // namespace bistro
