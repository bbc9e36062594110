#pragma once

#include "engine/core/Ref.h"
#include "engine/data/Binding.h"
#include "engine/data/Reflect.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace bistro {

/// A push button: a touch that goes down on it and lifts over it clicks it, which calls onClick's bindings (only
/// while interactable; a non-interactable button still swallows the touch). It needs a raycast-target graphic on its
/// object or below it to be hit.
class Button final : public Selectable {
public:
    /// The handlers a click calls, in order.
    Bindings<> onClick;
    /// The graphic that shows the button's state when drawn (optional).
    Ref<Graphic> targetGraphic;
    /// A key that clicks the button as a tap would (Escape is also a phone's back key), when this is the topmost
    /// shown button with that key; None for no key.
    KeyCode key = KeyCode::None;

    /// Calls onClick when interactable.
    void OnPointerClick(const PointerEvent& event) override;

    static void Reflect(Reflector<Button>& r);
};

} // namespace bistro
