#pragma once

#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace bistro {

/// Game code's reader of the running world's input (World::Current(); see InputSystem for when values change). With
/// no world every read is zero, false or empty.
class Input {
public:
    Input() = delete;

    /// A smoothed axis ("Horizontal", "Vertical"), -1..1, easing toward its source's value at 3 units per second
    /// and starting from 0 when the direction reverses; a raw axis's delta is added on the same name.
    static float GetAxis(std::string_view name);
    /// The unsmoothed value: a raw axis's delta for this frame ("Mouse X", "Mouse Y"), reset every frame, plus a
    /// smoothed axis's target.
    static float GetAxisRaw(std::string_view name);
    /// The named button went down this frame; true through the frame's late step; no repeat while held.
    static bool GetButtonDown(std::string_view name);
    /// The named button is held (or went down this frame).
    static bool GetButton(std::string_view name);
    /// The named button went up this frame.
    static bool GetButtonUp(std::string_view name);
    /// The key is held (or went down this frame).
    static bool GetKey(KeyCode key);
    /// The key went down this frame.
    static bool GetKeyDown(KeyCode key);
    /// The key went up this frame.
    static bool GetKeyUp(KeyCode key);
    /// The scroll delta of this frame (y > 0: up, or a pinch spreading).
    static Vec2 mouseScrollDelta();

    /// Touches in view: inside fixed steps the view latched for this frame's fixed steps, elsewhere the frame's.
    static int touchCount();
    /// Touch `index` of the same view (0 is the earliest finger still down); an index out of range gives a touch
    /// with finger id -1 in phase Canceled.
    static Touch GetTouch(int index);

    /// Asks for the cursor to be locked (windowed); on touch it only records the wish.
    static void SetCursorLocked(bool locked);
    /// The cursor lock last asked for.
    static bool cursorLocked();
};

} // namespace bistro
