/*
 * Adds smoothed mouse movement to a stored pair of angles and writes them out as rotations.
 * Despite its name, velocity holds the angles themselves, while frameVelocity holds the change per
 * frame. Update and the LookAngles setter both end in ApplyRotation, so the angles and the
 * rotations stay in step.
 */
#include "game/PlayerRig/FirstPersonLook.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace bistro {
namespace {
constexpr float kMaxPitch = 90.0f;
const Vec3 kViewOnBody{0.0f, 1.7f, -0.5f};
} // namespace

void FirstPersonLook::Reflect(Reflector<FirstPersonLook>& r) { BISTRO_FIELDS(r, character, sensitivity, smoothing); }

void FirstPersonLook::LookAngles(Vec2 angles) {
    velocity = Vec2{angles.x, Mathf::Clamp(angles.y, -kMaxPitch, kMaxPitch)};
    ApplyRotation();
}

void FirstPersonLook::ResetPlayerPosition() { transform().SetLocalPosition(kViewOnBody); }

void FirstPersonLook::Start() {
    Input::SetCursorLocked(true);
    ResetPlayerPosition();
}

float FirstPersonLook::BlendFactor() const {
    // Written as branches so that a smoothing of 0 (or -0) means no smoothing rather than a division by zero.
    if (smoothing < 0.0f) {
        return 0.0f;
    }
    if (smoothing <= 1.0f) {
        return 1.0f;
    }
    return 1.0f / smoothing;
}

void FirstPersonLook::Update() {
    const Vec2 target{Input::GetAxisRaw("Mouse X") * sensitivity, Input::GetAxisRaw("Mouse Y") * sensitivity};
    const float t = BlendFactor();
    // With smoothing 1.5 the factor is about 0.667: a steady target of 3 moves the delta from 0 to
    // 2, then to about 2.67.
    frameVelocity = frameVelocity + (target - frameVelocity) * t;
    velocity.x += frameVelocity.x;
    // Clamping the sum means no excess builds up: 89 + 3 is stored as 90, and moving back takes
    // effect at once.
    velocity.y = Mathf::Clamp(velocity.y + frameVelocity.y, -kMaxPitch, kMaxPitch);
    ApplyRotation();
}

void FirstPersonLook::ApplyRotation() {
    transform().SetLocalRotation(Quat::AngleAxis(-velocity.y, Vec3::Right()));
    if (Transform* body = character.Get()) {
        body->SetLocalRotation(Quat::AngleAxis(velocity.x, Vec3::Up()));
    }
}

} // namespace bistro
