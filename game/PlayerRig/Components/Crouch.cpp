/*
 * Turns a held key into a crouched pose, a speed override and a pair of events. LateUpdate polls
 * the key and drives the rest: Lower runs on every held frame, while the override and CrouchStart
 * happen only on the change of isCrouched_. Lower captures the standing values that Restore later
 * puts back, so Restore has an effect only after a Lower.
 */
#include "game/PlayerRig/Components/Crouch.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/PlayerRig/FirstPersonMovement.h"

namespace bistro {

// The captured standing heights and isCrouched_ are left out because they are run-time state, not
// settings.
void Crouch::Reflect(Reflector<Crouch>& r) {
    BISTRO_FIELDS(r, key, movement, movementSpeed, headToLower, crouchYHeadPosition, colliderToLower);
}

void Crouch::SetSpeedOverrideActive(bool state) {
    FirstPersonMovement* mover = movement.Get();
    if (!mover) {
        return;
    }
    auto& overrides = mover->speedOverrides;
    if (state) {
        if (!overrides.Contains(this, &Crouch::SpeedOverride)) {
            overrides.Add(this, &Crouch::SpeedOverride);
        }
    } else {
        overrides.Remove(this, &Crouch::SpeedOverride);
    }
}

void Crouch::Lower() {
    if (Transform* head = headToLower.Get()) {
        Vec3 local = head->localPosition();
        // Capture has to come before the write below and happen once: a second capture on the next
        // held frame would take the crouched height for the standing one.
        if (!defaultHeadYLocalPosition) {
            defaultHeadYLocalPosition = local.y;
        }
        local.y = crouchYHeadPosition;
        head->SetLocalPosition(local);
    }
    if (CapsuleCollider* capsule = colliderToLower.Get()) {
        if (!defaultColliderHeight) {
            defaultColliderHeight = capsule->height;
        }
        // The capsule drops by as much as the head does; without a head it is halved.
        const float drop = defaultHeadYLocalPosition ? *defaultHeadYLocalPosition - crouchYHeadPosition
                                                     : *defaultColliderHeight * 0.5f;
        // With a standing head at 1.6, a crouched head at 1.0 and a capsule of 1.8, the drop is
        // 0.6 and the height 1.2; without a head it is 0.9. The centre at half the height keeps
        // the capsule's lower end at local y 0, so it shrinks from the top.
        const float height = std::max(*defaultColliderHeight - drop, 0.0f);
        capsule->SetHeight(height);
        capsule->SetCenter(Vec3{0.0f, height * 0.5f, 0.0f});
    }
}

void Crouch::Restore() {
    // A part that was missing at the first crouch has no standing value to go back to.
    if (Transform* head = headToLower.Get(); head && defaultHeadYLocalPosition) {
        Vec3 local = head->localPosition();
        local.y = *defaultHeadYLocalPosition;
        head->SetLocalPosition(local);
    }
    if (CapsuleCollider* capsule = colliderToLower.Get(); capsule && defaultColliderHeight) {
        capsule->SetHeight(*defaultColliderHeight);
        capsule->SetCenter(Vec3{0.0f, *defaultColliderHeight * 0.5f, 0.0f});
    }
}

void Crouch::LateUpdate() {
    if (Input::GetKey(key)) {
        Lower();
        if (!isCrouched_) {
            // The flag and the override are set before the event, so listeners already see
            // IsCrouched() as true.
            isCrouched_ = true;
            SetSpeedOverrideActive(true);
            CrouchStart.Invoke();
        }
    } else if (isCrouched_) {
        Restore();
        isCrouched_ = false;
        SetSpeedOverrideActive(false);
        CrouchEnd.Invoke();
    }
}

} // namespace bistro
