#pragma once

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// Keeps the drawn view out of scenery. A first-person camera hangs off its parent (the player's body) and may sit
/// outside the body's collider (the game's sits 0.5 m behind the centre of a capsule of radius 0.4), so backing
/// into a wall would put it inside the wall. For each drawn frame a sphere of `radius` is swept from the parent's
/// vertical axis, level with the camera, out to the camera; where it first touches a solid on `mask`'s layers, the
/// view is drawn from there instead. Only the drawing sees the probed position: game logic (rays from the camera,
/// the crouch) keeps the camera where the rig put it, and a camera a brain places is left alone.
class CameraProbe final : public Component {
public:
    /// Clearance kept between the camera and scenery, in metres: at least the near plane's half-diagonal (0.09 for a
    /// near plane of 0.05 and a vertical field of view of 60 on a 21:9 screen).
    float radius = 0.12f;
    /// Layers whose solids the view may not enter.
    LayerMask mask = LayerMask::DefaultRaycastLayers();

    /// Where the view is drawn from now: the camera's world position, or nearer its parent's axis when scenery is
    /// in the way.
    Vec3 DrawnPosition() const;

    static void Reflect(Reflector<CameraProbe>& r);
};

} // namespace bistro
