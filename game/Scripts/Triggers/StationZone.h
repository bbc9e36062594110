#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/OffscreenIndicator.h"

namespace bistro {

class Collider;
class PrepareOrder;

/// What the kitchen's zones do alike: only the collider tagged "Player" counts; walking in hides the station's
/// marker effect and switches its off-screen marker off for good; standing inside keeps the marker hidden. Each zone
/// says what its entry opens and what its exit closes.
class StationZone : public Component {
public:
    /// Player only: hides the marker and the indicator, then the zone's own entry.
    void OnTriggerEnter(Collider& other) final;
    /// Player only: keeps the marker hidden while the player stands inside.
    void OnTriggerStay(Collider& other) final;
    /// Player only: the zone's own exit.
    void OnTriggerExit(Collider& other) final;

protected:
    /// The station's marker effect, shown while the player is away.
    virtual const Ref<GameObject>& Marker() const = 0;
    /// The station's off-screen marker.
    virtual const Ref<OffscreenIndicator>& Indicator() const = 0;
    /// After the marks are hidden: what walking in opens.
    virtual void Entered() = 0;
    /// What walking out does; by default the marker shows again.
    virtual void Left();

    /// For a station that serves the order in preparation: the tracker when the order's item (`ready`) is still to
    /// make, else null after notifying `readyText` (item done) or `noOrderText` (no order taken).
    PrepareOrder* OrderToMake(bool PrepareOrder::*ready, const char* readyText, const char* noOrderText) const;
    /// The closing steps shared by the stations: the marker shows, the notification goes; returns the tracker when
    /// an order is in preparation (its view is to close), else null.
    PrepareOrder* LeaveStation() const;
};

} // namespace bistro
