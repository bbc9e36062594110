#pragma once

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Text.h"

namespace bistro {

/// The look-ray hover detector. Declared with its scene fields; hovering comes with the player rig.
class AHoverControl : public Component {
public:
    LayerMask pickableMask;
    LayerMask placeableMask;
    float raycastDistance = 5.0f;
    /// The label under the reticle that names what is hovered.
    Ref<Text> hoverItemDetail;

    static void Reflect(Reflector<AHoverControl>& r) {
        r.Field("pickableMask", &AHoverControl::pickableMask)
            .Field("placeableMask", &AHoverControl::placeableMask)
            .Field("raycastDistance", &AHoverControl::raycastDistance)
            .Field("hoverItemDetail", &AHoverControl::hoverItemDetail);
    }
};

} // namespace bistro
