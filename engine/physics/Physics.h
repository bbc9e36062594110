#pragma once

#include <limits>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"

namespace bistro {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// What a ray hit. Valid for the call that produced it: do not keep it across frames.
struct RaycastHit {
    /// The collider hit; null when nothing was.
    Collider* collider = nullptr;
    /// Where the ray met the collider's surface.
    Vec3 point;
    /// The surface normal there (unit length, facing the ray).
    Vec3 normal;
    /// From the ray's origin to the point.
    float distance = 0.0f;

    /// The hit collider's own transform (null without a hit).
    Transform* transform() const;
    /// The hit collider's own object (null without a hit).
    GameObject* gameObject() const;
    /// The body carrying the hit collider, or null.
    Rigidbody* rigidbody() const;
};

/// Queries on the physics world of the running world (World::Current()).
class Physics {
public:
    Physics() = delete;

    /// The unlimited distance.
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    /// The nearest collider along the ray within `maxDistance` whose object's layer is in `mask`. Trigger colliders
    /// and colliders that contain the ray's origin are never hit (the ray passes on to what lies beyond). Without a
    /// running world, with a zero direction or a distance that is not positive nothing is hit.
    /// What the ray sees: colliders switched on or off and bodies' poses at once; other moves and collider changes
    /// as of the first query of the current fixed step (or of the frame's part outside fixed steps), or of the last
    /// SyncTransforms.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        LayerMask mask = LayerMask::DefaultRaycastLayers());
    /// The same from an origin along a direction (of any length but zero).
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        LayerMask mask = LayerMask::DefaultRaycastLayers());
    /// Whether anything is hit, for callers that need no details.
    static bool Raycast(const Ray& ray, float maxDistance = Infinity,
                        LayerMask mask = LayerMask::DefaultRaycastLayers());
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = Infinity,
                        LayerMask mask = LayerMask::DefaultRaycastLayers());
    /// The nearest collider a sphere of `radius` touches as its centre moves from `origin` along `direction` within
    /// `maxDistance`, under the rules of Raycast (colliders containing the origin are passed through); `hit.distance`
    /// is how far the centre gets, `hit.point` where the sphere touches. A radius that is not positive hits nothing.
    static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                           LayerMask mask = LayerMask::DefaultRaycastLayers());
    /// The gravity the running world simulates (the project's; (0, -9.81, 0) by default).
    static Vec3 gravity();
    /// Takes in every transform and collider change at once (each physics step does it itself).
    static void SyncTransforms();
};

} // namespace bistro
