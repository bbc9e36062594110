#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayback.h"
#include "engine/core/Component.h"
#include "engine/data/Asset.h"
#include "engine/data/Binding.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// Plays a cutscene: a clip whose curves move the objects below this one (its camera, its captions), from the start
/// each time the object is switched on, and raises its end binding when the clip reaches its end.
class CutscenePlayer final : public Component {
public:
    /// The cutscene; its curve paths are relative to this object.
    AssetRef<AnimationClip> clip;
    /// Plays from the start each time the component becomes active and enabled.
    bool playOnAwake = true;
    /// Runs on the real clock; off (the default): on game time, standing still at a time scale of 0.
    bool unscaledTime = false;
    /// Raised once per play, in the animation step in which the clip reaches its end (after the clip's own events
    /// there). A looping clip never ends; a play stopped or restarted before its end raises nothing.
    Bindings<> onEnd;

    /// Plays from the start when playOnAwake is set.
    void OnEnable() override;
    /// Switching the object off stops the cutscene where it is.
    void OnDisable() override;

    /// Plays from the start (restarting a play under way). False, and nothing happens, when the component is not
    /// active and enabled or has no clip.
    bool Play();
    /// Stops; the objects stay where the cutscene left them.
    void Stop();
    bool isPlaying() const { return playback_.playing(); }
    /// Seconds into the play (the clip's length once it ended; 0 after Stop).
    float time() const { return playback_.time(); }

    static void Reflect(Reflector<CutscenePlayer>& r);

private:
    friend class AnimSystem;

    /// The animation phase: advances the cutscene and raises onEnd at its end; false once nothing plays.
    bool AnimStep();
    double Now() const;

    ClipPlayback playback_;
    bool scheduled_ = false;
};

} // namespace bistro
