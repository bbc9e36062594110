/*
 * Implements the handles through which callers configure, control and query tweens and build
 * sequences. A handle refers to its node weakly, and its calls go through Node(), so once the
 * tween is killed or freed, setters do nothing and state queries return false or zero. Sequence
 * builders then look up the sequence node and place another handle's node on its timeline.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenNode.h"

namespace bistro {

using detail::SafeDuration;

namespace {

detail::SequenceNode* SequenceOf(const std::shared_ptr<detail::TweenNode>& node) {
    // Null for an empty pointer as well as for a node of another kind, so one test in each builder
    // covers both.
    return dynamic_cast<detail::SequenceNode*>(node.get());
}

} // namespace

Tweener::Tweener(std::shared_ptr<detail::TweenNode> node) : node_(std::move(node)) {}

std::shared_ptr<detail::TweenNode> Tweener::Node() const {
    auto n = node_.lock();
    return n && !n->killed ? n : nullptr;
}

Tweener& Tweener::SetEase(Ease ease) {
    if (auto n = Node()) {
        n->ease = ease;
    }
    return *this;
}

Tweener& Tweener::SetLoops(int loops, LoopType type) {
    // A nested tween's length is fixed in its sequence's timeline.
    if (auto n = Node(); n && !n->parent) {
        // Zero loops are stored as one, while negative counts pass through unchanged.
        n->SetTiming(n->duration(), loops == 0 ? 1 : loops);
        n->loopType = type;
    }
    return *this;
}

Tweener& Tweener::SetAutoKill(bool autoKill) {
    if (auto n = Node()) {
        n->autoKill = autoKill;
    }
    return *this;
}

Tweener& Tweener::SetIgnoreTimeScale(bool ignore) {
    if (auto n = Node()) {
        n->ignoreTimeScale = ignore;
    }
    return *this;
}

Tweener& Tweener::OnComplete(std::function<void()> callback) {
    if (auto n = Node()) {
        n->onComplete = std::move(callback);
        // OnUpdate advances the same counter, so a change in it does not tell which callback was
        // replaced.
        ++n->callbackEpoch;
    }
    return *this;
}

Tweener& Tweener::OnUpdate(std::function<void()> callback) {
    if (auto n = Node()) {
        n->onUpdate = std::move(callback);
        ++n->callbackEpoch;
    }
    return *this;
}

void Tweener::Kill() {
    if (auto n = Node()) {
        n->Kill();
    }
}

void Tweener::PlayBackwards() {
    if (auto n = Node(); n && n->Alive()) {
        n->PlayBackwards();
    }
}

bool Tweener::IsActive() const {
    auto n = Node();
    return n && n->Alive();
}

bool Tweener::IsPlaying() const {
    auto n = Node();
    // Rest and direction are read from the root, so a nested tween answers for its sequence;
    // completion is read from the node itself.
    return n && n->Alive() && !n->Root().resting;
}

bool Tweener::IsComplete() const {
    auto n = Node();
    return n && n->Alive() && n->completed;
}

bool Tweener::IsBackwards() const {
    auto n = Node();
    return n && n->Alive() && n->Root().backwards;
}

float Tweener::Duration() const {
    auto n = Node();
    return n ? static_cast<float>(n->Total()) : 0.0f;
}

float Tweener::Elapsed() const {
    auto n = Node();
    return n ? static_cast<float>(n->elapsed) : 0.0f;
}

bool Tweener::operator==(const Tweener& other) const {
    auto a = Node();
    auto b = other.Node();
    // Dead tweens reduce to null first, so two handles whose different tweens have both ended
    // compare equal.
    return (a && a->Alive() ? a : nullptr) == (b && b->Alive() ? b : nullptr);
}

TweenSequence& TweenSequence::Append(const Tweener& tween) {
    // This shared pointer keeps the node alive while the raw pointer below is in use.
    auto n = Node();
    if (auto* s = SequenceOf(n)) {
        // The current duration is the start time: on a 2 second sequence the tween begins at 2.
        s->Add(s->duration(), tween.Node());
    }
    return *this;
}

TweenSequence& TweenSequence::Join(const Tweener& tween) {
    auto n = Node();
    if (auto* s = SequenceOf(n)) {
        s->Add(s->lastAt, tween.Node());
    }
    return *this;
}

TweenSequence& TweenSequence::Insert(float atSeconds, const Tweener& tween) {
    auto n = Node();
    if (auto* s = SequenceOf(n)) {
        s->Add(SafeDuration(atSeconds), tween.Node());
    }
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    auto n = Node();
    if (auto* s = SequenceOf(n)) {
        s->Extend(static_cast<double>(s->duration()) + SafeDuration(seconds));
    }
    return *this;
}

} // namespace bistro
