#pragma once

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/data/Binding.h"
#include "engine/data/Reflect.h"
#include "engine/render/VirtualCamera.h"

namespace bistro {

class Camera;
class RenderWorld;

/// How the main camera moves to a newly live virtual camera.
enum class CameraBlendStyle { Cut, EaseInOut, Linear };
BISTRO_ENUM(CameraBlendStyle, Cut, EaseInOut, Linear)

/// A transition between views, as scene data writes it: {"style": "EaseInOut", "time": 0.5}.
struct CameraBlend {
    /// The curve of the transition.
    CameraBlendStyle style = CameraBlendStyle::Cut;
    /// Seconds of game time; 0 or less cuts.
    float time = 1.0f;

    static void Reflect(Reflector<CameraBlend>& r) { BISTRO_FIELDS(r, style, time); }
};

/// Sits on the main camera and puts it where the live virtual camera says. The live camera is the eligible one with
/// the highest priority, ties going to the most recently switched on. The choice is made at once whenever a virtual
/// camera is switched on or off (so a ray cast through the main camera in the very next fixed step sees the new
/// view) and again at frame step 8 (Phase::Render, headless too), which also follows moving cameras and look-at
/// targets and advances blends on game time. With no live camera the brain writes nothing: the main camera stays
/// where the game put it. While one is live it writes the world pose of its own object and the field of view of the
/// Camera on it.
class CameraBrain final : public Component {
public:
    /// The transition to a newly live camera; a cut unless the data asks for a blend.
    CameraBlend defaultBlend;
    /// Raised with (this brain, the camera) when a camera becomes live.
    Bindings<CameraBrain*, VirtualCamera*> cameraActivatedEvent;
    /// Raised with (this brain, the camera) when the live camera stops being live; before the activation of its
    /// successor.
    Bindings<CameraBrain*, VirtualCamera*> cameraDeactivatedEvent;

    /// The virtual camera placing this brain's camera now, or null.
    VirtualCamera* activeVirtualCamera() const { return live_; }
    /// True while a blend toward the live camera runs.
    bool isBlending() const { return blending_; }

    /// Chooses the live camera now and places the camera there (without advancing a blend); raises the events of a
    /// change. Safe to call from the events' own listeners: a nested call is folded into the running one.
    void ChooseLiveCamera();

    /// Joins the brains and chooses at once.
    void OnEnable() override;
    /// Leaves the brains; forgets the live camera without raising events (choosing again when switched on).
    void OnDisable() override;

    static void Reflect(Reflector<CameraBrain>& r);

private:
    friend class RenderWorld;
    /// Frame step 8: choose, advance the blend by `deltaTime` and place the camera.
    void FrameUpdate(float deltaTime);
    /// Writes the pose the live camera (and the blend) asks for now.
    void Place();
    /// Starts the transition to the camera just chosen.
    void BeginTransition();

    /// The live camera; always a listed (enabled) one, since every disable step of a virtual camera re-chooses.
    VirtualCamera* live_ = nullptr;
    bool announced_ = false; ///< the activation of live_ has been raised
    bool choosing_ = false;
    bool chooseAgain_ = false;
    bool blending_ = false;
    float blendElapsed_ = 0.0f;
    CameraPose blendFrom_;
};

} // namespace bistro
