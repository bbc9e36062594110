#include "game/Scripts/Chair.h"

#include "engine/data/Present.h"

#include "engine/data/Validation.h"
#include "game/Scripts/DirtyUtensilOnTable.h"
#include "game/Scripts/Seat.h"

namespace bistro {

void Chair::Reflect(Reflector<Chair>& r) {
    BISTRO_FIELDS(r, seatNumber, chairDestination, sitLocation, currentSeat, dirtyUtensil);
    r.Check([](const Chair& chair, ValidationReport& report) {
        CheckSet(chair, chair.sitLocation, report, "a customer would have no place to sit");
        if (const Seat* seat = chair.currentSeat.Get()) {
            if (seat->parentChairOfSeat.Get() != &chair) {
                report.Error("currentSeat names a seat whose parentChairOfSeat is another chair");
            }
        } else {
            CheckSet(chair, chair.currentSeat, report, "a seated customer would have no order point");
        }
        if (const GameObject* utensil = chair.dirtyUtensil.Get()) {
            if (utensil->GetComponent<DirtyUtensilOnTable>() == nullptr) {
                report.Error("dirtyUtensil carries no DirtyUtensilOnTable");
            }
        } else {
            CheckSet(chair, chair.dirtyUtensil, report);
        }
    });
}

} // namespace bistro
