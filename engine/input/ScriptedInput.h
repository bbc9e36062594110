#pragma once

#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/input/KeyCode.h"

namespace bistro {

class InputSystem;

/// The input source of tests: `world.System<ScriptedInput>()`. Every call reaches the world's InputSystem at once, as
/// a platform event pumped at that moment would: a call between two frames is seen by the next frame (its touches at
/// that frame's step 1), a call inside a frame by the steps that read after it (touch views refresh at the next
/// frame). Step the frames yourself; nothing here waits.
class ScriptedInput final : public WorldSystem {
public:
    /// Feeds the world's input system (made if need be).
    explicit ScriptedInput(World& world);

    /// Puts a finger down at a screen point (pixels, bottom-left origin).
    void Down(int fingerId, Vec2 position);
    /// Moves a finger that is down.
    void Move(int fingerId, Vec2 position);
    /// Lifts a finger where it last was.
    void Up(int fingerId);
    /// Lifts a finger at a screen point.
    void Up(int fingerId, Vec2 position);
    /// Cancels a finger (as focus loss does).
    void Cancel(int fingerId);
    /// Puts a finger down and lifts it at once, using the lowest finger id not held; returns that id. The frame view
    /// shows it Began in the next frame and Ended in the one after; the interface clicks in the next frame.
    int Tap(Vec2 position);

    /// Holds a key until Release.
    void Hold(KeyCode key);
    /// Releases a held key.
    void Release(KeyCode key);

    /// Holds a key of the platform's keyboard or mouse until ReleaseDeviceKey (what a windowed backend reports).
    void HoldDeviceKey(KeyCode key);
    /// Releases a device key.
    void ReleaseDeviceKey(KeyCode key);
    /// Moves the platform's pointer by `pixels` (x right, y up), outside any finger drag.
    void MovePointer(Vec2 pixels);
    /// Turns the platform's wheel.
    void TurnWheel(Vec2 delta);

    /// Sets a smoothed axis's target (-1..1); it stays until set again.
    void SetAxis(std::string_view name, float value);
    /// Adds to a raw axis's delta for the next frame (or the current one, from inside it).
    void AddAxisDelta(std::string_view name, float delta);
    /// Presses and releases a named button: down for one frame.
    void PressButton(std::string_view name);
    /// Holds a named button until ReleaseButton.
    void HoldButton(std::string_view name);
    /// Releases a named button held with HoldButton.
    void ReleaseButton(std::string_view name);
    /// Adds to the scroll delta.
    void Scroll(Vec2 delta);

    /// The system the calls go to.
    InputSystem& input() const { return input_; }

private:
    InputSystem& input_;
};

} // namespace bistro
