/*
 * Fills a ColliderShape from the current fields on each call, so a changed radius or height shows
 * up in the next shape(), and hands the same fields and their checks to the data layer.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

#include "engine/data/Validation.h"

namespace bistro {

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

void CapsuleCollider::Reflect(Reflector<CapsuleCollider>& r) {
    r.Inherit<Collider>();
    BISTRO_FIELDS(r, radius, height, direction);
    r.Check([](const CapsuleCollider& c, ValidationReport& report) {
        // The negated comparisons also reject NaN, which fails every ordering test; infinity
        // passes them and needs isfinite.
        if (!(c.radius > 0.0f) || !std::isfinite(c.radius) || !(c.height >= 0.0f) || !std::isfinite(c.height)) {
            report.Error("radius must be a positive number and height a number that is not negative");
        }
        if (c.direction < 0 || c.direction > 2) {
            report.Error("direction must be 0 (X), 1 (Y) or 2 (Z)");
        }
    });
}

} // namespace bistro
