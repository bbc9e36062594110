#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Selectable.h"

namespace bistro {

class RectTransform;

/// The on-screen movement stick. The first finger on it (or the desktop's stand-in, SetVirtualInput) steers it: the
/// finger's offset from the centre of the stick's rectangle, over radius, clamped to the unit circle, becomes the
/// targets of the smoothed axes horizontalAxis and verticalAxis; the input system eases the read values toward them.
/// Other fingers on the stick are ignored until the steering one lifts. Lifting it, cancelling it, or switching the
/// stick off sets both targets back to 0 and recentres the knob.
class Joystick final : public Selectable {
public:
    /// The smoothed axis the stick's x feeds; empty feeds none.
    std::string horizontalAxis = "Horizontal";
    /// The smoothed axis the stick's y feeds; empty feeds none.
    std::string verticalAxis = "Vertical";
    /// The finger offset, in the stick's own reference units, that reads as full deflection.
    float radius = 100.0f;
    /// Shown at the stick's position (its anchoredPosition is set to the deflection in reference units; it rests at
    /// 0, so anchor it at the centre of the stick), optional.
    Ref<RectTransform> knob;
    /// Keyboard keys that push the stick up in a window (DesktopControls); empty: none.
    std::vector<KeyCode> upKeys;
    /// Keyboard keys that push the stick down in a window.
    std::vector<KeyCode> downKeys;
    /// Keyboard keys that push the stick left in a window.
    std::vector<KeyCode> leftKeys;
    /// Keyboard keys that push the stick right in a window.
    std::vector<KeyCode> rightKeys;

    /// The deflection the stick feeds now, within the unit circle; zero while nothing steers it.
    Vec2 value() const { return value_; }
    /// Some pointer steers the stick.
    bool steering() const { return pointer_ != kNoPointer; }

    /// Steers the stick as a finger held at `direction` (x right, y up, within the unit circle) would, for the
    /// desktop's keys (DesktopControls); a zero direction lets go. Ignored while the stick is not active and enabled,
    /// or when a finger steers it.
    void SetVirtualInput(Vec2 direction);

    /// Recentres the knob.
    void Awake() override;
    /// The first pointer down takes the stick and steers it at once.
    void OnPointerDown(const PointerEvent& event) override;
    /// The steering pointer moves the stick.
    void OnDrag(const PointerEvent& event) override;
    /// The steering pointer lets go (or is released): both axes go back to 0.
    void OnPointerUp(const PointerEvent& event) override;

    static void Reflect(Reflector<Joystick>& r);

private:
    static constexpr int kNoPointer = -1;

    void Follow(Vec2 screenPosition);
    void Feed(Vec2 value);

    int pointer_ = kNoPointer;
    Vec2 value_;
};

} // namespace bistro
