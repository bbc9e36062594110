#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace bistro {

class Component;
class Object;
class Transform;

namespace detail {
class TweenNode;
}

/// How a path joins its points: straight segments, or a Catmull-Rom curve through every point.
enum class PathType { Linear, CatmullRom };
BISTRO_ENUM(PathType, Linear, CatmullRom)

/// Which axes a path orientation may turn about: Full3D looks straight at the point ahead; TopDown2D turns only
/// about the vertical; Sideways2D only about Z; Ignore behaves as Full3D.
enum class PathMode { Ignore, Full3D, TopDown2D, Sideways2D };
BISTRO_ENUM(PathMode, Ignore, Full3D, TopDown2D, Sideways2D)

/// The shape of a path tween.
struct PathOptions {
    PathType type = PathType::CatmullRom;
    PathMode mode = PathMode::Full3D;
    /// Samples per segment used to measure the path, so the target moves at an even speed along it (at least 1).
    int resolution = 10;
    /// With a value > 0 the target faces the point this fraction of the path length ahead, with world up; 0 leaves
    /// the rotation alone.
    float lookAhead = 0.0f;
};

/// A handle to a running tween, sequence or delayed call. Copyable and cheap; it never keeps the tween alive. Every
/// call is safe on an empty handle and on a handle whose tween has died (killed, auto-killed after completing, or
/// dropped with its target or creator): it then does nothing and the queries read false. Settings apply from the
/// tween's next update, so set them in the same statement that starts the tween.
class Tweener {
public:
    Tweener() = default;

    /// The curve for every leg (Unset: OutQuad). A sequence's own playhead is linear unless given an ease here.
    Tweener& SetEase(Ease ease);
    /// Plays `loops` legs in all (1: once; a negative count loops forever and never completes). With Yoyo every
    /// second leg runs back, each leg eased; an odd count ends at the end value, an even one at the start value.
    Tweener& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// On by default: the tween dies once it completes (or reaches its start playing backwards). Off, it stays
    /// alive at its end, IsActive stays true, and it can be played backwards.
    Tweener& SetAutoKill(bool autoKill);
    /// Runs on the real clock instead of game time, so it keeps going at time scale 0. Nested tweens follow their
    /// sequence's clock.
    Tweener& SetIgnoreTimeScale(bool ignore);
    /// Runs once after the last leg completes playing forward (after that update's OnUpdate); never when played
    /// backwards to the start, never on Kill or when the tween dies with its target or creator. Replaces any
    /// callback set before.
    Tweener& OnComplete(std::function<void()> callback);
    /// Runs after each update that moved the tween (its values are already written). Replaces any set before.
    Tweener& OnUpdate(std::function<void()> callback);

    /// Stops the tween where it is; no callback runs. Safe inside the tween's own callbacks. Killing a tween nested
    /// in a sequence leaves it out of the rest of the sequence.
    void Kill();
    /// Plays from the current position towards the start (a completed tween replays its whole duration back to its
    /// start values). Reaching the start runs no completion; the tween then rests there (dying if auto-kill is on).
    /// Nested tweens follow their sequence and ignore this call.
    void PlayBackwards();

    /// The tween is alive: not killed, not auto-killed, and its target and creator (when given) still exist.
    bool IsActive() const;
    /// Alive and moving (not resting at its end or its start).
    bool IsPlaying() const;
    /// Alive and resting at its end after completing forward.
    bool IsComplete() const;
    /// Alive and playing (or resting) backwards.
    bool IsBackwards() const;
    /// The whole duration of every leg together, in seconds (0 for a dead handle; infinity when looping forever).
    float Duration() const;
    /// The playhead, in seconds from the start over all legs (0 for a dead handle).
    float Elapsed() const;

    /// Both handles name the same live tween, or both are empty or dead.
    bool operator==(const Tweener& other) const;

protected:
    /// A handle to a node the tween layer already runs (made by TweenSystem::Add).
    explicit Tweener(std::shared_ptr<detail::TweenNode> node);
    /// The node if it still lives and has not been killed, else null.
    std::shared_ptr<detail::TweenNode> Node() const;

private:
    friend class TweenSequence;
    friend class TweenSystem;
    std::weak_ptr<detail::TweenNode> node_;
};

/// A handle to a sequence: tweens laid out on one timeline. Tweens added to it leave the independent running list
/// and play when the sequence's playhead reaches them; each captures its start value when it starts there.
/// Played backwards the sequence runs its tweens in reverse order, each restoring its start value once the
/// playhead passes its start. A sequence dies silently when its creator or any nested tween's target or creator is
/// destroyed. Add tweens in the statement that makes them: adding an empty or dead tween, one that has already had
/// its first update or is nested elsewhere, or adding to a sequence that has begun playing or is nested, does
/// nothing.
class TweenSequence : public Tweener {
public:
    TweenSequence() = default;

    /// Places `tween` at the end of the timeline.
    TweenSequence& Append(const Tweener& tween);
    /// Places `tween` at the start of the most recently added tween, to run in parallel with it (at 0 if none).
    TweenSequence& Join(const Tweener& tween);
    /// Places `tween` at `atSeconds` from the start of the timeline.
    TweenSequence& Insert(float atSeconds, const Tweener& tween);
    /// Adds an empty gap of `seconds` at the end of the timeline.
    TweenSequence& AppendInterval(float seconds);

private:
    friend class TweenSystem;
    using Tweener::Tweener;
};

/// Values a generic value tween can interpolate.
template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> || std::same_as<T, Color>;

/// Starting tweens. Every function starts its tween at once: it captures its start value at its first update (the
/// tween layer's next update, frame step 5) and moves from there, so a value the caller writes right after the call
/// becomes the start. Every tween is linked to its `owner` (the component that starts it) and its target: when
/// either is destroyed (a scene load included) the tween dies silently at its next update. A tween runs whatever
/// the activity of either. `owner` may be null (no link to a creator); the world is the owner's, else the target's,
/// else the current one; with no world at all the handle comes back empty. Overlapping tweens on one property
/// update in creation order, so the newest writes last. Durations below 0 count as 0; a 0-s tween completes at its
/// first update.
namespace Tween {

/// Tweens a value through a getter and a setter, from the getter's value at its first update to `end`, linked to
/// `target` (may be null: then only to the owner). Module-specific tweens (an image's fill, a material's colour)
/// are built on this, naming the object whose death must stop the tween as `target` (the image, the renderer).
/// T follows `end`: `Tween::To(this, &image, [&] { return image.fill; }, [&](float v) { image.fill = v;
/// }, 1.0f, 2.0f)`. The setter receives overshooting values for Back and Elastic eases; clamp there if the property
/// needs it.
template <TweenValue T>
Tweener To(Component* owner, Object* target, std::type_identity_t<std::function<T()>> get,
           std::type_identity_t<std::function<void(T)>> set, T end, float duration);

/// World position to `end`.
Tweener Move(Component* owner, Transform& target, Vec3 end, float duration);
/// World position's z to `end`, leaving x and y as they are at each update.
Tweener MoveZ(Component* owner, Transform& target, float end, float duration);
/// Local position to `end`.
Tweener LocalMove(Component* owner, Transform& target, Vec3 end, float duration);
/// World rotation to the absolute Euler angles `endEuler` (degrees), the shortest way from the current rotation.
Tweener Rotate(Component* owner, Transform& target, Vec3 endEuler, float duration);
/// Local rotation to the absolute Euler angles `endEuler` (degrees), the shortest way.
Tweener LocalRotate(Component* owner, Transform& target, Vec3 endEuler, float duration);
/// Local scale to `end`.
Tweener LocalScale(Component* owner, Transform& target, Vec3 end, float duration);
/// Local scale's y to `end`, leaving x and z as they are at each update.
Tweener ScaleY(Component* owner, Transform& target, float end, float duration);
/// World position to `end` along the straight line plus `numJumps` arcs rising `power` above it (sin(pi t) per
/// arc); the ease applies to the whole jump, the arcs never dip below the line.
Tweener Jump(Component* owner, Transform& target, Vec3 end, float power, int numJumps, float duration);
/// The same in local coordinates (up is the parent's up).
Tweener LocalJump(Component* owner, Transform& target, Vec3 end, float power, int numJumps, float duration);
/// World position along a path that starts at the current position (at the first update) and passes through
/// `points` in order, at an even speed; with `options.lookAhead` > 0 the target faces along the path.
Tweener Path(Component* owner, Transform& target, std::vector<Vec3> points, float duration,
             const PathOptions& options = {});

/// An empty sequence linked to `owner`, started at once (it completes at its next update if nothing is added).
TweenSequence Sequence(Component* owner);

/// Calls `callback` after `seconds` of game time, or of real time with `ignoreTimeScale`; 0 s fires at the tween
/// layer's next update. Kill cancels it; it dies silently with `owner` (required for the link; null: never). The
/// callback is the handle's OnComplete (setting another replaces it); in a sequence it fires where it is placed.
Tweener DelayedCall(Component* owner, float seconds, std::function<void()> callback, bool ignoreTimeScale = false);

} // namespace Tween

} // namespace bistro
