#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// One finger's contact with a widget, as the interface dispatch reports it.
struct PointerEvent {
    int fingerId = -1;
    /// Screen pixels, bottom-left origin.
    Vec2 position;
    /// Where the finger went down on the widget.
    Vec2 pressPosition;
    /// The move since the previous event of this press.
    Vec2 delta;
    /// The press ended without the finger lifting over the widget in the usual way: the widget was switched off
    /// or the platform cancelled the finger.
    bool canceled = false;
};

/// A widget that handles touches (Button, Toggle, Slider, on-screen controls). A touch whose topmost raycast target
/// is this object or one below it (the button's image, its label) is handed to the nearest enabled Selectable up
/// the chain, which then owns that finger until it lifts: the pointer hooks run on it whatever lies under the finger
/// later. A non-interactable widget still takes the touch but its hooks do not run (a press that began while it was
/// interactable still gets its OnPointerUp). Switching the widget off (or its object) releases every press on it
/// at once, with OnPointerUp marked canceled, so a held control never stays held while hidden.
class Selectable : public Component {
public:
    /// Reacts to touches; off, it still takes them and does nothing.
    bool interactable = true;

    /// A finger went down on the widget (interactable).
    virtual void OnPointerDown(const PointerEvent& /*event*/) {}
    /// A finger that went down on the widget moved (interactable).
    virtual void OnDrag(const PointerEvent& /*event*/) {}
    /// A finger that went down on the widget lifted, anywhere, or the press was released (canceled).
    virtual void OnPointerUp(const PointerEvent& /*event*/) {}
    /// A finger that went down on the widget lifted over it (interactable when it lifts).
    virtual void OnPointerClick(const PointerEvent& /*event*/) {}

    /// Some finger is pressing the widget.
    bool pressed() const { return !presses_.empty(); }
    /// Releases every press on the widget (OnPointerUp, canceled).
    void ReleaseAll();

    /// Releases every press: a control switched off lets go of what it holds.
    void OnDisable() final;

    /// Declares the shared fields (derived types call r.Inherit<Selectable>() first).
    /// The widget that takes a touch landing on `object`: the nearest enabled Selectable on it or an ancestor.
    static Selectable* HandlerOf(const GameObject& object);

    static void Reflect(Reflector<Selectable>& r);

protected:
    // Called by the interface dispatch for fingers, and by derived controls for pointers of their own that no finger
    // uses (the windowed backend's keyboard and mouse stand-ins), so those are released with the rest. Each returns
    // false when the widget no longer holds the pointer.
    void BeginPress(int fingerId, Vec2 position);
    bool DragPress(int fingerId, Vec2 position);
    bool EndPress(int fingerId, Vec2 position, bool canceled, PointerEvent* ended);

private:
    friend class UiSystem;
    struct Press {
        int fingerId;
        Vec2 pressPosition;
        Vec2 position;
        bool notified; ///< OnPointerDown ran, so OnPointerUp is owed
    };

    void Click(const PointerEvent& event);

    std::vector<Press> presses_;
};

} // namespace bistro
