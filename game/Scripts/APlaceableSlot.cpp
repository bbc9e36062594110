#include "game/Scripts/APlaceableSlot.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "game/Scripts/APickable.h"

namespace bistro {

void APlaceableSlot::Reflect(Reflector<APlaceableSlot>& r) {
    BISTRO_FIELDS(r, currentSlotLocation, isOccupiedSlot);
    r.Check([](const APlaceableSlot& slot, ValidationReport& report) {
        CheckSet(slot, slot.currentSlotLocation, report, "no item can be put into this slot");
        // An occupied slot must be the one an item names, or it could never be freed (nor used) again.
        if (!slot.isOccupiedSlot) {
            return;
        }
        for (GameObject* root : slot.gameObject().world().Roots()) {
            for (const APickable* item : root->GetComponentsInChildren<APickable>(true)) {
                if (item->currentAssignedSlot == &slot) {
                    return;
                }
            }
        }
        report.Error("isOccupiedSlot is true but no APickable names this slot as its currentAssignedSlot");
    });
}

} // namespace bistro
