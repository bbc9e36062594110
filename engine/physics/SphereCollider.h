#pragma once

#include "engine/physics/Collider.h"

namespace bistro {

/// A sphere collider.
class SphereCollider final : public Collider {
public:
    /// Radius before the object's scale (the largest scale component applies).
    float radius = 0.5f;

    /// A sphere of `radius` around `center`.
    ColliderShape shape() const override;

    static void Reflect(Reflector<SphereCollider>& r);
};

} // namespace bistro
