#pragma once

#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayback.h"
#include "engine/core/Component.h"
#include "engine/data/Asset.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// Legacy clip playback on an object: plays one clip at a time over the object and the objects below it, on game
/// time or on the real clock. Clip events call methods by name on the components of this object.
class Animation final : public Component {
public:
    /// The default clip, played by Play() and, with playAutomatically, at every enable.
    AssetRef<AnimationClip> clip;
    /// More clips, addressable by their names through Play(name) (the default clip is addressable too).
    std::vector<AssetRef<AnimationClip>> clips;
    /// Plays the default clip each time the component becomes active and enabled.
    bool playAutomatically = true;
    /// Runs on the real clock, through a time scale of 0 (the fade); off: on game time.
    bool unscaledTime = false;

    /// Plays the default clip when playAutomatically is set.
    void OnEnable() override;
    /// Switching the object off stops the clip; its values stay as last applied.
    void OnDisable() override;

    /// Plays the default clip from 0 (restarting it when it already plays); its first values apply at once. False,
    /// and nothing happens, when the component is not active and enabled or has no default clip.
    bool Play();
    /// Plays the clip of this name from 0, stopping any other; false (with a warning when no clip has the name)
    /// when it cannot play.
    bool Play(std::string_view name);
    /// Stops the clip; its values stay as last applied.
    void Stop();
    /// Some clip is playing.
    bool isPlaying() const { return playback_.playing(); }
    /// The clip of this name is playing.
    bool IsPlaying(std::string_view name) const;
    /// Seconds into the current play (the clip's length once a Once clip ended; 0 after Stop).
    float time() const { return playback_.time(); }

    static void Reflect(Reflector<Animation>& r);

private:
    friend class AnimSystem;

    bool PlayClip(const AssetRef<AnimationClip>& which);
    /// The animation phase: advances the clip; false once nothing plays.
    bool AnimStep();
    double Now() const;

    ClipPlayback playback_;
    bool scheduled_ = false;
};

} // namespace bistro
