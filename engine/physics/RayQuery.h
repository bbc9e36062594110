#pragma once

// Inside the physics module only (it sees Bullet through BulletScene.h).

#include "engine/core/Layers.h"
#include "engine/core/Math.h"

class btCollisionWorld;

namespace bistro {

class BulletScene;
struct RaycastHit;
namespace detail {
struct ColliderRecord;
} // namespace detail

/// The nearest-solid ray and sphere sweep of one simulation: triggers and colliders the ray starts inside are passed
/// through.
class RayQuery {
public:
    /// The nearest solid on the mask's layers along `ray` within `maxDistance`, into `hit`; false when none. Exact
    /// tests of the boxes, spheres and capsules over the broadphase's trees.
    static bool Closest(const BulletScene& scene, const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask);
    /// The nearest solid a sphere of `radius` touches moving along `ray` within `maxDistance`; `hit.distance` is how
    /// far the sphere's centre gets.
    static bool ClosestSphere(const BulletScene& scene, btCollisionWorld& world, const Ray& ray, float radius,
                              RaycastHit& hit, float maxDistance, LayerMask mask);
    /// Whether `point` lies inside the collider as the simulation places it, or within a hair of its surface: a ray
    /// or sweep from there passes through it.
    static bool StartsInside(const detail::ColliderRecord& record, Vec3 point);
};

} // namespace bistro
