/*
 * Writes one information line to the log per camera activation or deactivation event, naming the
 * camera's object.
 */
#include "game/Scripts/CameraEventListener.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"

namespace bistro {
namespace {
// A null camera gives an empty name, so the handlers need no check of their own before they log.
std::string NameOf(const VirtualCamera* cam) { return cam ? cam->gameObject().name() : ""; }
} // namespace

void CameraEventListener::Reflect(Reflector<CameraEventListener>& r) {
    BISTRO_METHODS(r, OnCameraActivated, OnCameraDeactivated);
}

void CameraEventListener::OnCameraActivated(CameraBrain* /*mixer*/, VirtualCamera* cam) {
    Log::Info("Camera Activated: " + NameOf(cam));
}

void CameraEventListener::OnCameraDeactivated(CameraBrain* /*mixer*/, VirtualCamera* cam) {
    Log::Info("Camera Deactivated: " + NameOf(cam));
}

} // namespace bistro
