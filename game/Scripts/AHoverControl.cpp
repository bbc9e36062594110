/*
 * Casts a ray forward in each physics step and hands the result to one of three handlers, for an
 * item, a surface or nothing. The handlers keep the current targets, the label and isHovering up
 * to date. Whether the hand is full is read from the touch control's currentPickedItem, and the
 * surface found for a held item is written back to its currentPlacedItem.
 */
#include "game/Scripts/AHoverControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Outline.h"
#include "game/Scripts/APickable.h"
#include "game/Scripts/APlaceable.h"
#include "game/Scripts/ATouchControl.h"
#include "game/Scripts/GameManager.h"

namespace bistro {

// The instance is static and so outlives the scene's objects; it is cleared here when a new run
// begins.
BISTRO_ON_NEW_RUN([] { AHoverControl::ResetForNewRun(); });

namespace {
void SwitchOutline(const Ref<Outline>& outline, bool on) {
    if (Outline* o = outline.Get()) {
        o->SetEnabled(on);
    }
}
} // namespace

void AHoverControl::Reflect(Reflector<AHoverControl>& r) {
    BISTRO_FIELDS(r, pickableMask, placeableMask, raycastDistance, hoverItemDetail);
    r.Check([](const AHoverControl& hover, ValidationReport& report) {
        CheckSet(hover, hover.hoverItemDetail, report, "the hover label cannot name anything");
    });
}

void AHoverControl::Awake() { instance_ = Ref<AHoverControl>(this); }

void AHoverControl::SetLabel(const std::string& text) {
    if (Present(*this, hoverItemDetail)) {
        hoverItemDetail->text = text;
    }
}

void AHoverControl::FixedUpdate() {
    GameManager* hub = GameManager::instance();
    // The touch control may be null here, and the handlers then treat the hand as empty.
    ATouchControl* touch = hub ? hub->touchControl.Get() : nullptr;
    const Ray ray(transform().position(), transform().forward());
    RaycastHit hit;
    // The second cast runs only when the first finds no object, so an item 4 units away wins over
    // a surface 2 units away.
    if (Physics::Raycast(ray, hit, raycastDistance, pickableMask) && hit.gameObject()) {
        HoverPickable(hub, touch, *hit.gameObject());
    } else if (Physics::Raycast(ray, hit, raycastDistance, placeableMask) && hit.gameObject()) {
        HoverPlaceable(touch, *hit.gameObject());
    } else {
        HoverNothing(touch);
    }
}

void AHoverControl::HoverPickable(GameManager* hub, ATouchControl* touch, GameObject& hit) {
    // Looking at an item while holding one changes nothing.
    if (!hub || (touch && touch->currentPickedItem)) {
        return;
    }
    currentPickable = hit.GetComponent<APickable>();
    APickable* item = currentPickable.Get();
    if (!item) {
        Log::Info("null");
        return;
    }
    if (item->hoverItemType != hoverableItemType::pickable) {
        return;
    }
    SetLabel(item->pickableItemName);
    currentPlaceable = nullptr;
    isHovering = true;
}

void AHoverControl::HoverPlaceable(ATouchControl* touch, GameObject& hit) {
    // A full hand never reaches the clearing code below, even when the object hit is no valid
    // surface, because this branch returns in either case.
    if (touch && touch->currentPickedItem) {
        currentPlaceable = hit.GetComponent<APlaceable>();
        APlaceable* surface = currentPlaceable.Get();
        if (surface && surface->hoverItemType == hoverableItemType::placeable) {
            SwitchOutline(surface->placeableOutline, true);
            SetLabel(surface->palceableItemName);
            isHovering = true;
            // Gives the touch control the surface that the held item is now aimed at.
            touch->currentPlacedItem = surface;
            currentPickable = nullptr;
        }
        return;
    }
    // With an empty hand a surface is no target, so the label and the hover state are cleared.
    SetLabel("");
    isHovering = false;
    if (APickable* item = currentPickable.Get()) {
        SwitchOutline(item->pickableOutline, false);
        currentPickable = nullptr;
    }
}

void AHoverControl::HoverNothing(ATouchControl* touch) {
    // The outline is reached through currentPickable, so it has to be switched off before that
    // reference is cleared.
    if (APickable* item = currentPickable.Get()) {
        SwitchOutline(item->pickableOutline, false);
    }
    currentPickable = nullptr;
    // The touch control's surface is cleared together with this one, so it does not keep a target
    // the ray has left.
    if (APlaceable* surface = currentPlaceable.Get()) {
        SwitchOutline(surface->placeableOutline, false);
        currentPlaceable = nullptr;
        if (touch) {
            touch->currentPlacedItem = nullptr;
        }
    }
    SetLabel("");
    isHovering = false;
}

} // namespace bistro
