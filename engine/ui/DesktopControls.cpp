#include "engine/ui/DesktopControls.h"

#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LookPad.h"

namespace bistro {
namespace {

bool AnyHeld(const InputSystem& input, const std::vector<KeyCode>& keys) {
    for (KeyCode key : keys) {
        if (input.GetDeviceKey(key)) {
            return true;
        }
    }
    return false;
}

Vec2 KeyDirection(const InputSystem& input, const Joystick& stick) {
    const auto axis = [&](const std::vector<KeyCode>& plus, const std::vector<KeyCode>& minus) {
        return (AnyHeld(input, plus) ? 1.0f : 0.0f) - (AnyHeld(input, minus) ? 1.0f : 0.0f);
    };
    return Vec2{axis(stick.rightKeys, stick.leftKeys), axis(stick.upKeys, stick.downKeys)}.Normalized();
}

} // namespace

DesktopControls::DesktopControls(World& world) : world_(world), input_(world.System<InputSystem>()) {
    // Never removed: systems live as long as their world, no frame runs while it is torn down, and the input
    // system may well go first then.
    input_.AddSource([this] { Apply(); });
}

void DesktopControls::Find() {
    // Inactive ones too: their keys stay claimed while they are hidden.
    sticks_.clear();
    pads_.clear();
    buttons_.clear();
    for (GameObject* root : world_.Roots()) {
        Collect(*root);
    }
}

void DesktopControls::Collect(const GameObject& object) {
    // One walk for all three kinds, every frame, telling them apart by their type records: the three are final, so
    // the exact type is the test, and it spares a dynamic_cast per component of the scene.
    static_assert(std::is_final_v<Joystick> && std::is_final_v<LookPad> && std::is_final_v<HoldButton>);
    const TypeInfo* stick = &TypeOf<Joystick>();
    const TypeInfo* pad = &TypeOf<LookPad>();
    const TypeInfo* button = &TypeOf<HoldButton>();
    for (const auto& c : object.components()) {
        const TypeInfo* type = &c->Type();
        if (type != stick && type != pad && type != button) {
            continue;
        }
        if (!c->IsAlive()) {
            continue;
        }
        if (type == stick) {
            sticks_.emplace_back(static_cast<Joystick*>(c.get()));
        } else if (type == pad) {
            pads_.emplace_back(static_cast<LookPad*>(c.get()));
        } else {
            buttons_.emplace_back(static_cast<HoldButton*>(c.get()));
        }
    }
    for (const Transform* child : object.transform().children()) {
        Collect(child->gameObject());
    }
}

void DesktopControls::Apply() {
    // The scene may have changed since the last frame: look for the controls again.
    Find();
    std::vector<KeyCode> claimed;
    for (const Ref<Joystick>& stick : sticks_) {
        for (const auto* keys : {&stick->upKeys, &stick->downKeys, &stick->leftKeys, &stick->rightKeys}) {
            claimed.insert(claimed.end(), keys->begin(), keys->end());
        }
    }
    for (const Ref<LookPad>& pad : pads_) {
        claimed.push_back(pad->lookKey);
    }
    for (const Ref<HoldButton>& button : buttons_) {
        claimed.push_back(button->pressKey);
    }
    input_.ClaimDeviceKeys(claimed);

    for (const Ref<Joystick>& stick : sticks_) {
        // A zero direction lets go of the keys' hold only; a finger steering the stick keeps it.
        stick->SetVirtualInput(stick->isActiveAndEnabled() ? KeyDirection(input_, *stick) : Vec2::Zero());
    }
    for (const Ref<HoldButton>& button : buttons_) {
        if (button->pressKey == KeyCode::None || !button->isActiveAndEnabled()) {
            continue;
        }
        // A press and release since the last frame holds and lets go at once: the button still reads as pressed
        // in this frame.
        if (input_.GetDeviceKey(button->pressKey)) {
            button->SetVirtualHeld(true);
        }
        if (!input_.DeviceKeyHeld(button->pressKey)) {
            button->SetVirtualHeld(false);
        }
    }
    for (const Ref<LookPad>& pad : pads_) {
        if (!pad->isActiveAndEnabled()) {
            continue;
        }
        if (pad->lookKey != KeyCode::None && input_.GetDeviceKey(pad->lookKey)) {
            pad->AddVirtualLook(input_.pointerDelta());
        }
        if (pad->wheelScrolls) {
            pad->AddVirtualScroll(input_.wheelDelta());
        }
        break; // one pointer and one wheel: the first pad shown takes them
    }
}

} // namespace bistro
