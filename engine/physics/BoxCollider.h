#pragma once

#include "engine/physics/Collider.h"

namespace bistro {

/// A box collider, aligned with its object's axes.
class BoxCollider final : public Collider {
public:
    /// Full size along the local axes (before the object's scale).
    Vec3 size{1.0f, 1.0f, 1.0f};

    /// A box of `size` around `center`.
    ColliderShape shape() const override;

    static void Reflect(Reflector<BoxCollider>& r);
};

} // namespace bistro
