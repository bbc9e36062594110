/*
 * Turns touch 0 into picking up and putting down items. Each physics step checks that the hover
 * control has a target, casts a ray from the touch and lets TapEnded follow the touch's phases; a
 * finished tap leads to Pick or Place. The hover control supplies the item and surface, while this
 * class keeps the held item and updates the slot's flag and the item's link to it together. Pick
 * and Place test few pointers themselves and rely on the checks in FixedUpdate.
 */
#include "game/Scripts/ATouchControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Outline.h"
#include "game/Scripts/AHoverControl.h"
#include "game/Scripts/APickable.h"
#include "game/Scripts/APlaceable.h"
#include "game/Scripts/APlaceableSlot.h"
#include "game/Scripts/GameManager.h"

namespace bistro {

BISTRO_ON_NEW_RUN([] { ATouchControl::ResetForNewRun(); });

void ATouchControl::Reflect(Reflector<ATouchControl>& r) {
    BISTRO_FIELDS(r, pickableMask, placeableMask, raycastDistance, mainCamera);
    BISTRO_METHODS(r, OnTouch);
    r.Check([](const ATouchControl& touch, ValidationReport& report) {
        CheckSet(touch, touch.mainCamera, report, "touches cannot be cast");
    });
}

void ATouchControl::Awake() { instance_ = Ref<ATouchControl>(this); }

void ATouchControl::WarnOnce(bool& warned, const char* text) {
    if (!warned) {
        warned = true;
        Log::Warning(text);
    }
}

// Works as a small state machine over touchIsOutOfRange: Began clears it, Moved sets it, and Ended
// reads it without changing it. Began then Ended gives true; Began, Moved, Ended gives false.
// Other phases leave the flag alone.
bool ATouchControl::TapEnded(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        touchIsOutOfRange = false;
        return false;
    case TouchPhase::Moved:
        touchIsOutOfRange = true;
        return false;
    case TouchPhase::Ended:
        return !touchIsOutOfRange;
    default:
        return false;
    }
}

void ATouchControl::FixedUpdate() {
    GameManager* hub = GameManager::instance();
    if (!hub) {
        WarnOnce(warnedNoHub_, "ATouchControl: no GameManager in the scene");
    }
    AHoverControl* hover = hub && Present(*hub, hub->hoverControl) ? hub->hoverControl.Get() : nullptr;
    if (!hover || !hover->isHovering) {
        // Losing the hover target spoils the touch in progress; the flag is cleared again just by
        // a Began that reaches TapEnded.
        touchIsOutOfRange = true;
        return;
    }
    if (Input::touchCount() == 0) {
        return;
    }
    if (!Present(*this, mainCamera)) {
        return;
    }
    Camera* camera = mainCamera.Get();
    const Touch touch = Input::GetTouch(0);
    const Ray ray = camera->ScreenPointToRay(Vec3{touch.position.x, touch.position.y, 0.0f});
    RaycastHit hit;
    // Items take precedence: once this ray hits one, the surface ray is not cast, even if a
    // surface is nearer.
    if (Physics::Raycast(ray, hit, raycastDistance, pickableMask)) {
        // Has to run on each step with a hit, before the kind tests, because it also records Began
        // and Moved.
        if (!TapEnded(touch.phase)) {
            return;
        }
        // The tapped item only has to be of the hovered kind: the item that goes into the hand is the hovered one.
        const APickable* hovered = hover->currentPickable.Get();
        const APickable* tapped = hit.gameObject() ? hit.gameObject()->GetComponent<APickable>() : nullptr;
        if (hovered && hovered->hoverItemType == hoverableItemType::pickable && tapped &&
            tapped->pickableItemType == hovered->pickableItemType) {
            Pick(*hub, *hover);
        }
    } else if (Physics::Raycast(ray, hit, raycastDistance, placeableMask)) {
        if (!TapEnded(touch.phase)) {
            return;
        }
        const APlaceable* hovered = hover->currentPlaceable.Get();
        const APlaceable* target = currentPlacedItem.Get();
        // These tests are what lets Place use the held item, the surface and its free slot without
        // null checks.
        if (hovered && hovered->hoverItemType == hoverableItemType::placeable && currentPickedItem && target &&
            target->FirstFreeSlot()) {
            Place(*hover);
        }
    } else {
        // A touch that leaves both items and surfaces can no longer end as a tap, even if it comes
        // back before it ends.
        touchIsOutOfRange = true;
    }
}

// Needs hover.currentPickable to be set, which FixedUpdate has checked. The hand point is tested
// before anything changes, so a missing one leaves the item and its slot as they were.
void ATouchControl::Pick(GameManager& hub, AHoverControl& hover) {
    APickable* item = hover.currentPickable.Get();
    if (!Present(hub, hub.pickedItemLocation, "nothing can be picked")) {
        return;
    }
    Transform* hand = hub.pickedItemLocation.Get();
    Transform& held = item->transform();
    held.SetParent(hand);
    // The pose is set after the parent, so the item sits exactly at the hand point.
    held.SetPosition(hand->position());
    held.SetRotation(hand->rotation());
    if (Rigidbody* body = item->pickableRigidbody.Get()) {
        body->SetKinematic(true);
    }
    if (BoxCollider* box = item->pickableBoxCollider.Get()) {
        box->SetEnabled(false);
    }
    if (Rigidbody* body = item->pickableRigidbody.Get()) {
        body->SetVelocity(Vec3::Zero());
    }
    if (Outline* outline = item->pickableOutline.Get()) {
        outline->SetEnabled(false);
    }
    // Spends the tap: if a later step still sees the same Ended phase, TapEnded returns false and
    // nothing happens twice.
    touchIsOutOfRange = true;
    currentPickedItem = item;
    // The slot is freed before the item's link to it is cleared below; in the opposite order the
    // slot could not be found from the item and would stay occupied.
    if (APlaceableSlot* slot = item->currentAssignedSlot.Get()) {
        slot->isOccupiedSlot = false;
    }
    item->currentAssignedSlot = nullptr;
    hover.currentPlaceable = nullptr;
}

void ATouchControl::Place(AHoverControl& hover) {
    APickable* item = currentPickedItem.Get();
    APlaceable* surface = currentPlacedItem.Get();
    APlaceableSlot* slot = surface->FirstFreeSlot();
    // Tested before any change, so on failure the item stays held and the slot stays free.
    if (!Present(*slot, slot->currentSlotLocation, "the item stays in the hand")) {
        return;
    }
    Transform* location = slot->currentSlotLocation.Get();
    Transform& held = item->transform();
    held.SetPosition(location->position());
    held.SetRotation(location->rotation());
    slot->isOccupiedSlot = true;
    if (BoxCollider* box = item->pickableBoxCollider.Get()) {
        box->SetEnabled(true);
    }
    // The item leaves the hand but keeps the slot's pose just given to it. Its rigidbody is not
    // touched here, so it stays kinematic as Pick left it.
    held.SetParent(nullptr, true);
    item->currentAssignedSlot = slot;
    currentPickedItem = nullptr;
    if (Outline* outline = surface->placeableOutline.Get()) {
        outline->SetEnabled(false);
    }
    hover.SetLabel("");
    hover.currentPickable = nullptr;
    touchIsOutOfRange = true;
}

} // namespace bistro
