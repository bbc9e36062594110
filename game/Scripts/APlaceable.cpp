/*
 * Hands out a surface's slots in list order and starts the surface with its outline out. The touch
 * control calls FirstFreeSlot once to decide whether a held item can go down and again to get the
 * slot, so both answers rest on the isOccupiedSlot flags.
 */
#include "game/Scripts/APlaceable.h"

#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Outline.h"
#include "game/Scripts/APlaceableSlot.h"

namespace bistro {

void APlaceable::Reflect(Reflector<APlaceable>& r) {
    BISTRO_FIELDS(r, hoverItemType, placeableOutline, palceableItemName, placeableBoxCollider, currentSlot, isPlaced);
    r.Check([](const APlaceable& surface, ValidationReport& report) {
        CheckSet(surface, surface.placeableOutline, report);
        for (size_t i = 0; i < surface.currentSlot.size(); ++i) {
            // Reported by index: an unset second entry gives "[1] is not set".
            if (!surface.currentSlot[i]) {
                report.Error(FieldName(surface, &surface.currentSlot) + "[" + std::to_string(i) + "] is not set");
            }
        }
    });
}

APlaceableSlot* APlaceable::FirstFreeSlot() const {
    for (const Ref<APlaceableSlot>& ref : currentSlot) {
        APlaceableSlot* slot = ref.Get();
        // Unset entries are passed over: with unset, occupied and free entries the third is
        // returned.
        if (slot && !slot->isOccupiedSlot) {
            return slot;
        }
    }
    return nullptr;
}

void APlaceable::Start() {
    if (Outline* outline = placeableOutline.Get()) {
        outline->SetEnabled(false);
    }
}

} // namespace bistro
