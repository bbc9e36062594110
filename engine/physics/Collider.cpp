/*
 * Turns a collider's local shape into scaled dimensions and a world box, finds the body that
 * carries it, and joins or leaves the physics system as the component is enabled and disabled.
 * bounds() takes shape() from the derived class, runs it through Scaled() and relies on what that
 * guarantees: a direction in 0..2 and a capsule at least as high as its diameter. Nothing is
 * cached, so each call reflects the transform as it is now.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace bistro {
namespace {
constexpr float MinimumExtent = 1e-4f;

// NaN and infinity become 0, which Scaled then lifts to MinimumExtent; a mirroring scale of -2
// counts as 2.
float Magnitude(float v) { return std::isfinite(v) ? std::abs(v) : 0.0f; }
float AxisValue(Vec3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
Vec3 Axis(int axis) { return axis == 0 ? Vec3::Right() : (axis == 1 ? Vec3::Up() : Vec3::Forward()); }
} // namespace

ColliderShape ColliderShape::Scaled(Vec3 scale) const {
    const Vec3 s{Magnitude(scale.x), Magnitude(scale.y), Magnitude(scale.z)};
    ColliderShape out = *this;
    out.direction = direction >= 0 && direction <= 2 ? direction : 1;
    out.size = Vec3{std::max(MinimumExtent, Magnitude(size.x) * s.x), std::max(MinimumExtent, Magnitude(size.y) * s.y),
                    std::max(MinimumExtent, Magnitude(size.z) * s.z)};
    switch (kind) {
    case Kind::Box:
        break;
    case Kind::Sphere:
        out.radius = std::max(MinimumExtent, Magnitude(radius) * std::max({s.x, s.y, s.z}));
        break;
    case Kind::Capsule: {
        float across = 0.0f;
        for (int axis = 0; axis < 3; ++axis) {
            if (axis != out.direction) {
                across = std::max(across, AxisValue(s, axis));
            }
        }
        out.radius = std::max(MinimumExtent, Magnitude(radius) * across);
        // With radius 0.5, height 2, direction Y and scale (1, 3, 2), `across` is 2, so the radius
        // becomes 1 and the height max(2, 6) = 6.
        out.height = std::max(2.0f * out.radius, Magnitude(height) * AxisValue(s, out.direction));
        break;
    }
    }
    return out;
}

Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* o = &gameObject(); o; o = o->parent()) {
        // A disabled body does not end the search: the walk goes on to the ancestors.
        if (Rigidbody* body = o->GetComponent<Rigidbody>(); body && body->enabled()) {
            return body;
        }
    }
    return nullptr;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    const ColliderShape s = shape().Scaled(t.lossyScale());
    const Quat r = t.rotation();
    Bounds b;
    b.center = t.TransformPoint(s.center);
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        const Vec3 half = s.size * 0.5f;
        const Vec3 axes[3] = {r * Vec3::Right(), r * Vec3::Up(), r * Vec3::Forward()};
        const float h[3] = {half.x, half.y, half.z};
        for (int i = 0; i < 3; ++i) {
            // Each rotated axis adds its absolute reach. A 2 x 2 x 2 box turned 45 degrees about Y
            // reaches about 0.71 + 0.71 = 1.41 along X.
            b.extents += Vec3{std::abs(axes[i].x), std::abs(axes[i].y), std::abs(axes[i].z)} * h[i];
        }
        break;
    }
    case ColliderShape::Kind::Sphere:
        b.extents = Vec3::One() * s.radius;
        break;
    case ColliderShape::Kind::Capsule: {
        const Vec3 axis = r * Axis(s.direction);
        // Half the length between the cap centres; not negative, because Scaled keeps the height
        // at twice the radius or more.
        const float half = s.height * 0.5f - s.radius;
        b.extents = Vec3{std::abs(axis.x), std::abs(axis.y), std::abs(axis.z)} * half + Vec3::One() * s.radius;
        break;
    }
    }
    return b;
}

void Collider::OnEnable() { world().System<PhysicsSystem>().Add(*this); }

void Collider::OnDisable() {
    // Looked up with a null test: in a world without a physics system there is nothing to leave.
    if (PhysicsSystem* physics = world().FindSystem<PhysicsSystem>()) {
        physics->Remove(*this);
    }
}

void Collider::Reflect(Reflector<Collider>& r) { BISTRO_FIELDS(r, isTrigger, center); }

} // namespace bistro
