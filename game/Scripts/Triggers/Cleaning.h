#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/render/OffscreenIndicator.h"
#include "engine/render/VirtualCamera.h"
#include "game/Scripts/Triggers/StationZone.h"

namespace bistro {

/// The sink's zone. Walking in while the served chair's table is being cleared opens the sink view and brings up
/// the dishes to wash; the cleaning-done button closes it. Only the collider tagged "Player" counts.
class Cleaning : public StationZone {
public:
    /// The sink's view.
    Ref<VirtualCamera> cleaningCamera;
    /// The looping marker shown while the zone waits for the player.
    Ref<GameObject> cleanParticle;
    /// The sink's off-screen marker; switched off for good at the first entry.
    Ref<OffscreenIndicator> cleanIndicator;

    static void Reflect(Reflector<Cleaning>& r);

protected:
    const Ref<GameObject>& Marker() const override { return cleanParticle; }
    const Ref<OffscreenIndicator>& Indicator() const override { return cleanIndicator; }
    /// While the served chair's table is being cleared, opens the sink view; the view stays open on exit.
    void Entered() override;
};

} // namespace bistro
