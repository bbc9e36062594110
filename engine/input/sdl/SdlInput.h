#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/input/KeyCode.h"

union SDL_Event;

namespace bistro {

class HoldButton;
class InputSystem;
class Joystick;
class LookPad;

/// The windowed platform's input: `world.System<SdlInput>().HandleEvent(event)` for every SDL event, before the
/// frame that should see it. Screen points are converted to the input system's pixels (bottom-left origin, the
/// drawable's pixels, so a high-density window maps right).
///
/// Mapping, as on a phone:
///  - SDL finger events are touches, with finger ids from 1 up (the lowest id free when the finger lands); the
///    left mouse button is touch 0. Touches SDL makes up from the mouse, and mouse events it makes up from touches,
///    are dropped, so nothing arrives twice.
///  - Keys reach the input system by their KeyCode (mouse buttons as Mouse0..Mouse2), except the keys that stand in
///    for the on-screen controls: WASD and the arrows steer the first active Joystick; Space holds the HoldButtons
///    whose button is "Jump" (or whose key is Space); left Shift and left Ctrl hold the HoldButtons whose key they
///    are (the run and crouch buttons). Moving the mouse with the right button held looks through the first active
///    LookPad, and the wheel scrolls through it. With the controls hidden (no active control) these keys do
///    nothing; a key held while a control appears takes hold of it at the next frame.
///  - Losing the window's focus lets go of everything: fingers cancel, keys, buttons and controls release.
class SdlInput final : public WorldSystem {
public:
    /// Registers as a source of the world's input system: the held control keys are applied to the on-screen
    /// controls at the start of each frame.
    explicit SdlInput(World& world);

    /// Feeds one SDL event; true when it was an input or focus event this took in.
    bool HandleEvent(const SDL_Event& event);
    /// Lets go of every finger, key, button and control (also done on focus loss).
    void ReleaseAll();

    /// The reserved finger id of the left mouse button.
    static constexpr int kMouseFinger = 0;

private:
    /// The on-screen controls in hierarchy order, found at most once per frame (a mouse sends many events a frame).
    struct Controls {
        std::vector<Ref<Joystick>> sticks;
        std::vector<Ref<LookPad>> pads;
        std::vector<Ref<HoldButton>> buttons;
    };
    const Controls& FindControls();
    Joystick* FirstStick();
    LookPad* FirstPad();
    std::vector<HoldButton*> ActiveButtons();

    void ApplyControls();
    void ReleaseControls();
    bool Key(KeyCode key, bool down);
    void Finger(const SDL_Event& event);
    void MouseButton(const SDL_Event& event);
    void MouseMotion(const SDL_Event& event);
    void Wheel(const SDL_Event& event);
    Vec2 MousePixels(uint32_t windowId, float x, float y) const;
    Vec2 MouseScale(uint32_t windowId) const;
    Vec2 StickDirection() const;

    World& world_;
    InputSystem& input_;
    std::set<KeyCode> controlKeys_;                      ///< control keys held now
    std::map<std::pair<int64_t, int64_t>, int> fingers_; ///< SDL (touch, finger) → our finger id
    bool mouseDown_ = false;
    bool looking_ = false; ///< right button held
    bool steered_ = false; ///< the keys steered a stick at the last frame
    Controls controls_;
    bool controlsStale_ = true;
};

} // namespace bistro
