#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"

namespace bistro {

class Component;
class GameObject;
class Transform;

/// One component's playing of a clip over its object's hierarchy: the curves bound to their targets, where the play
/// started on its clock and the events still due. Animation and CutscenePlayer each own one; they pick the clock.
/// Events are game code and may stop, restart or switch off the player while they run: Advance notices and returns.
class ClipPlayback {
public:
    /// What one Advance did.
    enum class Step {
        Stopped,     ///< nothing plays
        Playing,     ///< the clip plays on
        Ended,       ///< a non-looping clip reached its end in this step (once per play; a Once clip has stopped)
        Interrupted, ///< an event stopped or restarted the play
    };

    /// Starts `clip` from 0 with `root` as the animated object: binds each curve to its object and component below
    /// root, warns once per clip (per `owner`) about curves and events that find no target, and applies the values
    /// at time 0 at once. Events at time 0 fire at the next Advance.
    void Start(const Component& owner, GameObject& root, std::shared_ptr<const AnimationClip> clip, double now);
    /// Stops the play; the animated values stay as last applied.
    void Stop();
    /// Moves the playhead to `now - start`, applies the curves there and fires, in time order, each event the
    /// playhead reached since the last step (an event at the clip's end fires at the end; looping clips fire their
    /// events again each cycle).
    Step Advance(GameObject& root, double now);

    bool playing() const { return playing_; }
    /// Seconds into the play: the clip's length once a non-looping clip reached its end, 0 after Stop.
    float time() const { return time_; }
    /// The clip of the current or last play, or null.
    const AnimationClip* clip() const { return clip_.get(); }

    /// What binding `clip` to `root` would miss: curves whose object or component is not there, events no component
    /// of root can take. One line each, starting with the clip's file.
    static std::vector<std::string> Problems(const GameObject& root, const AnimationClip& clip);
    /// "Animation on 'UI/FadeCanvas/FadeOverlay'": how warnings name a player.
    static std::string Describe(const Component& owner);

private:
    struct FieldTrack {
        Ref<Component> target;
        void* address = nullptr; ///< the field inside target, valid while target lives
        ValueKind kind = ValueKind::Float;
        int element = -1;
        const AnimationCurve* curve = nullptr;
    };
    struct TransformTrack {
        Ref<Transform> target;
        /// [channel][axis]: localPosition, localEulerAngles, localScale; null where the clip leaves it alone.
        const AnimationCurve* curves[3][3] = {};
        /// The angles at the start of the play, for the axes the clip does not animate: reading them back from the
        /// rotation each sample could pick another, equivalent triple.
        Vec3 baseEuler;
    };

    void Sample(float t);
    /// Fires events from the cursor up to `until`; false when an event stopped or restarted the play.
    bool FireUntil(GameObject& root, const AnimationClip& clip, float until, uint64_t generation);

    std::shared_ptr<const AnimationClip> clip_;
    std::vector<FieldTrack> fields_;
    std::vector<TransformTrack> transforms_;
    std::vector<std::string> warnedClips_; ///< files of clips whose binding problems were logged
    double start_ = 0.0;
    float time_ = 0.0f;
    int64_t cycle_ = 0;    ///< loops completed whose events have fired
    size_t nextEvent_ = 0; ///< the first event of the current cycle not fired yet
    uint64_t generation_ = 0;
    bool playing_ = false;
    bool endReported_ = false;
};

} // namespace bistro
