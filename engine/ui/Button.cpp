#include "engine/ui/Button.h"

namespace bistro {

void Button::OnPointerClick(const PointerEvent& /*event*/) { onClick.Invoke(); }

void Button::Reflect(Reflector<Button>& r) {
    r.Inherit<Selectable>();
    r.Field("onClick", &Button::onClick).Field("targetGraphic", &Button::targetGraphic).Field("key", &Button::key);
}

} // namespace bistro
