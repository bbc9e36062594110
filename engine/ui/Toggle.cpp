/*
 * Clicks go through SetIsOn, which stores a changed state through SetIsOnWithoutNotify, and that
 * also updates the check mark.
 */
#include "engine/ui/Toggle.h"

namespace bistro {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) {
        return;
    }
    // Stored before the handlers run, so a handler that sets the same value again returns early
    // instead of recursing.
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::Awake() { ShowGraphic(); }

void Toggle::OnPointerClick(const PointerEvent& /*event*/) { SetIsOn(!isOn_); }

void Toggle::ShowGraphic() {
    if (graphic) {
        graphic->SetEnabled(isOn_);
    }
}

void Toggle::Reflect(Reflector<Toggle>& r) {
    r.Inherit<Selectable>();
    r.Field("isOn", &Toggle::isOn_);
    BISTRO_FIELDS(r, graphic, onValueChanged);
}

} // namespace bistro
