/*
 * Turns scrolling into a stored zoom amount and maps that amount linearly onto the camera's field
 * of view, between the value read in Awake and maxZoomFOV.
 */
#include "game/PlayerRig/Components/Zoom.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace bistro {
namespace {
constexpr float kZoomPerScrollUnit = 0.05f;
} // namespace

void Zoom::Reflect(Reflector<Zoom>& r) { BISTRO_FIELDS(r, defaultFOV, maxZoomFOV, currentZoom, sensitivity); }

void Zoom::Awake() {
    camera = GetComponent<Camera>();
    if (Camera* view = camera.Get()) {
        defaultFOV = view->fieldOfView;
    } else {
        Log::Warning("Zoom: no Camera on '" + gameObject().name() + "'; nothing to zoom");
    }
}

void Zoom::Update() {
    // At sensitivity 1, 20 scroll units cover the whole range (20 × 0.05 = 1).
    currentZoom = Mathf::Clamp01(currentZoom + Input::mouseScrollDelta().y * sensitivity * kZoomPerScrollUnit);
    if (Camera* view = camera.Get()) {
        // From 60 to 15 degrees, a zoom of 0.5 gives 60 - 45 × 0.5 = 37.5.
        view->fieldOfView = defaultFOV + (maxZoomFOV - defaultFOV) * currentZoom;
    }
}

} // namespace bistro
