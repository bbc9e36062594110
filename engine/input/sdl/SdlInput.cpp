/*
 * Translates SDL events into calls on the world's InputSystem. HandleEvent is the entry: it sorts
 * events by type and hands them to the finger, button, motion and wheel handlers, which convert
 * coordinates before passing them on. Two pieces of state link one event to the next: the map from
 * SDL fingers to our ids, and whether the left button is dragging touch 0. ReleaseAll resets both
 * together with the input system, so the two sides agree on what is down.
 */
#include "engine/input/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"

namespace bistro {
namespace {

// Maps by scancode, the key's physical place, so the keyboard layout does not matter. The range
// branches need the KeyCode letters, digits 1 to 9 and function keys to be consecutive and in
// SDL's order: SDL_SCANCODE_C is A + 2 and becomes KeyCode::A + 2. Keys without a mapping give
// None.
KeyCode FromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - SDL_SCANCODE_A));
    }
    // SDL places 0 after 9, so it falls outside this range and has its own case below.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (code - SDL_SCANCODE_1));
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (code - SDL_SCANCODE_F1));
    }
    switch (code) {
    case SDL_SCANCODE_0:
        return KeyCode::Alpha0;
    case SDL_SCANCODE_BACKSPACE:
        return KeyCode::Backspace;
    case SDL_SCANCODE_TAB:
        return KeyCode::Tab;
    case SDL_SCANCODE_RETURN:
        return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: // Android's back key: the game hears it as Escape
        return KeyCode::Escape;
    case SDL_SCANCODE_SPACE:
        return KeyCode::Space;
    case SDL_SCANCODE_DELETE:
        return KeyCode::Delete;
    case SDL_SCANCODE_UP:
        return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
        return KeyCode::DownArrow;
    case SDL_SCANCODE_RIGHT:
        return KeyCode::RightArrow;
    case SDL_SCANCODE_LEFT:
        return KeyCode::LeftArrow;
    case SDL_SCANCODE_INSERT:
        return KeyCode::Insert;
    case SDL_SCANCODE_HOME:
        return KeyCode::Home;
    case SDL_SCANCODE_END:
        return KeyCode::End;
    case SDL_SCANCODE_PAGEUP:
        return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
        return KeyCode::PageDown;
    case SDL_SCANCODE_RSHIFT:
        return KeyCode::RightShift;
    case SDL_SCANCODE_LSHIFT:
        return KeyCode::LeftShift;
    case SDL_SCANCODE_RCTRL:
        return KeyCode::RightControl;
    case SDL_SCANCODE_LCTRL:
        return KeyCode::LeftControl;
    case SDL_SCANCODE_RALT:
        return KeyCode::RightAlt;
    case SDL_SCANCODE_LALT:
        return KeyCode::LeftAlt;
    default:
        return KeyCode::None;
    }
}

} // namespace

SdlInput::SdlInput(World& world) : input_(world.System<InputSystem>()) {}

// Drawable pixels per window unit: a window 800 wide with a drawable 1600 wide gives x = 2. An
// unknown window or an empty size gives 1:1, which also keeps the division away from zero.
Vec2 SdlInput::MouseScale(uint32_t windowId) const {
    SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!window) {
        return Vec2::One();
    }
    int w = 0;
    int h = 0;
    int dw = 0;
    int dh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    if (w <= 0 || h <= 0 || dw <= 0 || dh <= 0) {
        return Vec2::One();
    }
    return Vec2{static_cast<float>(dw) / w, static_cast<float>(dh) / h};
}

Vec2 SdlInput::MousePixels(uint32_t windowId, float x, float y) const {
    const Vec2 scale = MouseScale(windowId);
    // SDL's y runs down from the top. With a screen 1200 high and scale 2, y = 100 becomes 1200 -
    // 200 = 1000.
    return Vec2{x * scale.x, static_cast<float>(Screen::height()) - y * scale.y};
}

void SdlInput::Finger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    if (f.touchId == SDL_MOUSE_TOUCHID) {
        return; // made up from the mouse, which arrives as itself
    }
    // SDL gives finger coordinates as fractions of the window, so they scale by the screen size
    // directly and need no MouseScale. On a screen 1000 high, y = 0.25 becomes 750.
    const Vec2 position{f.x * Screen::width(), (1.0f - f.y) * Screen::height()};
    const auto key = std::make_pair(static_cast<int64_t>(f.touchId), static_cast<int64_t>(f.fingerId));
    auto it = fingers_.find(key);
    if (event.type == SDL_FINGERDOWN) {
        // A repeated down for a known finger keeps its id, and FingerDown then treats it as a
        // move.
        if (it == fingers_.end()) {
            int id = kMouseFinger + 1;
            // The map is ordered by SDL's ids, not ours, so each candidate is checked against all
            // entries. With 1 and 3 taken, the new finger gets 2.
            while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& e) { return e.second == id; })) {
                ++id;
            }
            it = fingers_.emplace(key, id).first;
        }
        input_.FingerDown(it->second, position);
        return;
    }
    if (it == fingers_.end()) {
        return; // a finger that went down before we listened
    }
    if (event.type == SDL_FINGERMOTION) {
        input_.FingerMove(it->second, position);
    } else {
        input_.FingerUp(it->second, position);
        // Erased only after the id has been passed on; from here the id is free for the next
        // finger.
        fingers_.erase(it);
    }
}

void SdlInput::MouseButton(const SDL_Event& event) {
    const SDL_MouseButtonEvent& b = event.button;
    if (b.which == SDL_TOUCH_MOUSEID) {
        return; // made up from a finger, which arrives as itself
    }
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    switch (b.button) {
    case SDL_BUTTON_LEFT: {
        input_.SetDeviceKey(KeyCode::Mouse0, down);
        const Vec2 position = MousePixels(b.windowID, static_cast<float>(b.x), static_cast<float>(b.y));
        if (down) {
            input_.FingerDown(kMouseFinger, position);
        } else if (mouseDown_) {
            input_.FingerUp(kMouseFinger, position);
        }
        mouseDown_ = down;
        break;
    }
    case SDL_BUTTON_RIGHT:
        input_.SetDeviceKey(KeyCode::Mouse1, down);
        break;
    case SDL_BUTTON_MIDDLE:
        input_.SetDeviceKey(KeyCode::Mouse2, down);
        break;
    default:
        break;
    }
}

void SdlInput::MouseMotion(const SDL_Event& event) {
    const SDL_MouseMotionEvent& m = event.motion;
    if (m.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    if (mouseDown_) {
        // The left button drags touch 0; that motion is the finger's, not the pointer's.
        input_.FingerMove(kMouseFinger, MousePixels(m.windowID, static_cast<float>(m.x), static_cast<float>(m.y)));
        return;
    }
    const Vec2 scale = MouseScale(m.windowID);
    // A difference needs the scale and the flipped sign but no screen height: yrel = -5 at scale 2
    // is 10 pixels up.
    input_.AddPointerDelta(Vec2{m.xrel * scale.x, -m.yrel * scale.y});
}

void SdlInput::Wheel(const SDL_Event& event) {
    const SDL_MouseWheelEvent& w = event.wheel;
    if (w.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    // SDL marks the direction as flipped when the system reverses scrolling; undoing the sign
    // keeps y > 0 as away from the user.
    const float flip = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    input_.AddWheel(Vec2{w.preciseX * flip, w.preciseY * flip});
}

// Forgetting the SDL fingers means their later motion and up events are ignored until they go down
// again. Fingers need their own call because InputSystem::ReleaseAll covers keys, buttons and
// axes.
void SdlInput::ReleaseAll() {
    fingers_.clear();
    mouseDown_ = false;
    input_.CancelAllFingers();
    input_.ReleaseAll();
}

// True for finger and mouse events even when the handler drops them, as with duplicates SDL makes
// up or buttons past the middle one. A first press of an unmapped key, or a window event other
// than focus loss, returns false and stays open to the caller.
bool SdlInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.key.repeat) {
            return true; // a held key is held, not pressed again
        }
        if (const KeyCode key = FromScancode(event.key.keysym.scancode); key != KeyCode::None) {
            input_.SetDeviceKey(key, event.type == SDL_KEYDOWN);
            return true;
        }
        return false;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        Finger(event);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        MouseButton(event);
        return true;
    case SDL_MOUSEMOTION:
        MouseMotion(event);
        return true;
    case SDL_MOUSEWHEEL:
        Wheel(event);
        return true;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            ReleaseAll();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace bistro
