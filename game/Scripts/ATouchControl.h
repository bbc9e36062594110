#pragma once

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/input/Touch.h"
#include "engine/render/Camera.h"

namespace bistro {

class AHoverControl;
class APickable;
class APlaceable;
class GameManager;

/// The touch pick-and-place control: on every physics step it follows touch 0 through the main camera and, when a
/// tap ends on a suitable object while the hover ray has a target, picks the hovered item into the hand or puts the
/// held item into the first free slot of the hovered surface. A tap counts only if it began on an item or surface,
/// never moved and the hover ray kept a target throughout.
class ATouchControl : public Component {
public:
    /// The scene's touch control, stored at its set-up step (nothing of the game reads it).
    static ATouchControl* instance() { return instance_.Get(); }

    /// Physics layers of pickable items (this control's own setting).
    LayerMask pickableMask;
    /// Physics layers of surfaces (this control's own setting).
    LayerMask placeableMask;
    /// The item in the hand, or absent: the hand is full while it is set.
    Ref<APickable> currentPickedItem;
    /// The surface hovered while the hand is full; written by the hover control.
    Ref<APlaceable> currentPlacedItem;
    /// Length of the touch ray, in units.
    float raycastDistance = 5.0f;
    /// The camera through which touches are cast.
    Ref<Camera> mainCamera;
    /// The current touch no longer counts as a tap.
    bool touchIsOutOfRange = false;

    /// Does nothing; a control in the scene may be bound to it.
    void OnTouch() {}

    /// Stores the instance.
    void Awake() override;
    /// Follows touch 0 and picks or places when a tap ends.
    void FixedUpdate() override;

    static void Reflect(Reflector<ATouchControl>& r);
    static void ResetForNewRun() { instance_ = nullptr; }

private:
    /// Tracks the tap by the touch's phase; true when the touch has just ended while it still counts.
    bool TapEnded(TouchPhase phase);
    /// The hovered item goes into the hand; a slot it sat in is freed.
    void Pick(GameManager& hub, AHoverControl& hover);
    /// The held item goes into the first free slot of the hovered surface; nothing when the surface is full.
    void Place(AHoverControl& hover);
    /// One warning for a scene without a hub, not one per physics step (missing fields warn through Present).
    void WarnOnce(bool& warned, const char* text);

    static inline Ref<ATouchControl> instance_;
    bool warnedNoHub_ = false;
};

} // namespace bistro
