#include "engine/render/CameraProbe.h"

#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace bistro {

Vec3 CameraProbe::DrawnPosition() const {
    const Transform& t = transform();
    const Vec3 target = t.position();
    const Transform* parent = t.parent();
    if (!parent || !(radius > 0.0f)) {
        return target;
    }
    // The parent's axis lies inside its body's collider, so the sweep starts where the view is always clear.
    const Vec3 anchor = parent->TransformPoint(Vec3{0.0f, t.localPosition().y, 0.0f});
    const Vec3 offset = target - anchor;
    const float distance = offset.Length();
    RaycastHit hit;
    if (!(distance > 1e-5f) || !Physics::SphereCast(anchor, radius, offset, hit, distance, mask)) {
        return target;
    }
    return anchor + offset * (hit.distance / distance);
}

void CameraProbe::Reflect(Reflector<CameraProbe>& r) { BISTRO_FIELDS(r, radius, mask); }

} // namespace bistro
