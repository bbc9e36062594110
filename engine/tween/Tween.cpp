/*
 * Builds the nodes behind each kind of tween, hands them to the TweenSystem of the right world,
 * and implements the handles that steer them afterwards. A factory stores only the end value; the
 * start is read from the target in Capture, which therefore has to run before Apply, where start
 * and end are blended by the eased progress. Start is the common way in for single tweens: it
 * finds a world and fills in owner, target and duration before adding the node. Handles lock their
 * node anew on each call and do nothing once it is gone or killed. Sequences are nodes too, and
 * place other tweens' nodes on their own timeline.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenNode.h"
#include "engine/tween/TweenPath.h"
#include "engine/tween/TweenSystem.h"

namespace bistro {

using detail::TweenNode;

namespace {

// Progress is deliberately not clamped, because Back and Elastic eases leave [0, 1]: from 10 to 20
// at 1.1 gives 21, the intended overshoot.
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Negative durations become 0, and so does NaN, since it fails the comparison.
float SafeDuration(float d) { return d > 0.0f ? d : 0.0f; }

// Tweens a value through a getter and a setter. The target takes no part in reading or writing, so
// the functions must themselves cope with whatever they captured going away.
template <TweenValue T> class ValueNode final : public detail::EasedNode {
public:
    std::function<T()> get;
    std::function<void(T)> set;
    T from{};
    T to{};

protected:
    // Without a getter, `from` keeps its default value and the tween starts there.
    void Capture() override {
        if (get) {
            from = get();
        }
    }
    void Apply(float e) override {
        if (set) {
            set(LerpUnclamped(from, to, e));
        }
    }
};

enum class TransformKind { Move, MoveZ, LocalMove, Rotate, LocalRotate, LocalScale, ScaleY, Jump, LocalJump };

// One node for every transform tween except paths; `kind` decides which fields count. MoveZ uses
// only the z of `from` and `to`, ScaleY only the y, the rotations use the quaternions, and the
// jumps add `power` and `jumps`.
class TransformNode final : public detail::EasedNode {
public:
    TransformKind kind = TransformKind::Move;
    Vec3 from;
    Vec3 to;
    Quat fromRotation;
    Quat toRotation;
    float power = 0.0f;
    int jumps = 1;

protected:
    // The cast is unchecked. It holds because every place that creates this node passes Start a
    // Transform as the target. The result can be null, so callers test it.
    Transform* Target() const { return static_cast<Transform*>(target.Get()); }

    void Capture() override {
        Transform* t = Target();
        if (!t) {
            return;
        }
        switch (kind) {
        case TransformKind::Move:
        case TransformKind::Jump:
            from = t->position();
            break;
        case TransformKind::MoveZ:
            from.z = t->position().z;
            break;
        case TransformKind::LocalMove:
        case TransformKind::LocalJump:
            from = t->localPosition();
            break;
        case TransformKind::Rotate:
            fromRotation = t->rotation();
            break;
        case TransformKind::LocalRotate:
            fromRotation = t->localRotation();
            break;
        case TransformKind::LocalScale:
            from = t->localScale();
            break;
        case TransformKind::ScaleY:
            from.y = t->localScale().y;
            break;
        }
    }

    void Apply(float e) override {
        Transform* t = Target();
        if (!t) {
            return;
        }
        switch (kind) {
        case TransformKind::Move:
            t->SetPosition(LerpUnclamped(from, to, e));
            break;
        // The position is read again on each call and only z replaced, so x and y can be driven by
        // something else, even another tween, at the same time.
        case TransformKind::MoveZ: {
            Vec3 p = t->position();
            p.z = LerpUnclamped(from.z, to.z, e);
            t->SetPosition(p);
            break;
        }
        case TransformKind::LocalMove:
            t->SetLocalPosition(LerpUnclamped(from, to, e));
            break;
        case TransformKind::Rotate:
            t->SetRotation(Quat::SlerpUnclamped(fromRotation, toRotation, e));
            break;
        case TransformKind::LocalRotate:
            t->SetLocalRotation(Quat::SlerpUnclamped(fromRotation, toRotation, e));
            break;
        case TransformKind::LocalScale:
            t->SetLocalScale(LerpUnclamped(from, to, e));
            break;
        // As with MoveZ, the other two axes keep whatever scale they have now.
        case TransformKind::ScaleY: {
            Vec3 s = t->localScale();
            s.y = LerpUnclamped(from.y, to.y, e);
            t->SetLocalScale(s);
            break;
        }
        case TransformKind::Jump:
        case TransformKind::LocalJump: {
            // The arcs follow the eased progress but never dip below the line when an ease overshoots.
            const float arc = std::abs(std::sin(Mathf::PI * static_cast<float>(jumps) * Mathf::Clamp01(e)));
            // With 2 jumps and power 3, progress 0.25 gives sin(PI / 2) = 1 and a lift of 3, 0.5
            // touches the line, and 0.75 lifts by 3 again because of the abs. For LocalJump the
            // lift is along the parent's up axis, since the sum is written as a local position.
            const Vec3 p = LerpUnclamped(from, to, e) + Vec3::Up() * (power * arc);
            if (kind == TransformKind::Jump) {
                t->SetPosition(p);
            } else {
                t->SetLocalPosition(p);
            }
            break;
        }
        }
    }
};

// Moves a transform along a path through `points`, optionally turning it to face the way ahead.
// Progress is clamped, so an overshooting ease stops at the ends of the path instead of passing
// them.
class PathNode final : public detail::EasedNode {
public:
    std::vector<Vec3> points;
    PathOptions options;

protected:
    Transform* Target() const { return static_cast<Transform*>(target.Get()); }

    void Capture() override {
        Transform* t = Target();
        if (!t) {
            return;
        }
        std::vector<Vec3> all;
        all.reserve(points.size() + 1);
        // The path begins where the target stands at capture, so `points` need not contain the
        // starting position.
        all.push_back(t->position());
        all.insert(all.end(), points.begin(), points.end());
        path_ = TweenPath(std::move(all), options.type, options.resolution);
    }

    void Apply(float e) override {
        Transform* t = Target();
        // A path without length, such as one whose points all equal the start, leaves position and
        // rotation untouched.
        if (!t || !(path_.Length() > 0.0f)) {
            return;
        }
        const float at = Mathf::Clamp01(e);
        const Vec3 p = path_.PointAt(at);
        t->SetPosition(p);
        if (options.lookAhead > 0.0f) {
            // `lookAhead` is a share of the path, not a distance: at progress 0.5 with 0.1, the
            // target faces the point at 0.6.
            Vec3 dir = path_.PointAt(at + options.lookAhead) - p;
            // Dropping one axis keeps the facing in the plane of play: level for TopDown2D, within
            // x and y for Sideways2D.
            if (options.mode == PathMode::TopDown2D) {
                dir.y = 0.0f;
            } else if (options.mode == PathMode::Sideways2D) {
                dir.z = 0.0f;
            }
            // At the very end there is nothing ahead: the last facing stays.
            if (dir.SqrLength() > 1e-10f) {
                t->SetRotation(Quat::LookRotation(dir, Vec3::Up()));
            }
        }
    }

private:
    TweenPath path_;
};

// Changes nothing while it runs; it exists for its duration and the completion callback that
// DelayedCall puts on it.
class DelayNode final : public detail::TweenNode {
protected:
    void Render(float, bool) override {}
};

// The owner decides first, then a target that is a component or game object, then the current
// world. A null target simply fails both casts. The result can be null, which callers must check.
World* WorldOf(Component* owner, Object* target) {
    if (owner) {
        return &owner->world();
    }
    if (auto* c = dynamic_cast<Component*>(target)) {
        return &c->world();
    }
    if (auto* g = dynamic_cast<GameObject*>(target)) {
        return &g->world();
    }
    return World::Current();
}

// The node is filled in before Add, so the system receives it complete. With no world the node is
// dropped and an empty handle returned, on which chained setters do nothing.
Tweener Start(const std::shared_ptr<TweenNode>& node, Component* owner, Object* target, float duration) {
    World* world = WorldOf(owner, target);
    if (!world) {
        return {};
    }
    node->owner = Ref<Component>(owner);
    node->target = Ref<Object>(target);
    node->duration = SafeDuration(duration);
    return world->System<TweenSystem>().Add(node);
}

Tweener StartTransform(Component* owner, Transform& target, TransformKind kind, Vec3 end, float duration) {
    auto node = std::make_shared<TransformNode>();
    node->kind = kind;
    node->to = end;
    // Computed for every kind but read only by the rotations. A quaternion holds an orientation
    // and no turn count, so full turns in the end angles are lost.
    node->toRotation = Quat::Euler(end);
    return Start(node, owner, &target, duration);
}

// Gives null for a null node or a plain tween. The pointer doesn't own the node, so callers keep
// their shared pointer in a local while using it.
detail::SequenceNode* SequenceOf(const std::shared_ptr<TweenNode>& node) {
    return dynamic_cast<detail::SequenceNode*>(node.get());
}

} // namespace

// ---- handles --------------------------------------------------------------------------------------------------

Tweener::Tweener(std::shared_ptr<detail::TweenNode> node) : node_(std::move(node)) {}

// A killed node counts as gone even while something still holds it in memory, so a handle stops
// having effect as soon as the kill happens.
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
        // Zero loops would mean no run at all, so it becomes one; negative counts pass through
        // unchanged.
        n->loops = loops == 0 ? 1 : loops;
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

// Replaces the earlier callback instead of adding to it. On a DelayedCall handle that replaces the
// delayed function itself, which is stored in the same field. The epoch goes up with each change,
// so code that remembered the old number can tell.
Tweener& Tweener::OnComplete(std::function<void()> callback) {
    if (auto n = Node()) {
        n->onComplete = std::move(callback);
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

// Resting and direction are read from the root, so a tween nested in a sequence reports the
// sequence's state, while IsComplete and Elapsed read the node itself.
bool Tweener::IsPlaying() const {
    auto n = Node();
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

// Handles without a living tween all compare equal, so an empty handle equals one whose tween was
// killed.
bool Tweener::operator==(const Tweener& other) const {
    auto a = Node();
    auto b = other.Node();
    return (a && a->Alive() ? a : nullptr) == (b && b->Alive() ? b : nullptr);
}

// Places the tween at the sequence's present end.
TweenSequence& TweenSequence::Append(const Tweener& tween) {
    auto n = Node();
    if (auto* s = SequenceOf(n)) {
        s->Add(s->duration, tween.Node());
    }
    return *this;
}

// Uses the `lastAt` time instead of the end, so the tween runs beside earlier ones rather than
// after them.
TweenSequence& TweenSequence::Join(const Tweener& tween) {
    auto n = Node();
    if (auto* s = SequenceOf(n)) {
        s->Add(s->lastAt, tween.Node());
    }
    return *this;
}

// A negative time is treated as 0, the start of the sequence.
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
        // A 2 second sequence with an interval of 0.5 is extended to 2.5; a negative interval
        // leaves the length as it is.
        s->Extend(static_cast<double>(s->duration) + SafeDuration(seconds));
    }
    return *this;
}

// ---- starting tweens ------------------------------------------------------------------------------------------

template <TweenValue T>
Tweener Tween::To(Component* owner, Object* target, std::type_identity_t<std::function<T()>> get,
                  std::type_identity_t<std::function<void(T)>> set, T end, float duration) {
    // The type_identity_t parameters take no part in deduction, so T comes from `end` alone and
    // lambdas can be passed as getter and setter.
    auto node = std::make_shared<ValueNode<T>>();
    node->get = std::move(get);
    node->set = std::move(set);
    node->to = end;
    return Start(node, owner, target, duration);
}

// The template body is visible only here, so these four instantiations are the types callers can
// link against. Another type needs its own line here and a LerpUnclamped overload.
template Tweener Tween::To<float>(Component*, Object*, std::function<float()>, std::function<void(float)>, float,
                                  float);
template Tweener Tween::To<Vec2>(Component*, Object*, std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
template Tweener Tween::To<Vec3>(Component*, Object*, std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
template Tweener Tween::To<Color>(Component*, Object*, std::function<Color()>, std::function<void(Color)>, Color,
                                  float);

Tweener Tween::Move(Component* owner, Transform& target, Vec3 end, float duration) {
    return StartTransform(owner, target, TransformKind::Move, end, duration);
}

Tweener Tween::MoveZ(Component* owner, Transform& target, float end, float duration) {
    return StartTransform(owner, target, TransformKind::MoveZ, {0.0f, 0.0f, end}, duration);
}

Tweener Tween::LocalMove(Component* owner, Transform& target, Vec3 end, float duration) {
    return StartTransform(owner, target, TransformKind::LocalMove, end, duration);
}

Tweener Tween::Rotate(Component* owner, Transform& target, Vec3 endEuler, float duration) {
    return StartTransform(owner, target, TransformKind::Rotate, endEuler, duration);
}

Tweener Tween::LocalRotate(Component* owner, Transform& target, Vec3 endEuler, float duration) {
    return StartTransform(owner, target, TransformKind::LocalRotate, endEuler, duration);
}

Tweener Tween::LocalScale(Component* owner, Transform& target, Vec3 end, float duration) {
    return StartTransform(owner, target, TransformKind::LocalScale, end, duration);
}

Tweener Tween::ScaleY(Component* owner, Transform& target, float end, float duration) {
    return StartTransform(owner, target, TransformKind::ScaleY, {0.0f, end, 0.0f}, duration);
}

// Skips StartTransform because it has to set `power` and `jumps`. At least one jump is forced,
// since zero would flatten the arc to a straight move.
Tweener Tween::Jump(Component* owner, Transform& target, Vec3 end, float power, int numJumps, float duration) {
    auto node = std::make_shared<TransformNode>();
    node->kind = TransformKind::Jump;
    node->to = end;
    node->power = power;
    node->jumps = std::max(numJumps, 1);
    return Start(node, owner, &target, duration);
}

Tweener Tween::LocalJump(Component* owner, Transform& target, Vec3 end, float power, int numJumps, float duration) {
    auto node = std::make_shared<TransformNode>();
    node->kind = TransformKind::LocalJump;
    node->to = end;
    node->power = power;
    node->jumps = std::max(numJumps, 1);
    return Start(node, owner, &target, duration);
}

Tweener Tween::Path(Component* owner, Transform& target, std::vector<Vec3> points, float duration,
                    const PathOptions& options) {
    auto node = std::make_shared<PathNode>();
    node->points = std::move(points);
    node->options = options;
    return Start(node, owner, &target, duration);
}

// With no target to ask, the world comes from the owner or is the current one. No duration is set
// here; the length comes from what is added later.
TweenSequence Tween::Sequence(Component* owner) {
    World* world = WorldOf(owner, nullptr);
    if (!world) {
        return {};
    }
    auto node = std::make_shared<detail::SequenceNode>();
    node->owner = Ref<Component>(owner);
    return world->System<TweenSystem>().AddSequence(node);
}

// The callback runs as the node's completion, and a negative delay counts as 0.
Tweener Tween::DelayedCall(Component* owner, float seconds, std::function<void()> callback, bool ignoreTimeScale) {
    auto node = std::make_shared<DelayNode>();
    node->onComplete = std::move(callback);
    node->ignoreTimeScale = ignoreTimeScale;
    return Start(node, owner, nullptr, seconds);
}

} // namespace bistro
