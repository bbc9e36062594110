#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace bistro::detail {

/// A duration or time offset as the tween layer takes it: below 0 (or not a number) counts as 0.
inline float SafeDuration(float d) { return d > 0.0f ? d : 0.0f; }

/// One tween's timeline and settings, shared by every kind: a playhead over all its legs, the loop mapping, the
/// callbacks and the links to its target and creator. Kinds say how to capture their start values and how to show
/// a leg fraction. Engine-internal: game and module code use the Tweener handle.
class TweenNode {
public:
    virtual ~TweenNode() = default;

    /// One leg, in seconds.
    float duration() const { return duration_; }
    /// Legs in all; negative: forever.
    int loops() const { return loops_; }
    /// Sets one leg's length and the leg count together.
    void SetTiming(float duration, int loops) {
        duration_ = duration;
        loops_ = loops;
        if (!(duration > 0.0f)) {
            total_ = 0.0;
        } else {
            total_ = loops < 0 ? std::numeric_limits<double>::infinity()
                               : static_cast<double>(duration) * std::max(loops, 1);
        }
    }
    /// Every leg together (infinity when looping forever), kept with the timing since every update reads it.
    double Total() const { return total_; }
    /// The outermost sequence holding this node, or the node itself.
    const TweenNode& Root() const;
    /// The target and creator (and, for a sequence, every nested tween's) still exist.
    bool LinksAlive() const {
        // With nothing destroyed since the links were last seen alive, they all still are.
        return linkedAt_ == Object::Destructions() || CheckLinks();
    }
    /// target.Get(), without resolving the handle again while nothing has been destroyed since the last check.
    Object* LiveTarget() const { return linkedAt_ == Object::Destructions() ? liveTarget_ : target.Get(); }
    /// Alive from the handle's point of view: not killed and every link of the outermost tween alive.
    bool Alive() const { return !killed && Root().LinksAlive(); }

    /// Marks the node (and anything nested) dead; the running list drops it within a pass or two.
    virtual void Kill();
    /// Plays back from the current position (top-level nodes only).
    void PlayBackwards();

    /// One update of a top-level node by `dt` seconds of its clock: link check, start, move, callbacks, auto-kill.
    void Advance(double dt);
    /// Moves the playhead to `position` and shows it; `total` is Total(), which every caller has at hand;
    /// `towardStart` tells a zero-length node which end it is at. Returns false when nothing changed on screen
    /// (same leg fraction as last shown).
    bool GoTo(double position, double total, bool towardStart);
    /// Captures the start values if not done yet.
    void EnsureStarted() {
        if (!started) {
            started = true;
            Capture();
        }
    }

    /// Runs a callback slot; the callback may replace or clear the slot, or kill the node, safely.
    void RunCallback(std::function<void()> TweenNode::*slot);

protected:
    /// For kinds that nest other nodes (sequences): their links count, and each leg boundary the playhead crosses
    /// is shown, since what a nested tween shows depends on the path the playhead took.
    explicit TweenNode(bool nests = false) : nests_(nests) {}

    /// Captures the start values from the current state of the target.
    virtual void Capture() {}
    /// Shows leg fraction `f` (0 start, 1 end, before easing); `towardStart` as for GoTo.
    virtual void Render(float f, bool towardStart) = 0;
    /// Every nested node's links still exist (only called on kinds that nest).
    virtual bool NestedLinksAlive() const { return true; }
    /// The links changed (a node was nested): the next check resolves them all again.
    void ForgetLinks() { linkedAt_ = NeverLinked; }

private:
    static constexpr uint64_t NeverLinked = ~uint64_t{0};

    /// Resolves every link; when all hold, keeps the target and the destruction count they were seen at.
    bool CheckLinks() const;

    // The data comes last, in the order an update reads it, so that one update touches few cache lines.
    mutable uint64_t linkedAt_ = NeverLinked; ///< Object::Destructions() when the links last all held
    mutable Object* liveTarget_ = nullptr;    ///< the target as resolved then
    double total_ = 0.0;
    float duration_ = 0.0f;
    int loops_ = 1;
    int shownLeg_ = -1;
    float shownFraction_ = -1.0f;
    const bool nests_;

public:
    // ---- state -----------------------------------------------------------------------------------------------
    bool killed = false;
    bool resting = false; ///< idle at its end (completed) or its start (played back)
    bool started = false; ///< start values captured
    bool backwards = false;
    bool completed = false; ///< reached its end playing forward; cleared when played back
    double elapsed = 0.0;   ///< playhead over every leg, in [0, Total()]

    // ---- settings --------------------------------------------------------------------------------------------
    bool autoKill = true;
    bool ignoreTimeScale = false;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;
    TweenNode* parent = nullptr; ///< the sequence that plays it, if nested
    std::function<void()> onUpdate;
    Ref<Object> target;   ///< none when its id is empty
    Ref<Component> owner; ///< none when its id is empty
    // Read when the tween completes or a callback is replaced.
    std::function<void()> onComplete;
    uint32_t callbackEpoch = 0; ///< bumped when a callback is replaced, so one running replaces itself safely
};

/// A kind that eases the leg fraction and hands the eased value (0 to 1, overshooting for Back and Elastic) to
/// `Kind::Apply`, called directly: one virtual call per update whatever the kind.
template <class Kind> class EasedNode : public TweenNode {
protected:
    void Render(float f, bool /*towardStart*/) final { static_cast<Kind*>(this)->Apply(Easing::Evaluate(ease, f)); }
};

/// A timeline of nested nodes, each placed at a start time.
class SequenceNode final : public TweenNode {
public:
    SequenceNode() : TweenNode(true) { ease = Ease::Linear; }

    struct Entry {
        double at;
        std::shared_ptr<TweenNode> node;
    };
    std::vector<Entry> entries;
    double lastAt = 0.0; ///< start of the most recently added entry (Join places there)

    /// Adds `node` at `at`; false (nothing changes) when the sequence has begun or is nested, or the node can't be
    /// nested.
    bool Add(double at, const std::shared_ptr<TweenNode>& node);
    /// Lengthens the timeline to at least `length`.
    bool Extend(double length);

    void Kill() override;

protected:
    void Render(float f, bool towardStart) override;
    bool NestedLinksAlive() const override;

private:
    double playhead_ = 0.0;
    float lastFraction_ = 0.0f;
};

} // namespace bistro::detail
