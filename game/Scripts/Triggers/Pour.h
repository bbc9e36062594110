#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/render/OffscreenIndicator.h"
#include "game/Scripts/Triggers/StationZone.h"

namespace bistro {

/// The drink station's zone. Walking in with an order whose drink is not done opens the drink view through the
/// coffee camera (drinks 0 to 2) or the other drink camera (3 to 5); otherwise it writes a notification. Walking
/// out, or the drink's finish, closes the view through ExitCookingOrder. Only the collider tagged "Player" counts.
class Pour : public StationZone {
public:
    /// The virtual camera object for drinks 3 to 5.
    Ref<GameObject> drinkCamera;
    /// The virtual camera object for drinks 0 to 2.
    Ref<GameObject> coffeeCamera;
    /// The station's marker effect, shown while the player is away.
    Ref<GameObject> pourParticle;
    /// The station's off-screen marker; switched off for good at the first entry.
    Ref<OffscreenIndicator> drinkIndicator;

    /// Shows the marker and clears the notification; with an order in preparation it also closes the drink view
    /// (both cameras and the panel off, movement controls on, the order's recipe objects off).
    void ExitCookingOrder();

    static void Reflect(Reflector<Pour>& r);

protected:
    const Ref<GameObject>& Marker() const override { return pourParticle; }
    const Ref<OffscreenIndicator>& Indicator() const override { return drinkIndicator; }
    /// Opens the drink view, or writes a notification.
    void Entered() override;
    /// Closes the view.
    void Left() override { ExitCookingOrder(); }

private:
    /// The drink id of the order in preparation (its seat), else the selected chair's seat's; -1 with neither.
    int OrderedDrink() const;
};

} // namespace bistro
