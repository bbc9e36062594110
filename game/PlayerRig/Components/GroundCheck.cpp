/*
 * Casts a ray down in each late update and compares the result with the previous one to detect a
 * landing.
 */
#include "game/PlayerRig/Components/GroundCheck.h"

#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace bistro {

void GroundCheck::Reflect(Reflector<GroundCheck>& r) { BISTRO_FIELDS(r, distanceThreshold); }

Vec3 GroundCheck::RaycastOrigin() const { return transform().position() + Vec3{0.0f, OriginOffset, 0.0f}; }

void GroundCheck::LateUpdate() {
    // At the default 0.15 the ray is 0.3 long and ends 0.299 below the object's position.
    const bool found = Physics::Raycast(RaycastOrigin(), Vec3::Down(), distanceThreshold * 2.0f);
    if (found && !isGrounded) {
        // Listeners run before isGrounded is updated, so they still read false here.
        Grounded.Invoke();
    }
    isGrounded = found;
}

} // namespace bistro
