#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// The kitchen's singleton. Declared with its scene field; its behaviour comes with the kitchen.
class KitchenManager : public Component {
public:
    /// The cooking station's zone object (unread).
    Ref<GameObject> cookTrigger;

    static void Reflect(Reflector<KitchenManager>& r) { BISTRO_FIELDS(r, cookTrigger); }
};

} // namespace bistro
