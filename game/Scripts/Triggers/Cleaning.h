#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/render/VirtualCamera.h"

namespace bistro {

/// The sink's station zone. Declared with the fields the hub uses; the zone's steps come with the kitchen.
class Cleaning : public Component {
public:
    /// The sink's view.
    Ref<VirtualCamera> cleaningCamera;
    /// The looping marker shown while the zone waits for the player.
    Ref<GameObject> cleanParticle;

    static void Reflect(Reflector<Cleaning>& r) { BISTRO_FIELDS(r, cleaningCamera, cleanParticle); }
};

} // namespace bistro
