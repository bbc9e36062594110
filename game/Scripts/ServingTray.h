#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// The serving tray held in view: one item object per menu id, of which it shows the two of the last taken order.
class ServingTray : public Component {
public:
    /// The tray's item objects, indexed by menu id: 0..5 the drinks, 6..13 the foods.
    std::vector<Ref<GameObject>> servingTrayDrink;

    /// Shows the items of menu ids `drinkOrder` and `foodOrder` and hides every other one.
    void SetTheServingTrayItem(int drinkOrder, int foodOrder);

    static void Reflect(Reflector<ServingTray>& r);
};

} // namespace bistro
