#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Bounds.h"

namespace bistro {

class Rigidbody;

namespace detail {
struct ColliderRecord;
} // namespace detail

/// A collider's solid in its object's own space: the kind, the centre and the dimensions of that kind.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    /// Centre in the object's local space (the object's scale applies to it).
    Vec3 center;
    /// Box: full size along the local axes.
    Vec3 size{1.0f, 1.0f, 1.0f};
    /// Sphere and capsule: radius.
    float radius = 0.5f;
    /// Capsule: end to end, caps included; a height below the diameter gives a sphere.
    float height = 2.0f;
    /// Capsule: its axis, 0 = X, 1 = Y, 2 = Z.
    int direction = 1;

    /// The same shape with the object's (lossy) scale applied to its dimensions, each kept at least 1e-4: a box
    /// scales per axis, a sphere's radius by the largest scale, a capsule's height by its axis's scale and its
    /// radius by the larger of the other two. The centre is left in local units. Values that are not finite read
    /// as the smallest size; a direction outside 0..2 reads as Y.
    ColliderShape Scaled(Vec3 scale) const;
    bool operator==(const ColliderShape&) const = default;
};

/// A solid (or, with isTrigger, a zone) for the physics world. Without a rigid body on its object or an ancestor the
/// collider is static scenery, placed from its transform whenever that moves; under a body it moves with the body.
/// It takes part in the simulation while it is enabled and its object is active: a disabled collider has left the
/// world (rays pass through it, zones forget it without an exit). Its object's layer decides what it meets (the
/// project's collision matrix) and which ray masks see it.
class Collider : public Component {
public:
    /// A zone instead of a solid: nothing bumps into it, rays pass through it, and overlaps are reported to the
    /// components of both sides (OnTriggerEnter, OnTriggerStay every physics step, OnTriggerExit) when one side has
    /// a rigid body.
    bool isTrigger = false;
    /// Centre of the shape in the object's local space.
    Vec3 center{};

    /// Moves the shape's centre; the physics world takes it in before its next step or query.
    void SetCenter(Vec3 localCenter) { center = localCenter; }
    /// The rigid body that carries this collider: the first enabled one on its object or an ancestor; null for
    /// static scenery.
    Rigidbody* attachedRigidbody() const;
    /// The world-space box around the shape as its transform places it now.
    Bounds bounds() const;
    /// The shape in the object's own space.
    virtual ColliderShape shape() const = 0;

    /// Joins the world's physics system.
    void OnEnable() override;
    /// Leaves the physics system at once; overlaps it had end without exit steps.
    void OnDisable() override;

    static void Reflect(Reflector<Collider>& r);

private:
    friend class BulletScene;
    friend class TriggerPairs;
    detail::ColliderRecord* record_ = nullptr; ///< the physics system's state for this collider while it is enabled
};

} // namespace bistro
