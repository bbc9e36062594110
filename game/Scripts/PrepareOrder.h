#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "game/Scripts/AIController.h"

namespace bistro {

class Seat;

/// The one order in preparation: whose it is (the seat and its customer), whether its drink and its food are done,
/// and what the game shows once both are. It also switches the order's recipe objects for the stations. The seat
/// arms it when the order is taken and returns it to idle at its reset; menu entries are matched by their id, never
/// by their place in the menu.
class PrepareOrder : public Component {
public:
    /// An order is in preparation (set together with currentPreparingOrderSeat).
    bool HaveOrder = false;
    /// The order's drink is done.
    bool IsDrinkReady = false;
    /// The order's food is done.
    bool IsFoodReady = false;
    /// The drink recipes (unread).
    std::vector<Ref<GameObject>> Drinks;
    /// The food recipes (unread).
    std::vector<Ref<GameObject>> Foods;
    /// Shown once drink and food are both done; serving hides it.
    Ref<GameObject> servingFoodData;
    /// The recipe object of the order's drink, as the per-frame step found it (run-time).
    Ref<GameObject> currentDrink;
    /// The recipe object of the order's food, as the per-frame step found it (run-time).
    Ref<GameObject> currentFood;
    /// The seat whose order is in preparation (run-time).
    Ref<Seat> currentPreparingOrderSeat;
    /// That seat's customer, taken from its chair (run-time); the HUD waiting bar follows its food wait.
    Ref<AIController> currentPreparingOrderAICustomer;

    /// While an order is in preparation: finds the order's recipe objects once, and takes the seat's customer
    /// whenever the one held reads absent.
    void Update() override;

    /// Switches on the recipe objects of both items of the order in preparation.
    void OntheCurrentOrderItems();
    /// Switches the same objects off.
    void OffTheCurrentOrderItems();
    /// Marks the drink done and applies the ready outcome.
    void OnDrinkPrepared();
    /// Marks the food done and applies the ready outcome.
    void OnFoodPrepared();

    static void Reflect(Reflector<PrepareOrder>& r);

private:
    /// Drink and food are both done.
    bool CheckIsDrinkAndFoodReady() const { return IsDrinkReady && IsFoodReady; }
    /// Switches every menu entry's recipe object whose id is the order's food or drink.
    void SwitchCurrentOrderItems(bool on);
    /// The ready outcome of the drink (`drink`) or the food: its flag and tick set, the order shown ready once both
    /// items are done.
    void ItemPrepared(bool drink);
};

} // namespace bistro
