/*
 * Maps a pointer position to a value, and the value back to fill and handle anchors. Presses and
 * drags go through SetFromScreen, SetNormalizedValue and SetValue to Set, which constrains,
 * stores, updates the visuals and notifies in that order. Reading value() constrains again, so a
 * raw stored number outside the range does not show.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace bistro {
namespace {

float& Along(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Along(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

} // namespace

float Slider::Constrain(float v) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    if (std::isnan(v)) {
        v = lo;
    }
    if (wholeNumbers) {
        v = std::round(v);
    }
    return Mathf::Clamp(v, lo, hi);
}

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) {
        return;
    }
    const float next = Constrain(v);
    // Compared with the constrained value, not the raw one: a stored 5 in a 0..1 range already
    // reads as 1, so setting 1 only corrects the stored number and calls no handler.
    if (next == value()) {
        value_ = next;
        return;
    }
    value_ = next;
    UpdateVisuals();
    if (notify) {
        onValueChanged.Invoke(next);
    }
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) {
        return 0.0f;
    }
    return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::Lerp(minValue, maxValue, t)); }

void Slider::Awake() {
    value_ = value();
    UpdateVisuals();
}

void Slider::OnPointerDown(const PointerEvent& event) { SetFromScreen(event.position); }

void Slider::OnDrag(const PointerEvent& event) { SetFromScreen(event.position); }

bool Slider::Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

int Slider::Axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}

void Slider::SetFromScreen(Vec2 position) {
    const GameObject* track = &gameObject();
    // The handle's anchors are fractions of its parent, so measuring in that rectangle keeps the
    // handle in step with the finger.
    if (handleRect && handleRect->gameObject().parent()) {
        track = handleRect->gameObject().parent();
    }
    const std::optional<UiPlacement> placement = UiLayout::Place(*track);
    if (!placement) {
        return;
    }
    const Rect rect = placement->rect();
    const int axis = Axis();
    const float length = Along(rect.size, axis);
    if (std::abs(length) < 1e-6f) {
        return;
    }
    // Length keeps its sign, so a mirrored track still works: from min 300 with length -200, a
    // finger at 250 gives 0.25, which a reversed slider turns into 0.75.
    float t = Mathf::Clamp01((Along(position, axis) - Along(rect.min, axis)) / length);
    if (Reversed()) {
        t = 1.0f - t;
    }
    SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        // Only the anchors along the axis move. Reversed at t 0.25, the fill spans 0.75 to 1 and
        // the handle sits at 0.75.
        Along(fill->anchorMin, axis) = Reversed() ? 1.0f - t : 0.0f;
        Along(fill->anchorMax, axis) = Reversed() ? 1.0f : t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        const float at = Reversed() ? 1.0f - t : t;
        Along(handle->anchorMin, axis) = at;
        Along(handle->anchorMax, axis) = at;
    }
}

void Slider::Reflect(Reflector<Slider>& r) {
    r.Inherit<Selectable>();
    BISTRO_FIELDS(r, minValue, maxValue, wholeNumbers, direction);
    // Binds the raw field, bypassing Set, so a loaded value is constrained by value() and settled
    // in Awake, without calling onValueChanged.
    r.Field("value", &Slider::value_);
    BISTRO_FIELDS(r, fillRect, handleRect, onValueChanged);
}

} // namespace bistro
