#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// Draws a coloured rim around its object's renderers while the component is enabled (game code switches it with
/// SetEnabled to show what can be picked or tapped). A model only: a drawing backend reads the enabled outlines.
class Outline final : public Component {
public:
    /// The rim's colour.
    Color color{1.0f, 0.8f, 0.2f, 1.0f};
    /// Rim width in pixels.
    float width = 4.0f;

    /// Lists the outline for drawing.
    void OnEnable() override;
    /// Takes it off the list.
    void OnDisable() override;

    static void Reflect(Reflector<Outline>& r);
};

} // namespace bistro
