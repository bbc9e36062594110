/*
 * Merges presses by fingers and by the desktop's keys into a single hold of the key and named
 * button. The list of pressing pointer ids decides: Feed() runs when the first id enters and when
 * the last one leaves, so further fingers neither repeat nor cut short the hold.
 */
#include "engine/ui/HoldButton.h"

#include <algorithm>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/data/Validation.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"

namespace bistro {
namespace {

// The desktop stand-in's pointer: an id no finger uses, so it is pressed and released like one.
constexpr int kVirtualPointer = -2;

} // namespace

void HoldButton::SetVirtualHeld(bool held) {
    if (!held) {
        // Letting go comes before the active check, so it also works on a button that is hidden or
        // disabled.
        EndPress(kVirtualPointer, Vec2::Zero(), false, nullptr);
        return;
    }
    if (!isActiveAndEnabled()) {
        return;
    }
    const std::optional<UiPlacement> placement = UiLayout::Place(gameObject());
    const Vec2 centre = placement ? placement->rect().center() : Vec2::Zero();
    // Repeated calls while held continue the press already under way; a new one begins only when
    // there is none to drag.
    if (!DragPress(kVirtualPointer, centre)) {
        BeginPress(kVirtualPointer, centre);
    }
}

void HoldButton::OnPointerDown(const PointerEvent& event) {
    if (std::find(pointers_.begin(), pointers_.end(), event.fingerId) != pointers_.end()) {
        return;
    }
    pointers_.push_back(event.fingerId);
    if (pointers_.size() == 1) {
        Feed(true);
    }
}

void HoldButton::OnPointerUp(const PointerEvent& event) {
    // An id that was not pressing erases nothing and so cannot end a hold. With 0 and 1 down,
    // lifting 0 feeds nothing and lifting 1 releases.
    if (std::erase(pointers_, event.fingerId) > 0 && pointers_.empty()) {
        Feed(false);
    }
}

void HoldButton::Feed(bool held) {
    InputSystem& input = world().System<InputSystem>();
    input.SetKey(key, held);
    if (!buttonName.empty()) {
        input.SetButton(buttonName, held);
    }
}

void HoldButton::Reflect(Reflector<HoldButton>& r) {
    r.Inherit<Selectable>();
    BISTRO_FIELDS(r, key, buttonName, pressKey);
    r.Check([](const HoldButton& b, ValidationReport& report) {
        if (b.key == KeyCode::None && b.buttonName.empty()) {
            report.Error("a hold button needs a key or a buttonName");
        }
    });
}

} // namespace bistro
