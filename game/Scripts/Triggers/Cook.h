#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/render/OffscreenIndicator.h"

namespace bistro {

class Collider;

/// The cooking station's zone. Walking in with an order whose food is not done opens the cooking view: the station
/// camera, the work panel and the order's recipe objects; otherwise it writes a notification. Walking out, or the
/// food's last step, closes the view through ExitCookingOrder. Only the collider tagged "Player" counts.
class Cook : public Component {
public:
    /// The cooking station's virtual camera object.
    Ref<GameObject> cookingCamera;
    /// The station's marker effect, shown while the player is away.
    Ref<GameObject> cookParticle;
    /// The station's off-screen marker; switched off for good at the first entry.
    Ref<OffscreenIndicator> cookIndicator;

    /// Player only: hides the marker and the indicator, then opens the view or writes a notification.
    void OnTriggerEnter(Collider& other) override;
    /// Player only: keeps the marker hidden while the player stands inside.
    void OnTriggerStay(Collider& other) override;
    /// Player only: closes the view.
    void OnTriggerExit(Collider& other) override;

    /// Shows the marker and clears the notification; with an order in preparation it also closes the cooking view
    /// (camera and panel off, movement controls on, the order's recipe objects off).
    void ExitCookingOrder();

    static void Reflect(Reflector<Cook>& r);
};

} // namespace bistro
