#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/render/Camera.h"
#include "game/Scripts/Tap/TapCleanItemType.h"

namespace bistro {

class CleanManager;

/// A dirty dish at the sink. A tap, while no other dish is being washed, moves it into the sink; the washer comes
/// over it and shakes there, and the dish turns clean: its own object off, its clean model on. Only one dish is
/// washed at a time (the sink's lock, held until the washer is home again).
class TapClean : public Component {
public:
    /// The kind of sink object; only a dirty utensil is washed, and any other takes neither a tap nor the lock.
    TapCleanItemType tapItemType = TapCleanItemType::none;
    /// This dish's index in the set it belongs to.
    int TapCleanID = 0;
    /// The clean look switched on when this dish is done.
    Ref<GameObject> cleanUtensilModel;
    /// Seconds of every move of the washing (fixed; not scene data).
    float moveDuration = 0.2f;

    /// Remembers the local pose.
    void Awake() override;
    /// Takes the main camera.
    void Start() override;
    /// Polls touch 0 for a tap on this dish.
    void FixedUpdate() override;
    /// Clears the tap; a dirty utensil slides back to its place.
    void OnDisable() override;

    /// Runs the washer's part of the chain at once (for a scene binding; no code calls it).
    void CustomFuncAfterReachingTarget();

    /// The dish has been hit and not yet switched off.
    bool IsTapped() const { return isTapped; }

    static void Reflect(Reflector<TapClean>& r);

private:
    /// Starts the washing when the tap at `screenPosition` hits this dish and the sink is free.
    void CheckTap(Vec3 screenPosition);
    /// The dish is in the sink: the washer moves to its working spot.
    void AfterCleaningUtensil();
    /// The washer is at its spot: it shakes there with the bubbles on.
    void AfterWasherPlacing();
    /// The shaking is over: the washer goes home (freeing the lock there), and the dish is marked washed and turns
    /// clean.
    void UtensilIsCleaned();
    /// The scene's sink; null (one warning) when there is none.
    CleanManager* Sink();

    /// The dish has been hit and not yet switched off (run-time).
    bool isTapped = false;
    /// The scene's main camera, taken at the start step.
    Ref<Camera> mainCam;
    /// The local position at the set-up step.
    Vec3 initialLocalPosition;
    /// The local rotation at the set-up step.
    Quat initialLocalRotation;
};

} // namespace bistro
