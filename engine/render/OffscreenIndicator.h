#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// Marks a place the player should walk to: while enabled, a drawing backend shows an arrow at the screen edge when
/// the target is out of view (a marker over it otherwise). A model only; game code switches it with SetEnabled.
class OffscreenIndicator final : public Component {
public:
    /// What the indicator points at; without one, its own object.
    Ref<Transform> target;
    /// The arrow's colour.
    Color color{1.0f, 1.0f, 1.0f, 1.0f};

    /// The world position the indicator points at.
    Vec3 TargetPosition() const { return target ? target->position() : transform().position(); }

    /// Lists the indicator for drawing.
    void OnEnable() override;
    /// Takes it off the list.
    void OnDisable() override;

    static void Reflect(Reflector<OffscreenIndicator>& r);
};

} // namespace bistro
