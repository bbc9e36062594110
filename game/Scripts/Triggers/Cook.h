#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/render/OffscreenIndicator.h"
#include "game/Scripts/Triggers/StationZone.h"

namespace bistro {

/// The cooking station's zone. Walking in with an order whose food is not done opens the cooking view: the station
/// camera, the work panel and the order's recipe objects; otherwise it writes a notification. Walking out, or the
/// food's last step, closes the view through ExitCookingOrder. Only the collider tagged "Player" counts.
class Cook : public StationZone {
public:
    /// The cooking station's virtual camera object.
    Ref<GameObject> cookingCamera;
    /// The station's marker effect, shown while the player is away.
    Ref<GameObject> cookParticle;
    /// The station's off-screen marker; switched off for good at the first entry.
    Ref<OffscreenIndicator> cookIndicator;

    /// Shows the marker and clears the notification; with an order in preparation it also closes the cooking view
    /// (camera and panel off, movement controls on, the order's recipe objects off).
    void ExitCookingOrder();

    static void Reflect(Reflector<Cook>& r);

protected:
    const Ref<GameObject>& Marker() const override { return cookParticle; }
    const Ref<OffscreenIndicator>& Indicator() const override { return cookIndicator; }
    /// Opens the cooking view, or writes a notification.
    void Entered() override;
    /// Closes the view.
    void Left() override { ExitCookingOrder(); }
};

} // namespace bistro
