#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Outline.h"

namespace bistro {

class Drink;

/// The drink station's cup or glass: a tap moves it under the spout, and 0.3 s after it arrives the drink advances
/// to its next step; a second later the gameplay HUD hides. Closing the station slides it back and lights it again.
class TapDrink : public Component {
public:
    /// The target marker under the spout (sharing the tool's parent).
    Ref<Transform> moveDirection;
    /// Seconds of the move to the spout and back.
    float moveDuration = 0.5f;
    /// The recipe this tool advances.
    Ref<Drink> currentDrink;
    /// The tool's highlight: off from the tap until the tool slides back.
    Ref<Outline> tapItemOutline;

    /// Remembers the local pose.
    void Awake() override;
    /// Takes the main camera.
    void Start() override;
    /// Polls touch 0 for a tap on this tool.
    void FixedUpdate() override;
    /// Clears the tap, slides the tool back and lights its outline.
    void OnDisable() override;

    /// The move's completion: the step advance follows 0.3 s later.
    void CustomFuncAfterReachingTarget();

    static void Reflect(Reflector<TapDrink>& r);

private:
    /// The move to the spout.
    void CheckTap();
    /// The drink's step advance, then the HUD hidden a second later.
    void ToggleStepData();
    /// Hides the gameplay HUD.
    void OffTheCanvas();

    /// The tool has been hit since it was last enabled (run-time).
    bool isTapped = false;
    /// The scene's main camera, taken at the start step.
    Ref<Camera> mainCam;
    /// The local position at the set-up step.
    Vec3 initialLocalPosition;
    /// The local rotation at the set-up step.
    Quat initialLocalRotation;
};

} // namespace bistro
