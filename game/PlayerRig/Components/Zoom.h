#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"

namespace bistro {

class Camera;

/// Narrows the view camera's field of view with the scroll delta (a two-finger pinch on touch).
class Zoom : public Component {
public:
    /// Field of view without zoom, in degrees; the set-up step replaces it with the camera's own.
    float defaultFOV = 60.0f;
    /// Field of view at full zoom, in degrees.
    float maxZoomFOV = 15.0f;
    /// Zoom amount, 0 (none) to 1 (full); kept between frames and never reset.
    float currentZoom = 0.0f;
    /// Factor on the scroll delta.
    float sensitivity = 1.0f;

    /// Takes the camera of its own object and its field of view as defaultFOV; without one nothing is zoomed (one
    /// warning).
    void Awake() override;
    /// currentZoom moves by the vertical scroll × sensitivity × 0.05 (positive zooms in), within 0..1; the field of
    /// view is written every frame, also without scroll input.
    void Update() override;

    static void Reflect(Reflector<Zoom>& r);

private:
    /// The camera on the same object.
    Ref<Camera> camera;
};

} // namespace bistro
