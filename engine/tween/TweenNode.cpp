#include "engine/tween/TweenNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bistro::detail {

const TweenNode& TweenNode::Root() const {
    const TweenNode* n = this;
    while (n->parent) {
        n = n->parent;
    }
    return *n;
}

bool TweenNode::CheckLinks() const {
    Object* t = target.Get();
    const bool linked =
        (t || target.Id() == ObjectId{}) && (owner.Id() == ObjectId{} || owner) && (!nests_ || NestedLinksAlive());
    if (linked) {
        liveTarget_ = t;
        linkedAt_ = Object::Destructions();
    }
    return linked;
}

void TweenNode::Kill() { killed = true; }

void TweenNode::PlayBackwards() {
    if (killed || parent || backwards) {
        return;
    }
    backwards = true;
    completed = false;
    resting = false;
}

void TweenNode::RunCallback(std::function<void()> TweenNode::*slot) {
    // Moved out while it runs: the callback may replace its own slot (which would destroy it mid-call otherwise).
    std::function<void()> callback = std::move(this->*slot);
    this->*slot = nullptr;
    const uint32_t epoch = callbackEpoch;
    if (callback) {
        callback();
    }
    // An unchanged epoch means the callback was not replaced while running, so it goes back for
    // the next update; otherwise the slot keeps what the callback put there.
    if (callbackEpoch == epoch) {
        this->*slot = std::move(callback);
    }
}

// Inline into the update and the sequence's pass, the only callers: the call would cost a fifth of an update.
[[gnu::always_inline]] inline bool TweenNode::GoTo(double position, double total, bool towardStart) {
    elapsed = std::clamp(position, 0.0, total);

    int64_t leg = 0;
    double u = 0.0;
    if (total <= 0.0 || elapsed >= total) {
        const bool atStart = total <= 0.0 && towardStart;
        leg = atStart || loops_ < 0 ? 0 : std::max(loops_, 1) - 1;
        u = atStart ? 0.0 : 1.0;
    } else {
        // The quotient is never negative here, where truncation is the floor, without a call into the maths library.
        leg = static_cast<int64_t>(elapsed / duration_);
        u = (elapsed - static_cast<double>(leg) * duration_) / duration_;
    }
    const bool yoyo = loopType == LoopType::Yoyo;
    auto mirrored = [yoyo](int64_t l, double v) { return static_cast<float>(yoyo && (l & 1) != 0 ? 1.0 - v : v); };
    const float f = mirrored(leg, u);
    if (leg == shownLeg_ && f == shownFraction_) {
        return false;
    }
    if (nests_ && shownLeg_ >= 0 && leg != shownLeg_) {
        // Finish the leg on screen at its edge before the new one, so nested tweens complete or restore in order.
        const bool forward = leg > shownLeg_;
        Render(mirrored(shownLeg_, forward ? 1.0 : 0.0), !forward);
        if (!yoyo) {
            Render(forward ? 0.0f : 1.0f, forward);
        }
    }
    Render(f, towardStart);
    shownLeg_ = static_cast<int>(leg);
    shownFraction_ = f;
    return true;
}

void TweenNode::Advance(double dt) {
    if (killed) {
        return;
    }
    if (!LinksAlive()) {
        Kill(); // silently: a tween whose target or creator is gone has nothing left to report to
        return;
    }
    if (resting || !(dt > 0.0)) {
        return;
    }
    const double total = Total();
    if (backwards) {
        if (started) {
            GoTo(elapsed - dt, total, true);
            if (onUpdate) {
                RunCallback(&TweenNode::onUpdate);
            }
            if (killed || !backwards || elapsed > 0.0) {
                return;
            }
        }
        resting = true;
        if (autoKill) {
            Kill();
        }
        return;
    }
    EnsureStarted();
    GoTo(elapsed + dt, total, false);
    if (onUpdate) {
        RunCallback(&TweenNode::onUpdate);
    }
    if (killed || backwards || elapsed < total) {
        return;
    }
    resting = true;
    completed = true;
    if (onComplete) {
        RunCallback(&TweenNode::onComplete);
    }
    if (!killed && autoKill && resting && !backwards) {
        Kill();
    }
}

// ---- sequences ------------------------------------------------------------------------------------------------

bool SequenceNode::Add(double at, const std::shared_ptr<TweenNode>& node) {
    if (started || parent || killed || !node || node.get() == this || node->killed || node->parent || node->started) {
        return false;
    }
    at = std::max(at, 0.0);
    if (node->loops() < 0) {
        node->SetTiming(node->duration(), 1); // a timeline needs an end
    }
    node->parent = this;
    entries.push_back({at, node});
    ForgetLinks();
    lastAt = at;
    Extend(at + node->Total());
    return true;
}

bool SequenceNode::Extend(double length) {
    if (started || parent || killed) {
        return false;
    }
    SetTiming(std::max(duration(), static_cast<float>(length)), loops());
    return true;
}

bool SequenceNode::NestedLinksAlive() const {
    for (const Entry& e : entries) {
        if (!e.node->killed && !e.node->LinksAlive()) {
            return false;
        }
    }
    return true;
}

void SequenceNode::Kill() {
    TweenNode::Kill();
    for (Entry& e : entries) {
        e.node->Kill();
    }
}

void SequenceNode::Render(float f, bool /*towardStart*/) {
    const double length = duration();
    const double p = std::clamp(static_cast<double>(Easing::Evaluate(ease, f)) * length, 0.0, length);
    const bool back = p < playhead_ || (p == playhead_ && f < lastFraction_);
    const double from = playhead_;
    playhead_ = p;
    lastFraction_ = f;

    if (!back) {
        // In timeline order, so an earlier tween writes its end before a later one on the same property starts.
        for (size_t i = 0; i < entries.size(); ++i) {
            TweenNode& c = *entries[i].node;
            const double at = entries[i].at;
            const double total = c.Total();
            if (c.killed || at > p || (c.started && at + total < from)) {
                continue;
            }
            // The timeline's float length and the entries' double starts can leave a last child a rounding error
            // short of its end when the sequence is at its own end.
            double local = std::min(p - at, total);
            if (total - local < 1e-5) {
                local = total;
            }
            c.EnsureStarted();
            const bool shown = c.GoTo(local, total, false);
            if (shown && c.onUpdate) {
                c.RunCallback(&TweenNode::onUpdate);
                if (killed) {
                    return;
                }
            }
            if (local >= total && !c.completed && !c.killed) {
                c.completed = true;
                if (c.onComplete) {
                    c.RunCallback(&TweenNode::onComplete);
                    if (killed) {
                        return;
                    }
                }
            }
        }
        return;
    }
    // In reverse order, each restoring its start once the playhead passes it.
    for (size_t i = entries.size(); i-- > 0;) {
        TweenNode& c = *entries[i].node;
        const double at = entries[i].at;
        const double total = c.Total();
        if (c.killed || !c.started || at > from || at + total < p) {
            continue;
        }
        const double local = std::clamp(p - at, 0.0, total);
        const bool shown = c.GoTo(local, total, true);
        if (local < total || total <= 0.0) {
            c.completed = false;
        }
        if (shown && c.onUpdate) {
            c.RunCallback(&TweenNode::onUpdate);
            if (killed) {
                return;
            }
        }
    }
}

} // namespace bistro::detail
