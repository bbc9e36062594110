#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/render/OffscreenIndicator.h"
#include "engine/render/VirtualCamera.h"

namespace bistro {

class Collider;

/// The sink's zone. Walking in while the served chair's table is being cleared opens the sink view and brings up
/// the dishes to wash; the cleaning-done button closes it. Only the collider tagged "Player" counts.
class Cleaning : public Component {
public:
    /// The sink's view.
    Ref<VirtualCamera> cleaningCamera;
    /// The looping marker shown while the zone waits for the player.
    Ref<GameObject> cleanParticle;
    /// The sink's off-screen marker; switched off for good at the first entry.
    Ref<OffscreenIndicator> cleanIndicator;

    /// Player only: hides the marker and the indicator; while the served chair's table is being cleared, opens the
    /// sink view.
    void OnTriggerEnter(Collider& other) override;
    /// Player only: keeps the marker hidden while the player stands inside.
    void OnTriggerStay(Collider& other) override;
    /// Player only: shows the marker again; the view stays open.
    void OnTriggerExit(Collider& other) override;

    static void Reflect(Reflector<Cleaning>& r);
};

} // namespace bistro
