#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// The ground probe near the player's feet: after every frame it casts a short ray straight down and keeps whether
/// it found ground, raising Grounded when the body lands.
class GroundCheck : public Component {
public:
    /// Half the length of the probe, in units (the ray reaches twice this far).
    float distanceThreshold = 0.15f;
    /// The result of the latest probe; true at creation, so a body that starts on the floor never "lands".
    bool isGrounded = true;
    /// Raised in the first late step that finds ground after one that did not: once per landing, never while the
    /// body stays on the ground.
    Event<> Grounded;

    /// The probe: a ray from just above the object's position, down over 2 × distanceThreshold, against the
    /// default raycast layers.
    void LateUpdate() override;

    static void Reflect(Reflector<GroundCheck>& r);

private:
    /// How far above the object's position the probe starts.
    static constexpr float OriginOffset = 0.001f;
    /// The object's world position plus (0, OriginOffset, 0).
    Vec3 RaycastOrigin() const;
};

} // namespace bistro
