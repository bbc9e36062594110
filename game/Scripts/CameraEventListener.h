#pragma once

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"

namespace bistro {

class CameraBrain;
class VirtualCamera;

/// A diagnostic: logs each camera the camera brain activates or deactivates. The scene binds the brain's events to
/// these handlers; nothing else calls them.
class CameraEventListener : public Component {
public:
    /// Logs "Camera Activated: " followed by the camera's object name ("" for an absent camera).
    void OnCameraActivated(CameraBrain* mixer, VirtualCamera* cam);
    /// Logs "Camera Deactivated: " followed by the camera's object name ("" for an absent camera).
    void OnCameraDeactivated(CameraBrain* mixer, VirtualCamera* cam);

    static void Reflect(Reflector<CameraEventListener>& r);
};

} // namespace bistro
