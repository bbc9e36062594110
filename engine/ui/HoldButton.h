#pragma once

#include <string>
#include <vector>

#include "engine/data/Reflect.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Selectable.h"

namespace bistro {

/// An on-screen button that holds a key, a named button or both while any pointer presses it (the run and crouch
/// buttons hold their keys; the jump button holds "Jump", which reads as gone down once per press). The hold ends
/// when the last pointer lifts, when a finger is cancelled, or when the button is switched off, so a hidden button
/// never stays held. A press that begins and ends within one frame still reads as down in that frame.
class HoldButton final : public Selectable {
public:
    /// The key held; None holds no key.
    KeyCode key = KeyCode::None;
    /// The named button held; empty holds none.
    std::string buttonName;
    /// The keyboard key (or mouse button) that presses the button in a window (DesktopControls); None: only
    /// fingers press it.
    KeyCode pressKey = KeyCode::None;

    /// The button holds its key and button now.
    bool held() const { return !pointers_.empty(); }

    /// Holds (true) or lets go (false) as a finger pressing the button would, for the desktop's keys (DesktopControls).
    /// Holding is ignored while the button is not active and enabled.
    void SetVirtualHeld(bool held);

    /// The first pointer down starts the hold.
    void OnPointerDown(const PointerEvent& event) override;
    /// The last pointer up (or released) ends the hold.
    void OnPointerUp(const PointerEvent& event) override;

    static void Reflect(Reflector<HoldButton>& r);

private:
    void Feed(bool held);

    std::vector<int> pointers_; ///< pointers pressing the button now
};

} // namespace bistro
