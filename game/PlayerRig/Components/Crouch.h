#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/input/KeyCode.h"

namespace bistro {

class CapsuleCollider;
class FirstPersonMovement;

/// While the crouch key is held: lowers the head (the view camera), shortens the body's capsule and slows the body
/// through a speed override of the body mover; releasing the key stands the body up again.
class Crouch : public Component {
public:
    /// The crouch key, held to crouch.
    KeyCode key = KeyCode::LeftControl;
    /// The body mover that receives the speed override.
    Ref<FirstPersonMovement> movement;
    /// Speed while crouched, units per second; read in every physics step, so a change applies at once.
    float movementSpeed = 2.0f;
    /// The head: the view camera's object.
    Ref<Transform> headToLower;
    /// The head's standing local height, captured at the first crouch of the component's life and never refreshed.
    std::optional<float> defaultHeadYLocalPosition;
    /// The head's local height while crouched.
    float crouchYHeadPosition = 1.0f;
    /// The body's capsule collider.
    Ref<CapsuleCollider> colliderToLower;
    /// The capsule's standing height, captured at the first crouch and never refreshed.
    std::optional<float> defaultColliderHeight;
    /// Raised when a crouch begins.
    Event<> CrouchStart;
    /// Raised when a crouch ends.
    Event<> CrouchEnd;

    /// Whether the crouch is in effect.
    bool IsCrouched() const { return isCrouched_; }

    /// Key held: head and capsule lowered (every frame, not only the first), then the crouch begins if it has not.
    /// Key released while crouched: head and capsule restored, then the crouch ends. Missing parts are skipped.
    void LateUpdate() override;

    static void Reflect(Reflector<Crouch>& r);

private:
    /// The speed the body mover takes while this is its latest override.
    float SpeedOverride() const { return movementSpeed; }
    /// Puts the override into the body mover's list (never twice) or takes it out; nothing without a body mover.
    void SetSpeedOverrideActive(bool state);
    /// The crouched pose of the head and the capsule.
    void Lower();
    /// The standing pose of the head and the capsule.
    void Restore();

    bool isCrouched_ = false;
};

} // namespace bistro
