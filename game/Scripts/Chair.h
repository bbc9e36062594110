#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "game/Scripts/AIController.h"

namespace bistro {

class Seat;

/// One chair of a table: where its customer sits, the seat that takes the customer's order, the table's dirty
/// utensils, and the flags of the table's clearing. It brings a new customer when it first becomes active and when
/// the review of its table is collected.
class Chair : public Component {
public:
    /// The chair's number (unread).
    int seatNumber = 0;
    /// The chair's current customer (run-time).
    Ref<AIController> aiCharacterClone;
    /// Unread.
    Ref<Transform> chairDestination;
    /// The seated pose: the world position and rotation a customer takes on arrival.
    Ref<Transform> sitLocation;
    /// The chair's order point; its object is on while a customer sits here.
    Ref<Seat> currentSeat;
    /// The table's dirty utensils, shown after the meal.
    Ref<GameObject> dirtyUtensil;
    /// The table is being cleared (run-time).
    bool IsCleaning = false;
    /// The dishes are washed (run-time).
    bool IsCleaned = false;

    /// The first time the chair is active (scene load, or its table unlocked): brings its first customer.
    void Start() override;
    /// Creates a new customer from a random template at a random spawn point and assigns it this chair.
    void InitNewCustomer();

    static void Reflect(Reflector<Chair>& r);

private:
    /// Template index of the chair's last customer draw (run-time).
    int randomCharacterIndex = 0;
    /// Spawn-point index of the chair's last customer draw (run-time).
    int randomCharacterLocationIndex = 0;
};

} // namespace bistro
