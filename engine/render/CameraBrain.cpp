#include "engine/render/CameraBrain.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"

namespace bistro {
namespace {

/// Listeners that keep switching cameras in answer to the brain's own events could loop for ever.
constexpr int maxChoicesPerCall = 16;

// Half a cosine wave gives a slow start and end: t = 0.25 yields about 0.15, t = 0.5 yields 0.5.
// Other styles return the clamped t.
float Eased(CameraBlendStyle style, float t) {
    t = Mathf::Clamp01(t);
    if (style == CameraBlendStyle::EaseInOut) {
        return 0.5f - 0.5f * std::cos(t * Mathf::PI);
    }
    return t;
}

} // namespace

void CameraBrain::ChooseLiveCamera() {
    if (choosing_) {
        chooseAgain_ = true;
        return;
    }
    choosing_ = true;
    RenderWorld& render = RenderWorld::Of(*this);
    bool settled = false;
    for (int i = 0; i < maxChoicesPerCall && !settled; ++i) {
        chooseAgain_ = false;
        VirtualCamera* next = isActiveAndEnabled() ? render.PickLiveCamera() : nullptr;
        if (next != live_) {
            VirtualCamera* previous = live_;
            // Remembered so that events stay paired: if A gives way to B and A's deactivation
            // listener brings in C, B was never announced, so it gets no deactivation event
            // either.
            const bool previousAnnounced = announced_;
            live_ = next;
            announced_ = false;
            // Must precede Place, which overwrites the transform that the blend takes as its
            // start.
            BeginTransition();
            Place();
            if (previous && previousAnnounced) {
                cameraDeactivatedEvent.Invoke(this, previous);
            }
            if (chooseAgain_) {
                continue; // a listener switched cameras: the choice may be stale
            }
        }
        // Tested apart from the change above, so a camera whose announcement was skipped by a
        // continue is still announced if the next pass picks it again.
        if (live_ && !announced_) {
            announced_ = true;
            cameraActivatedEvent.Invoke(this, live_);
            if (chooseAgain_) {
                continue;
            }
        }
        settled = true;
    }
    if (!settled) {
        Log::Warning("CameraBrain on '" + gameObject().name() +
                     "': camera event listeners keep switching cameras; the choice stops here");
    }
    choosing_ = false;
}

void CameraBrain::BeginTransition() {
    blending_ = false;
    blendElapsed_ = 0.0f;
    if (!live_ || defaultBlend.style == CameraBlendStyle::Cut || !(defaultBlend.time > 0.0f)) {
        return;
    }
    // A blend starts from wherever the camera is now: the game's own placement, or mid-way through another blend.
    const Transform& t = transform();
    blendFrom_.position = t.position();
    blendFrom_.rotation = t.rotation();
    const Camera* camera = GetComponent<Camera>();
    // Without a Camera here, both ends of the blend use the live camera's value.
    blendFrom_.fieldOfView = camera ? camera->fieldOfView : live_->fieldOfView;
    blending_ = true;
}

void CameraBrain::Place() {
    if (!live_ || !live_->IsAlive()) {
        return;
    }
    CameraPose pose = live_->Pose();
    if (blending_) {
        // At zero elapsed time k is 0, so the placement right after a blend starts leaves the view
        // where it was. The target pose is read anew on each call, so a moving live camera is
        // followed during the blend.
        const float k = Eased(defaultBlend.style, blendElapsed_ / defaultBlend.time);
        pose.position = Lerp(blendFrom_.position, pose.position, k);
        pose.rotation = Quat::Slerp(blendFrom_.rotation, pose.rotation, k);
        pose.fieldOfView = Mathf::Lerp(blendFrom_.fieldOfView, pose.fieldOfView, k);
    }
    Transform& t = transform();
    t.SetPosition(pose.position);
    t.SetRotation(pose.rotation);
    if (Camera* camera = GetComponent<Camera>()) {
        camera->fieldOfView = pose.fieldOfView;
    }
}

void CameraBrain::FrameUpdate(float deltaTime) {
    ChooseLiveCamera();
    if (blending_) {
        blendElapsed_ += deltaTime;
        if (blendElapsed_ >= defaultBlend.time) {
            // Cleared before Place, so the last step writes the live camera's exact pose.
            blending_ = false;
        }
    }
    Place();
}

void CameraBrain::OnEnable() {
    RenderWorld::Of(*this).Add(*this);
    ChooseLiveCamera();
}

void CameraBrain::OnDisable() {
    RenderWorld::Of(*this).Remove(*this);
    // Forgetting the camera makes the next enable treat its pick as new and announce it, even if
    // it is the same one.
    live_ = nullptr;
    announced_ = false;
    blending_ = false;
}

void CameraBrain::Reflect(Reflector<CameraBrain>& r) {
    BISTRO_FIELDS(r, defaultBlend, cameraActivatedEvent, cameraDeactivatedEvent);
}

} // namespace bistro
