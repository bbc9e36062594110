/*
 * Turns a new touch into one tap on a kitchen tool. PollTap tests in order: touch 0 has just
 * begun, the tool is not yet tapped, there is a camera, and the ray meets the tool itself; only
 * then does it set isTapped, which stays set until a derived tool clears it. The pose and the
 * camera are taken by helpers that a derived tool has to call from its own steps.
 */
#include "game/Scripts/Tap/Tap.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace bistro {
namespace {

// Once-only warning slot of a tool, past its field table's.
constexpr unsigned kNoticeNoCamera = 45;

} // namespace

void Tap::Reflect(Reflector<Tap>& r) {
    BISTRO_FIELDS(r, tapItemType, moveDirection, moveDuration, foodToolParticle, tapItemOutline);
}

bool Tap::TouchBegan(Vec3& screenPosition) {
    if (Input::touchCount() < 1) {
        return false;
    }
    const Touch touch = Input::GetTouch(0);
    if (touch.phase != TouchPhase::Began) {
        return false;
    }
    screenPosition = Vec3{touch.position.x, touch.position.y, 0.0f};
    return true;
}

bool Tap::HitsOwnTransform(const Component& tool, const Ref<Camera>& camera, Vec3 screenPosition) {
    const Camera* cam = camera.Get();
    if (cam == nullptr) {
        return false;
    }
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(screenPosition), hit)) {
        return false;
    }
    // Transforms are compared by address, so a nearer collider blocks the tap, and so does one on
    // a child object, which has its own transform.
    return hit.collider != nullptr && &hit.collider->transform() == &tool.transform();
}

void Tap::RememberPose() {
    initialLocalPosition = transform().localPosition();
    initialLocalRotation = transform().localRotation();
}

void Tap::TakeMainCamera() { mainCam = Camera::main(); }

bool Tap::PollTap() {
    Vec3 screen;
    // A touch that begins while the tool is tapped is dropped, not kept for later.
    if (!TouchBegan(screen) || isTapped) {
        return false;
    }
    if (!mainCam) {
        if (FirstNotice(kNoticeNoCamera)) {
            Log::Warning(Type().name + " '" + gameObject().name() + "': no main camera to cast taps through");
        }
        return false;
    }
    if (!HitsOwnTransform(*this, mainCam, screen)) {
        return false;
    }
    isTapped = true;
    return true;
}

} // namespace bistro
