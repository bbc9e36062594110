#pragma once

#include "engine/core/EnumInfo.h"
#include "engine/core/Ref.h"
#include "engine/data/Binding.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Selectable.h"

namespace bistro {

class RectTransform;

/// The way a slider's value grows across its track.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
BISTRO_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

/// A value between minValue and maxValue set by dragging along a track (the music and sound volumes). A press jumps
/// the value to the finger and a drag follows it; the track is the handle's parent rectangle when there is a handle,
/// else the slider's own. The value is always clamped (and rounded with wholeNumbers); each change, by a finger or
/// by SetValue, calls onValueChanged with the new value (parameterless handlers bind too).
class Slider final : public Selectable {
public:
    /// The value at the track's start.
    float minValue = 0.0f;
    /// The value at the track's end.
    float maxValue = 1.0f;
    /// Values snap to whole numbers.
    bool wholeNumbers = false;
    /// The way the value grows across the track.
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Stretched from the track's start to the value (its anchors along the slider's axis), optional.
    Ref<RectTransform> fillRect;
    /// Anchored at the value along the slider's axis, optional.
    Ref<RectTransform> handleRect;
    /// Called with the new value after each change.
    Bindings<float> onValueChanged;

    /// The value, within the range.
    float value() const { return Constrain(value_); }
    /// Sets the value (clamped, rounded with wholeNumbers); a change calls onValueChanged.
    void SetValue(float value);
    /// Sets the value without calling onValueChanged.
    void SetValueWithoutNotify(float value);
    /// Where the value lies in the range, 0..1 (0 when the range is empty).
    float normalizedValue() const;
    /// Sets the value at fraction t (0..1) of the range; a change calls onValueChanged.
    void SetNormalizedValue(float t);

    /// Brings the loaded value into range and places the fill and handle.
    void Awake() override;
    /// The value jumps to the finger.
    void OnPointerDown(const PointerEvent& event) override;
    /// The value follows the finger.
    void OnDrag(const PointerEvent& event) override;

    static void Reflect(Reflector<Slider>& r);

private:
    float Constrain(float v) const;
    void Set(float v, bool notify);
    void SetFromScreen(Vec2 position);
    void UpdateVisuals();
    bool Reversed() const;
    int Axis() const;

    float value_ = 0.0f;
};

} // namespace bistro
