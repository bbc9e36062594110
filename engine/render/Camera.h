#pragma once

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// What a camera paints before it draws the scene.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
BISTRO_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

/// A real camera: a perspective view from its object's position along the object's forward (+Z), +Y up, +X right,
/// over the whole screen (engine/core/Screen.h: pixels, origin at the bottom left). Projection works headless, so
/// rays through the screen and screen points of world positions never need a window. Several cameras draw by depth.
class Camera final : public Component {
public:
    /// Vertical field of view in degrees (kept within 0.001..179 when used).
    float fieldOfView = 60.0f;
    /// Distance of the near and far clip planes along the forward axis.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// What the camera paints before drawing.
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    /// The colour a SolidColor camera clears to.
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Cameras draw in increasing depth; a higher one draws over a lower one.
    float depth = 0.0f;

    /// The enabled camera of the running world, the earliest enabled, whose object is active and tagged "MainCamera"
    /// (looked up on each call, so a destroyed or switched-off camera is never returned); null when there is none.
    static Camera* main();

    /// The ray from the near clip plane through a screen point (pixels from the bottom left; z is ignored), in
    /// world space, with a unit direction. The screen centre gives the camera's forward.
    Ray ScreenPointToRay(Vec3 screenPosition) const;
    /// The screen point of a world position: x and y in pixels from the bottom left, z the distance in front of the
    /// camera along its forward (negative behind it, where x and y come out mirrored as perspective gives).
    Vec3 WorldToScreenPoint(Vec3 worldPosition) const;
    /// The screen's width over its height.
    static float aspect();
    /// From world space to the camera's own left-handed space (x right, y up, z forward); position and rotation
    /// only, the object's scale does not apply.
    Mat4 WorldToCameraMatrix() const;
    /// From the camera's space to clip space with x, y, z in -1..1 (z -1 at the near plane, 1 at the far plane)
    /// and w the forward distance, for the screen's aspect.
    Mat4 ProjectionMatrix() const;

    /// Lists the camera (Camera::main, drawing).
    void OnEnable() override;
    /// Takes the camera off the lists.
    void OnDisable() override;

    static void Reflect(Reflector<Camera>& r);

private:
    /// tan(fieldOfView / 2) with the angle kept in range.
    float TanHalfFov() const;
};

} // namespace bistro
