#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "game/Scripts/AIController.h"

namespace bistro {

/// The order-preparation tracker. Declared with the state the scene sets and the interface hub reads; preparing
/// orders comes with the kitchen.
class PrepareOrder : public Component {
public:
    /// An order is in service.
    bool HaveOrder = false;
    bool IsDrinkReady = false;
    bool IsFoodReady = false;
    /// The tray held in view while the order is ready.
    Ref<GameObject> servingFoodData;
    /// The customer whose order is in service (run-time; the HUD bar follows its food wait).
    Ref<AIController> currentPreparingOrderAICustomer;

    static void Reflect(Reflector<PrepareOrder>& r) {
        BISTRO_FIELDS(r, HaveOrder, IsDrinkReady, IsFoodReady, servingFoodData);
    }
};

} // namespace bistro
