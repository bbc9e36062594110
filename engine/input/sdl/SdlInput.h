#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/input/KeyCode.h"

union SDL_Event;

namespace bistro {

class InputSystem;

/// The windowed platform's input: `world.System<SdlInput>().HandleEvent(event)` for every SDL event, before the
/// frame that should see it. It only translates: screen points become the input system's pixels (bottom-left
/// origin, the drawable's pixels, so a high-density window maps right), and
///  - SDL finger events are touches, with finger ids from 1 up (the lowest id free when the finger lands); the
///    left mouse button is touch 0. Touches SDL makes up from the mouse, and mouse events it makes up from touches,
///    are dropped, so nothing arrives twice.
///  - keys and mouse buttons (Mouse0..Mouse2) are device keys by their KeyCode; Android's back key is Escape;
///  - mouse motion is the pointer's motion, except while the left button drags touch 0; the wheel is the wheel.
/// What those keys, the motion and the wheel drive on screen is the interface's business (engine/ui).
/// Losing the window's focus lets go of everything: fingers cancel, keys and buttons release.
class SdlInput final : public WorldSystem {
public:
    /// Feeds the world's input system (made if need be).
    explicit SdlInput(World& world);

    /// Feeds one SDL event; true when it was an input or focus event this took in.
    bool HandleEvent(const SDL_Event& event);
    /// Lets go of every finger, key and button (also done on focus loss).
    void ReleaseAll();

    /// The reserved finger id of the left mouse button.
    static constexpr int kMouseFinger = 0;

private:
    void Finger(const SDL_Event& event);
    void MouseButton(const SDL_Event& event);
    void MouseMotion(const SDL_Event& event);
    void Wheel(const SDL_Event& event);
    Vec2 MousePixels(uint32_t windowId, float x, float y) const;
    Vec2 MouseScale(uint32_t windowId) const;

    InputSystem& input_;
    std::map<std::pair<int64_t, int64_t>, int> fingers_; ///< SDL (touch, finger) → our finger id
    bool mouseDown_ = false;
};

} // namespace bistro
