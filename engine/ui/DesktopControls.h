#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace bistro {

class GameObject;
class HoldButton;
class InputSystem;
class Joystick;
class LookPad;

/// The keyboard and mouse standing in for the on-screen controls, on a desktop: `world.System<DesktopControls>()`.
/// It reads the platform's device keys, pointer motion and wheel from the input system and drives the controls with
/// the keys their own data names: a Joystick's upKeys, downKeys, leftKeys and rightKeys steer it; a HoldButton's
/// pressKey holds it; while the first active LookPad's lookKey is held the pointer's motion looks through it, and
/// the wheel scrolls through it when its wheelScrolls is set. Every key a control names is claimed, so it does not
/// also read as itself: with the controls hidden those keys do nothing, as on a phone.
///
/// It runs as a source of the input system, at the start of frame step 1, and reapplies the held keys every frame, as
/// a finger resting on the glass would be: a control that appears under a held key takes it, one that hides lets go
/// by itself. A key pressed and released between two frames still presses once.
class DesktopControls final : public WorldSystem {
public:
    /// Registers as a source of the world's input system (made if need be).
    explicit DesktopControls(World& world);

private:
    void Apply();
    /// Gathers the controls anew, every frame.
    void Find();
    /// Adds the controls on `object` and below, depth first.
    void Collect(const GameObject& object);

    World& world_;
    InputSystem& input_;
    std::vector<Ref<Joystick>> sticks_;
    std::vector<Ref<LookPad>> pads_;
    std::vector<Ref<HoldButton>> buttons_;
};

} // namespace bistro
