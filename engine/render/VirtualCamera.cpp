/*
 * Works out the pose a virtual camera asks for and tells RenderWorld when the camera becomes
 * eligible or stops being so.
 */
#include "engine/render/VirtualCamera.h"

#include "engine/data/Validation.h"
#include "engine/render/RenderWorld.h"

namespace bistro {

CameraPose VirtualCamera::Pose() const {
    const Transform& own = transform();
    CameraPose pose;
    // Position is settled first because the look-at direction starts from it: a target at (1, 0,
    // 0) with offset (0, 2, -5) gives (1, 2, -5).
    pose.position = follow ? follow->position() + followOffset : own.position();
    pose.rotation = own.rotation();
    pose.fieldOfView = fieldOfView;
    if (lookAt) {
        const Vec3 toTarget = lookAt->position() - pose.position;
        // A target at the camera's own position gives no direction: keep the object's rotation.
        if (toTarget.SqrLength() > 1e-10f) {
            pose.rotation = Quat::LookRotation(toTarget, Vec3::Up());
        }
    }
    return pose;
}

void VirtualCamera::OnEnable() {
    RenderWorld& render = RenderWorld::Of(*this);
    // Taken before Add, which makes the brains choose at once and needs the new number to settle
    // ties.
    activationOrder_ = render.NextSerial();
    render.Add(*this);
}

void VirtualCamera::OnDisable() { RenderWorld::Of(*this).Remove(*this); }

void VirtualCamera::Reflect(Reflector<VirtualCamera>& r) {
    BISTRO_FIELDS(r, priority, lookAt, follow, followOffset, fieldOfView);
    r.Check([](const VirtualCamera& c, ValidationReport& report) {
        // Negating the range test also rejects NaN, which fails both comparisons.
        if (!(c.fieldOfView > 0.0f && c.fieldOfView < 180.0f)) {
            report.Error("fieldOfView must lie between 0 and 180 degrees");
        }
    });
}

} // namespace bistro
