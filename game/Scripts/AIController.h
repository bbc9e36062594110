#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Image.h"

namespace bistro {

/// A customer. Declared with the field the interface hub reads; walking, waiting and leaving come with the
/// customers.
class AIController : public Component {
public:
    /// The fill of the customer's food-waiting bar, mirrored by the HUD bar.
    Ref<Image> foodWaitingBarFill;

    static void Reflect(Reflector<AIController>& r) { BISTRO_FIELDS(r, foodWaitingBarFill); }
};

} // namespace bistro
