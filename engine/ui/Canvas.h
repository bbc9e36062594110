#pragma once

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"

namespace bistro {

class Camera;

/// Where a canvas draws: over the whole screen, or on a plane in the 3D world (the customers' bars).
enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
BISTRO_ENUM(RenderMode, ScreenSpaceOverlay, WorldSpace)

/// The root of a tree of interface widgets. A screen-space canvas lays its children out against its reference
/// resolution and scales them with the screen (by default with the screen height alone: 1920x1080 on a 1280x720
/// screen scales by 2/3). Canvases draw and take touches in increasing sortingOrder; a canvas nested in another keeps
/// its own sortingOrder (widgets of two canvases with equal orders go by hierarchy order, later on top). A
/// world-space canvas is laid out on its object's plane (x right, y up, in the object's local units) and takes no
/// touches. Switching the component off hides its tree and stops its touches.
class Canvas final : public Component {
public:
    /// Over the screen, or on the object's plane in the world.
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// Higher draws on top and takes touches first.
    int sortingOrder = 0;
    /// The screen size the layout is authored for (screen-space roots).
    Vec2 referenceResolution{1920.0f, 1080.0f};
    /// 0 scales with the screen width, 1 with its height, between blends the two (on a log scale).
    float matchWidthOrHeight = 1.0f;
    /// The camera a world-space canvas is drawn through (the main camera when empty).
    Ref<Camera> worldCamera;

    /// Reference units to screen pixels for a screen-space root: from the reference resolution, the screen size and
    /// matchWidthOrHeight (1 when the reference size is not positive); 1 for a world-space root. A nested canvas
    /// answers for its root.
    float scaleFactor() const;
    /// No canvas above this one.
    bool isRootCanvas() const;
    /// The outermost canvas on this object or above it (this one for a root).
    const Canvas& rootCanvas() const;

    /// Makes sure the world's interface system runs (hit testing and click dispatch).
    void OnEnable() override;

    static void Reflect(Reflector<Canvas>& r);
};

} // namespace bistro
