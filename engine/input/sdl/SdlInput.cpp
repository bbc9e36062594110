#include "engine/input/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LookPad.h"

namespace bistro {
namespace {

KeyCode FromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - SDL_SCANCODE_A));
    }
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
    case SDL_SCANCODE_AC_BACK: // a phone's back key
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

/// The keys that stand in for the on-screen controls (they never reach the input system directly).
bool IsControlKey(KeyCode key) {
    switch (key) {
    case KeyCode::W:
    case KeyCode::A:
    case KeyCode::S:
    case KeyCode::D:
    case KeyCode::UpArrow:
    case KeyCode::DownArrow:
    case KeyCode::LeftArrow:
    case KeyCode::RightArrow:
    case KeyCode::Space:
    case KeyCode::LeftShift:
    case KeyCode::LeftControl:
        return true;
    default:
        return false;
    }
}

/// The keyboard key that holds a hold button: Space for the jump button, else the key it holds.
bool HoldsWith(const HoldButton& button, KeyCode key) {
    if (key == KeyCode::Space && button.buttonName == "Jump") {
        return true;
    }
    return button.key == key;
}

} // namespace

SdlInput::SdlInput(World& world) : world_(world), input_(world.System<InputSystem>()) {
    // Never removed: systems live as long as their world, no frame runs while it is torn down, and the input
    // system may well go first then.
    input_.AddSource([this] { ApplyControls(); });
}

const SdlInput::Controls& SdlInput::FindControls() {
    if (controlsStale_) {
        // Inactive ones too: a control may show later in the frame, and each use checks that it is live.
        controls_ = Controls{};
        for (GameObject* root : world_.Roots()) {
            for (Joystick* stick : root->GetComponentsInChildren<Joystick>(true)) {
                controls_.sticks.emplace_back(stick);
            }
            for (LookPad* pad : root->GetComponentsInChildren<LookPad>(true)) {
                controls_.pads.emplace_back(pad);
            }
            for (HoldButton* button : root->GetComponentsInChildren<HoldButton>(true)) {
                controls_.buttons.emplace_back(button);
            }
        }
        controlsStale_ = false;
    }
    return controls_;
}

Joystick* SdlInput::FirstStick() {
    for (const Ref<Joystick>& stick : FindControls().sticks) {
        if (stick && stick->isActiveAndEnabled()) {
            return stick.Get();
        }
    }
    return nullptr;
}

LookPad* SdlInput::FirstPad() {
    for (const Ref<LookPad>& pad : FindControls().pads) {
        if (pad && pad->isActiveAndEnabled()) {
            return pad.Get();
        }
    }
    return nullptr;
}

std::vector<HoldButton*> SdlInput::ActiveButtons() {
    std::vector<HoldButton*> out;
    for (const Ref<HoldButton>& button : FindControls().buttons) {
        if (button && button->isActiveAndEnabled()) {
            out.push_back(button.Get());
        }
    }
    return out;
}

Vec2 SdlInput::StickDirection() const {
    Vec2 d;
    auto held = [&](KeyCode a, KeyCode b) { return controlKeys_.contains(a) || controlKeys_.contains(b); };
    d.x = (held(KeyCode::D, KeyCode::RightArrow) ? 1.0f : 0.0f) - (held(KeyCode::A, KeyCode::LeftArrow) ? 1.0f : 0.0f);
    d.y = (held(KeyCode::W, KeyCode::UpArrow) ? 1.0f : 0.0f) - (held(KeyCode::S, KeyCode::DownArrow) ? 1.0f : 0.0f);
    return d.Normalized();
}

void SdlInput::ApplyControls() {
    // Reapplied every frame, as a finger resting on the glass would be: a control that appears under a held key
    // takes it; one that hides lets go by itself.
    // The scene may have changed since the last frame: look for the controls again once in this one.
    controlsStale_ = true;
    const Vec2 direction = StickDirection();
    if (direction != Vec2::Zero()) {
        if (Joystick* stick = FirstStick()) {
            stick->SetVirtualInput(direction);
        }
        steered_ = true;
    } else if (steered_) {
        for (const Ref<Joystick>& stick : FindControls().sticks) {
            if (stick) {
                stick->SetVirtualInput(Vec2::Zero());
            }
        }
        steered_ = false;
    }
    for (HoldButton* button : ActiveButtons()) {
        bool held = false;
        for (KeyCode key : {KeyCode::Space, KeyCode::LeftShift, KeyCode::LeftControl}) {
            held = held || (controlKeys_.contains(key) && HoldsWith(*button, key));
        }
        if (held) {
            button->SetVirtualHeld(true);
        }
    }
    controlsStale_ = true; // events before the next frame see the scene as this frame leaves it
}

void SdlInput::ReleaseControls() {
    const Controls& controls = FindControls();
    for (const Ref<Joystick>& stick : controls.sticks) {
        if (stick) {
            stick->SetVirtualInput(Vec2::Zero());
        }
    }
    for (const Ref<HoldButton>& button : controls.buttons) {
        if (button) {
            button->SetVirtualHeld(false);
        }
    }
    steered_ = false;
}

bool SdlInput::Key(KeyCode key, bool down) {
    if (key == KeyCode::None) {
        return false;
    }
    if (!IsControlKey(key)) {
        input_.SetKey(key, down);
        return true;
    }
    if (down) {
        controlKeys_.insert(key);
        if (key == KeyCode::Space || key == KeyCode::LeftShift || key == KeyCode::LeftControl) {
            // Held at once rather than at the next frame, so a press shorter than a frame still counts.
            for (HoldButton* button : ActiveButtons()) {
                if (HoldsWith(*button, key)) {
                    button->SetVirtualHeld(true);
                }
            }
        }
        return true;
    }
    controlKeys_.erase(key);
    if (key == KeyCode::Space || key == KeyCode::LeftShift || key == KeyCode::LeftControl) {
        for (const Ref<HoldButton>& button : FindControls().buttons) {
            if (!button) {
                continue;
            }
            bool stillHeld = false;
            for (KeyCode other : controlKeys_) {
                stillHeld = stillHeld || HoldsWith(*button, other);
            }
            if (HoldsWith(*button, key) && !stillHeld) {
                button->SetVirtualHeld(false);
            }
        }
    }
    return true;
}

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
    return Vec2{x * scale.x, static_cast<float>(Screen::height()) - y * scale.y};
}

void SdlInput::Finger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    if (f.touchId == SDL_MOUSE_TOUCHID) {
        return; // made up from the mouse, which arrives as itself
    }
    const Vec2 position{f.x * Screen::width(), (1.0f - f.y) * Screen::height()};
    const auto key = std::make_pair(static_cast<int64_t>(f.touchId), static_cast<int64_t>(f.fingerId));
    auto it = fingers_.find(key);
    if (event.type == SDL_FINGERDOWN) {
        if (it == fingers_.end()) {
            int id = kMouseFinger + 1;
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
        input_.SetKey(KeyCode::Mouse0, down);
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
        input_.SetKey(KeyCode::Mouse1, down);
        looking_ = down;
        break;
    case SDL_BUTTON_MIDDLE:
        input_.SetKey(KeyCode::Mouse2, down);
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
        input_.FingerMove(kMouseFinger, MousePixels(m.windowID, static_cast<float>(m.x), static_cast<float>(m.y)));
    }
    // Looking with the right button, or with the pointer captured (relative mode); not while the left button drags
    // a finger, which looks through the pad by itself when it is on it.
    if ((looking_ || SDL_GetRelativeMouseMode()) && !mouseDown_) {
        if (LookPad* pad = FirstPad()) {
            const Vec2 scale = MouseScale(m.windowID);
            pad->AddVirtualLook(Vec2{m.xrel * scale.x, -m.yrel * scale.y});
        }
    }
}

void SdlInput::Wheel(const SDL_Event& event) {
    const SDL_MouseWheelEvent& w = event.wheel;
    if (w.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    const float flip = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    if (LookPad* pad = FirstPad()) {
        pad->AddVirtualScroll(Vec2{w.preciseX * flip, w.preciseY * flip});
    }
}

void SdlInput::ReleaseAll() {
    ReleaseControls();
    controlKeys_.clear();
    fingers_.clear();
    mouseDown_ = false;
    looking_ = false;
    input_.CancelAllFingers();
    input_.ReleaseAll();
}

bool SdlInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.key.repeat) {
            return true; // a held key is held, not pressed again
        }
        return Key(FromScancode(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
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
