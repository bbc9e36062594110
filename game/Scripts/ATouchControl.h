#pragma once

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/render/Camera.h"

namespace bistro {

/// The touch-ray pick-and-place control. Declared with its scene fields; picking and placing come with the player
/// rig.
class ATouchControl : public Component {
public:
    LayerMask pickableMask;
    LayerMask placeableMask;
    float raycastDistance = 5.0f;
    Ref<Camera> mainCamera;

    static void Reflect(Reflector<ATouchControl>& r) {
        r.Field("pickableMask", &ATouchControl::pickableMask)
            .Field("placeableMask", &ATouchControl::placeableMask)
            .Field("raycastDistance", &ATouchControl::raycastDistance)
            .Field("mainCamera", &ATouchControl::mainCamera);
    }
};

} // namespace bistro
