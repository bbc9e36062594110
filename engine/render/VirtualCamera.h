#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// Where a camera stands, where it looks and how wide it sees.
struct CameraPose {
    /// World position.
    Vec3 position;
    /// World rotation.
    Quat rotation;
    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
};

/// A camera placement the camera brain can put the main camera at. It is eligible while its object is active and
/// the component enabled; the brain shows the eligible one with the highest priority, ties going to the one switched
/// on most recently. It never draws and never moves its own object.
class VirtualCamera final : public Component {
public:
    /// Higher wins.
    int priority = 10;
    /// With a target the pose turns to face it (world up kept); code sets it (a seat's customer).
    Ref<Transform> lookAt;
    /// With a target the pose stands at the target's position plus followOffset (world axes).
    Ref<Transform> follow;
    /// Added to the follow target's position (world axes).
    Vec3 followOffset{};
    /// Vertical field of view in degrees that the brain gives the main camera while this one is live.
    float fieldOfView = 60.0f;

    /// The pose this camera asks for now: its object's position (or the follow target's plus the offset), its
    /// object's rotation or, with a look-at target away from that position, the rotation facing it.
    CameraPose Pose() const;
    /// Eligible to be live: alive, enabled and its object active in the hierarchy.
    bool IsEligible() const { return isActiveAndEnabled(); }
    /// Grows each time the camera is switched on; the larger is the more recent.
    uint64_t activationOrder() const { return activationOrder_; }

    /// Becomes eligible: the brains re-choose at once, so rays through the main camera see this view right away.
    void OnEnable() override;
    /// Stops being eligible: the brains re-choose at once (the next eligible camera, or none).
    void OnDisable() override;

    static void Reflect(Reflector<VirtualCamera>& r);

private:
    uint64_t activationOrder_ = 0;
};

} // namespace bistro
