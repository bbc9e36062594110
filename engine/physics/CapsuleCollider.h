#pragma once

#include "engine/physics/Collider.h"

namespace bistro {

/// A capsule collider: a cylinder with half-sphere caps along one local axis. Its height, radius and centre may
/// change at any time (the crouch does it every late step); the physics shape follows before the next step or query.
class CapsuleCollider final : public Collider {
public:
    /// Radius of the cylinder and its caps.
    float radius = 0.5f;
    /// End to end, caps included; below the diameter the capsule is a sphere.
    float height = 2.0f;
    /// The capsule's axis: 0 = X, 1 = Y, 2 = Z.
    int direction = 1;

    /// Sets the height (end to end).
    void SetHeight(float value) { height = value; }
    /// Sets the radius.
    void SetRadius(float value) { radius = value; }

    /// A capsule of `height` and `radius` along `direction`, around `center`.
    ColliderShape shape() const override;

    static void Reflect(Reflector<CapsuleCollider>& r);
};

} // namespace bistro
