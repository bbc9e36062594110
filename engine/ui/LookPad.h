#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Reflect.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Selectable.h"

namespace bistro {

/// The on-screen look area (usually an invisible image: colour alpha 0, still a raycast target). One finger dragging
/// on it adds its move in pixels, times lookScale, to the raw axes horizontalAxis and verticalAxis, which read it
/// for that frame only. A second finger turns the drag into a pinch: while both are down the look stops, and each
/// change of the distance between them, in pixels, times pinchScale, is added to the frame's vertical scroll delta
/// (spreading is positive). Further fingers are ignored; when one of the two lifts, the other looks again from where
/// it is. The pad holds nothing beyond the frame, so switching it off only forgets its fingers.
class LookPad final : public Selectable {
public:
    /// The raw axis horizontal drags feed; empty feeds none.
    std::string horizontalAxis = "Mouse X";
    /// The raw axis vertical drags feed; empty feeds none.
    std::string verticalAxis = "Mouse Y";
    /// Axis units per pixel of drag.
    float lookScale = 0.05f;
    /// Scroll units per pixel of change of the two fingers' distance.
    float pinchScale = 0.05f;
    /// The key or mouse button that, held in a window, makes the pointer's motion look through the pad
    /// (DesktopControls); None: the pointer never looks.
    KeyCode lookKey = KeyCode::None;
    /// The wheel scrolls through the pad in a window (DesktopControls).
    bool wheelScrolls = false;

    /// Fingers the pad follows (0, 1 looking, or 2 pinching).
    int fingerCount() const { return static_cast<int>(fingers_.size()); }

    /// Looks by a move of `pixels`, as a finger dragging on the pad would (the desktop's mouse look).
    /// Ignored while the pad is not active, enabled and interactable.
    void AddVirtualLook(Vec2 pixels);
    /// Adds `delta` as it is to the frame's scroll delta (the desktop's wheel). Ignored while the pad is not
    /// active, enabled and interactable.
    void AddVirtualScroll(Vec2 delta);

    /// Follows the finger if fewer than two are down.
    void OnPointerDown(const PointerEvent& event) override;
    /// Looks with a lone finger, pinches with two.
    void OnDrag(const PointerEvent& event) override;
    /// Forgets the finger.
    void OnPointerUp(const PointerEvent& event) override;

    static void Reflect(Reflector<LookPad>& r);

private:
    struct Finger {
        int id;
        Vec2 position;
    };

    bool Live() const;
    void Look(Vec2 pixels);

    std::vector<Finger> fingers_; ///< in the order they went down
};

} // namespace bistro
