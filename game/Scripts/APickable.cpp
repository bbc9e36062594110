/*
 * Lights an item's outline according to what the hover control points at, and checks the item's
 * scene data. Each item polls the shared hover control through the GameManager in its own Update,
 * so items of one kind light together without any message passing between them.
 */
#include "game/Scripts/APickable.h"

#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Outline.h"
#include "game/Scripts/AHoverControl.h"
#include "game/Scripts/APlaceableSlot.h"
#include "game/Scripts/GameManager.h"

namespace bistro {

void APickable::Reflect(Reflector<APickable>& r) {
    BISTRO_FIELDS(r, hoverItemType, pickableItemType, pickableOutline, pickableRigidbody, pickableBoxCollider,
                  pickableItemName, currentAssignedSlot, isPlacedOnSlot, isPickedUp);
    r.Check([](const APickable& item, ValidationReport& report) {
        CheckSet(item, item.pickableOutline, report);
        CheckSet(item, item.pickableRigidbody, report);
        CheckSet(item, item.pickableBoxCollider, report);
        // The link is checked from the item's side; an item that names no slot passes.
        if (const APlaceableSlot* slot = item.currentAssignedSlot.Get(); slot && !slot->isOccupiedSlot) {
            report.Error("currentAssignedSlot names a slot whose isOccupiedSlot is false");
        }
    });
}

void APickable::Update() {
    Outline* outline = pickableOutline.Get();
    if (!outline) {
        return;
    }
    const GameManager* hub = GameManager::instance();
    const AHoverControl* hover = hub ? hub->hoverControl.Get() : nullptr;
    // A missing hub, hover control or hovered item ends as null here, which makes lit false and
    // puts the outline out.
    const APickable* hovered = hover ? hover->currentPickable.Get() : nullptr;
    const bool lit = hovered && hovered->pickableItemType == pickableItemType;
    // The outline is touched just when its state has to change, not on each update.
    if (outline->enabled() != lit) {
        outline->SetEnabled(lit);
    }
}

} // namespace bistro
