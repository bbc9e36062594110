#include "engine/ui/Joystick.h"

#include <cmath>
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

void Joystick::SetVirtualInput(Vec2 direction) {
    if (!std::isfinite(direction.x) || !std::isfinite(direction.y)) {
        return;
    }
    if (direction == Vec2::Zero()) {
        EndPress(kVirtualPointer, Vec2::Zero(), false, nullptr);
        return;
    }
    if (!isActiveAndEnabled() || (steering() && pointer_ != kVirtualPointer)) {
        return;
    }
    if (direction.SqrLength() > 1.0f) {
        direction = direction.Normalized();
    }
    // Where a finger would hold the stick for this deflection, so the stand-in goes through the finger's path.
    const std::optional<UiPlacement> placement = UiLayout::Place(gameObject());
    const Vec2 centre = placement ? placement->rect().center() : Vec2::Zero();
    const Vec2 unit = placement ? placement->unit : Vec2::One();
    const Vec2 position = centre + Vec2{direction.x * radius * unit.x, direction.y * radius * unit.y};
    if (!DragPress(kVirtualPointer, position)) {
        BeginPress(kVirtualPointer, position);
    }
}

void Joystick::Awake() {
    if (knob) {
        knob->anchoredPosition = Vec2::Zero();
    }
}

void Joystick::OnPointerDown(const PointerEvent& event) {
    if (steering()) {
        return;
    }
    pointer_ = event.fingerId;
    Follow(event.position);
}

void Joystick::OnDrag(const PointerEvent& event) {
    if (event.fingerId == pointer_) {
        Follow(event.position);
    }
}

void Joystick::OnPointerUp(const PointerEvent& event) {
    if (event.fingerId != pointer_) {
        return;
    }
    pointer_ = kNoPointer;
    Feed(Vec2::Zero());
}

void Joystick::Follow(Vec2 screenPosition) {
    const std::optional<UiPlacement> placement = UiLayout::Place(gameObject());
    if (!placement || !(radius > 0.0f) || placement->unit.x == 0.0f || placement->unit.y == 0.0f) {
        Feed(Vec2::Zero()); // no size to measure against: the stick reads centred
        return;
    }
    // Measured in the stick's reference units, so the same throw reads the same at every screen size.
    const Vec2 offset = screenPosition - placement->rect().center();
    Vec2 v{offset.x / placement->unit.x / radius, offset.y / placement->unit.y / radius};
    if (v.SqrLength() > 1.0f) {
        v = v.Normalized();
    }
    Feed(v);
}

void Joystick::Feed(Vec2 value) {
    value_ = value;
    InputSystem& input = world().System<InputSystem>();
    if (!horizontalAxis.empty()) {
        input.SetAxis(horizontalAxis, value.x);
    }
    if (!verticalAxis.empty()) {
        input.SetAxis(verticalAxis, value.y);
    }
    if (knob) {
        knob->anchoredPosition = value * radius;
    }
}

void Joystick::Reflect(Reflector<Joystick>& r) {
    r.Inherit<Selectable>();
    BISTRO_FIELDS(r, horizontalAxis, verticalAxis, radius, knob, upKeys, downKeys, leftKeys, rightKeys);
    r.Check([](const Joystick& j, ValidationReport& report) {
        if (!(j.radius > 0.0f) || !std::isfinite(j.radius)) {
            report.Error("radius must be a positive number");
        }
    });
}

} // namespace bistro
