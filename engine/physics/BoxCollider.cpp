/*
 * Hands a box collider's centre and size over as a ColliderShape and reflects the size with a
 * check on its values.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/data/Validation.h"

namespace bistro {

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

void BoxCollider::Reflect(Reflector<BoxCollider>& r) {
    r.Inherit<Collider>();
    BISTRO_FIELDS(r, size);
    r.Check([](const BoxCollider& b, ValidationReport& report) {
        // NaN fails the comparisons, while an infinity passes them and is caught through the sum.
        if (!(b.size.x >= 0.0f && b.size.y >= 0.0f && b.size.z >= 0.0f) ||
            !std::isfinite(b.size.x + b.size.y + b.size.z)) {
            report.Error("size must be three numbers that are not negative");
        }
    });
}

} // namespace bistro
