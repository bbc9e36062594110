/*
 * Invokes the onClick bindings on each click and declares the button's reflected fields.
 */
#include "engine/ui/Button.h"

namespace bistro {

void Button::OnPointerClick(const PointerEvent& /*event*/) { onClick.Invoke(); }

void Button::Reflect(Reflector<Button>& r) {
    r.Inherit<Selectable>();
    BISTRO_FIELDS(r, onClick, targetGraphic, key);
}

} // namespace bistro
