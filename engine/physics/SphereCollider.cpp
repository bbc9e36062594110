/*
 * Supplies the sphere's unscaled dimensions as a ColliderShape and registers its radius on top of
 * the inherited collider fields.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/data/Validation.h"

namespace bistro {

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

void SphereCollider::Reflect(Reflector<SphereCollider>& r) {
    r.Inherit<Collider>();
    BISTRO_FIELDS(r, radius);
    r.Check([](const SphereCollider& s, ValidationReport& report) {
        // NaN fails the negated comparison; infinity passes it and needs the second test.
        if (!(s.radius > 0.0f) || !std::isfinite(s.radius)) {
            report.Error("radius must be a positive number");
        }
    });
}

} // namespace bistro
