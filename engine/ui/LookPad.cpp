/*
 * Turns finger drags into axis input and two-finger pinches into scroll, both handed to the input
 * system. The pointer hooks keep a list of at most two fingers, and its length decides whether a
 * drag looks or pinches. Virtual look and scroll skip that list.
 */
#include "engine/ui/LookPad.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Validation.h"
#include "engine/input/InputSystem.h"

namespace bistro {

// Virtual input comes without a press, so it needs its own test of interactable, which Selectable
// applies to finger drags before calling OnDrag.
bool LookPad::Live() const { return isActiveAndEnabled() && interactable; }

void LookPad::AddVirtualLook(Vec2 pixels) {
    if (Live()) {
        Look(pixels);
    }
}

void LookPad::AddVirtualScroll(Vec2 delta) {
    if (Live()) {
        world().System<InputSystem>().AddScroll(delta);
    }
}

void LookPad::OnPointerDown(const PointerEvent& event) {
    if (fingers_.size() < 2) {
        fingers_.push_back(Finger{event.fingerId, event.position});
    }
}

void LookPad::OnDrag(const PointerEvent& event) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == event.fingerId; });
    if (it == fingers_.end()) {
        return;
    }
    const Vec2 moved = event.position - it->position;
    if (fingers_.size() == 1) {
        it->position = event.position;
        Look(moved);
        return;
    }
    // The old distance must be taken before the new position is stored: fingers going from 200 to
    // 240 pixels apart at pinchScale 0.05 scroll by 2.
    const float before = Distance(fingers_[0].position, fingers_[1].position);
    it->position = event.position;
    const float after = Distance(fingers_[0].position, fingers_[1].position);
    world().System<InputSystem>().AddScroll(Vec2{0.0f, (after - before) * pinchScale});
}

void LookPad::OnPointerUp(const PointerEvent& event) {
    // A finger that was never stored matches nothing, so its lift leaves the followed ones alone.
    std::erase_if(fingers_, [&](const Finger& f) { return f.id == event.fingerId; });
}

void LookPad::Look(Vec2 pixels) {
    InputSystem& input = world().System<InputSystem>();
    if (!horizontalAxis.empty()) {
        input.AddAxisDelta(horizontalAxis, pixels.x * lookScale);
    }
    if (!verticalAxis.empty()) {
        input.AddAxisDelta(verticalAxis, pixels.y * lookScale);
    }
}

void LookPad::Reflect(Reflector<LookPad>& r) {
    r.Inherit<Selectable>();
    BISTRO_FIELDS(r, horizontalAxis, verticalAxis, lookScale, pinchScale, lookKey, wheelScrolls);
    r.Check([](const LookPad& p, ValidationReport& report) {
        if (!std::isfinite(p.lookScale) || !std::isfinite(p.pinchScale)) {
            report.Error("lookScale and pinchScale must be numbers");
        }
    });
}

} // namespace bistro
