#pragma once

#include <cstdint>
#include <functional>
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

    // ---- settings --------------------------------------------------------------------------------------------
    float duration = 0.0f;
    Ease ease = Ease::Unset;
    int loops = 1; ///< legs in all; negative: forever
    LoopType loopType = LoopType::Restart;
    bool autoKill = true;
    bool ignoreTimeScale = false;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    uint32_t callbackEpoch = 0; ///< bumped when a callback is replaced, so one running replaces itself safely
    Ref<Object> target;         ///< none when its id is empty
    Ref<Component> owner;       ///< none when its id is empty

    // ---- state -----------------------------------------------------------------------------------------------
    double elapsed = 0.0; ///< playhead over every leg, in [0, Total()]
    bool backwards = false;
    bool started = false;   ///< start values captured
    bool resting = false;   ///< idle at its end (completed) or its start (played back)
    bool completed = false; ///< reached its end playing forward; cleared when played back
    bool killed = false;
    TweenNode* parent = nullptr; ///< the sequence that plays it, if nested

    /// Every leg together (infinity when looping forever).
    double Total() const;
    /// The outermost sequence holding this node, or the node itself.
    const TweenNode& Root() const;
    /// The target and creator (and, for a sequence, every nested tween's) still exist.
    virtual bool LinksAlive() const;
    /// Alive from the handle's point of view: not killed and every link of the outermost tween alive.
    bool Alive() const { return !killed && Root().LinksAlive(); }

    /// Marks the node (and anything nested) dead; the running list drops it after the current pass.
    virtual void Kill();
    /// Plays back from the current position (top-level nodes only).
    void PlayBackwards();

    /// One update of a top-level node by `dt` seconds of its clock: link check, start, move, callbacks, auto-kill.
    void Advance(double dt);
    /// Moves the playhead to `position` and shows it; `towardStart` tells a zero-length node which end it is at.
    /// Returns false when nothing changed on screen (same leg fraction as last shown).
    bool GoTo(double position, bool towardStart);
    /// Captures the start values if not done yet.
    void EnsureStarted();

    /// Runs a callback slot; the callback may replace or clear the slot, or kill the node, safely.
    void RunCallback(std::function<void()> TweenNode::*slot);

protected:
    /// Captures the start values from the current state of the target.
    virtual void Capture() {}
    /// Shows leg fraction `f` (0 start, 1 end, before easing); `towardStart` as for GoTo.
    virtual void Render(float f, bool towardStart) = 0;
    /// True for kinds whose look depends on the path the playhead took (sequences), which need each leg boundary
    /// shown when the playhead crosses it.
    virtual bool NeedsLegBoundaries() const { return false; }

private:
    int shownLeg_ = -1;
    float shownFraction_ = -1.0f;
};

/// A node that eases a leg fraction and hands the eased value (0 to 1, overshooting for Back and Elastic) to its
/// kind.
class EasedNode : public TweenNode {
protected:
    virtual void Apply(float eased) = 0;
    void Render(float f, bool towardStart) override;
};

/// A timeline of nested nodes, each placed at a start time.
class SequenceNode final : public TweenNode {
public:
    SequenceNode() { ease = Ease::Linear; }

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

    bool LinksAlive() const override;
    void Kill() override;

protected:
    void Render(float f, bool towardStart) override;
    bool NeedsLegBoundaries() const override { return true; }

private:
    double playhead_ = 0.0;
    float lastFraction_ = 0.0f;
};

} // namespace bistro::detail
