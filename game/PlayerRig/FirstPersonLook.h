#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// The look on the player's view camera and the game's view service: turns the look axes into yaw and pitch each
/// frame, pitching the camera and turning the body, and lets the rest of the game set the angles and put the
/// camera back at its place on the body whenever it moves the player.
class FirstPersonLook : public Component {
public:
    /// Factor on both look axes.
    float sensitivity = 2.0f;
    /// Smoothing of the look delta: the per-frame blend factor is 1 / smoothing, clamped to 0..1.
    float smoothing = 1.5f;

    /// The look angles in degrees (x yaw, y pitch).
    Vec2 LookAngles() const { return velocity; }
    /// Stores the yaw as given (never wrapped) and the pitch clamped to -90..90, then applies them at once; the
    /// smoothed delta of earlier frames is kept.
    void LookAngles(Vec2 angles);
    /// Puts the camera back at (0, 1.7, -0.5) in its parent's space; rotations and angles stay.
    void ResetPlayerPosition();

    /// Locks the cursor, then puts the camera at its place on the body.
    void Start() override;
    /// The look: the smoothed delta of the raw look axes added to the angles, then applied.
    void Update() override;

    static void Reflect(Reflector<FirstPersonLook>& r);

private:
    /// Camera pitch about x (negated: positive pitch looks up), body yaw about y when the body is alive.
    void ApplyRotation();
    /// The blend factor of the smoothing: 1 at a smoothing of 1 or less, 0 below 0.
    float BlendFactor() const;

    /// The player's body, which receives the yaw.
    Ref<Transform> character;
    /// The look angles: x yaw, y pitch.
    Vec2 velocity{0.0f, 0.0f};
    /// The smoothed look delta of the latest frame, in degrees per frame.
    Vec2 frameVelocity{0.0f, 0.0f};
};

} // namespace bistro
