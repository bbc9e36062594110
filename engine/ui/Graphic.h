#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// What interface widgets that draw have in common (Image, Text): a colour, and whether the widget catches touches.
/// The topmost active, enabled raycast target under a touch takes it (see UiSystem); a graphic that is not a raycast
/// target (the fade overlay) lets touches through to what lies below.
class Graphic : public Component {
public:
    /// Multiplies what the widget draws; alpha 0 hides it (it still catches touches as a raycast target).
    Color color = Color::White();
    /// Catches touches over its rectangle.
    bool raycastTarget = true;

    /// Declares the shared fields (derived types call r.Inherit<Graphic>() first).
    static void Reflect(Reflector<Graphic>& r);
};

} // namespace bistro
