#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// The serving tray. Declared with its item objects; showing an order on it comes with the seats.
class ServingTray : public Component {
public:
    /// The tray's item objects, indexed by menu id.
    std::vector<Ref<GameObject>> servingTrayDrink;

    static void Reflect(Reflector<ServingTray>& r) { BISTRO_FIELDS(r, servingTrayDrink); }
};

} // namespace bistro
