#pragma once

// Inside the physics module only (it sees Bullet through BulletScene.h).

#include <LinearMath/btTransform.h>

#include "engine/physics/Collider.h"

namespace bistro {

/// Where a ray first enters one solid.
struct ShapeHit {
    /// From the ray's origin, in world units.
    float distance = 0.0f;
    /// The outward surface normal there, unit length, in world space.
    btVector3 normal{0, 0, 0};
};

/// Exact ray tests against the solids colliders make: a box, a sphere or a capsule with the dimensions the physics
/// world built it with (ColliderShape::Scaled), placed by a rigid pose. Only a ray that enters the solid from
/// outside hits it: one starting inside finds no hit.
class ShapeRaycast {
public:
    /// The entry of the ray from `from` along the unit `direction` into `shape` placed at `pose`, if it lies within
    /// `maxDistance`.
    static bool Cast(const ColliderShape& shape, const btTransform& pose, const btVector3& from,
                     const btVector3& direction, float maxDistance, ShapeHit& hit);
};

} // namespace bistro
