#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Outline.h"
#include "game/Scripts/Tap/TapFoodItemType.h"

namespace bistro {

/// The base of the kitchen's food tools (bakery, egg, pizza): their shared fields, and the tap pattern every tool
/// follows (the drink and sink tools too, through the static helpers): poll touch 0 in the fixed step, cast one ray
/// through the main camera when it has just begun, and act when the nearest hit is the tool's own transform. A tool
/// acts once per enable; its disable step clears the mark.
class Tap : public Component {
public:
    /// Which tool this is.
    TapFoodItemType tapItemType = TapFoodItemType::none;
    /// The target marker: where the tool, or what it moves, goes.
    Ref<Transform> moveDirection;
    /// Seconds of the tool's main move.
    float moveDuration = 0.5f;
    /// The tool has been hit since it was last enabled; touches are ignored while it is set (run-time).
    bool isTapped = false;
    /// The scene's main camera, taken at the start step (run-time).
    Ref<Camera> mainCam;
    /// The tool's local position at its set-up step (run-time).
    Vec3 initialLocalPosition;
    /// The tool's local rotation at its set-up step (run-time).
    Quat initialLocalRotation;
    /// The tool's effect, on while it works.
    Ref<GameObject> foodToolParticle;
    /// The tool's highlight.
    Ref<Outline> tapItemOutline;

    static void Reflect(Reflector<Tap>& r);

    /// Touch 0 has just begun this step: its screen position with depth 0 goes into `screenPosition`.
    static bool TouchBegan(Vec3& screenPosition);
    /// The ray from `camera` through `screenPosition` (unlimited, default layers) hits `tool`'s own transform first.
    static bool HitsOwnTransform(const Component& tool, const Ref<Camera>& camera, Vec3 screenPosition);

protected:
    /// Set-up: remembers the local pose.
    void RememberPose();
    /// Start: takes the main camera.
    void TakeMainCamera();
    /// Fixed step: on a new touch that hits this tool while it is not tapped, marks it tapped; true then, and the
    /// tool acts.
    bool PollTap();
};

} // namespace bistro
