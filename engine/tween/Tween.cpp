/*
 * Turns each tween request into a shared node that can read a start value and write an eased one,
 * then hands it to the TweenSystem of a world. The Tween methods fill a node with its end values,
 * and Start adds owner, target and duration before registering it. Capture reads the start from
 * the live object and Apply writes the value for an eased progress, so Capture has to come first:
 * until then the start values, arc and path hold just their defaults. Sequences are registered
 * through their own call instead of Start. Where no world is found, the caller gets an empty
 * handle.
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

using detail::SafeDuration;
using detail::TweenNode;

namespace {

using Mathf::LerpUnclamped;

// Tweens a value reached through a getter and a setter. Either may be empty: without a getter the
// tween runs from T{}, and without a setter Apply writes nothing.
template <TweenValue T> class ValueNode final : public detail::EasedNode<ValueNode<T>> {
public:
    std::function<T()> get;
    std::function<void(T)> set;
    T from{};
    T to{};

    // The blend is unclamped so that eases which overshoot carry through: from 0 to 10, an e of
    // 1.1 sets 11.
    void Apply(float e) {
        if (set) {
            set(LerpUnclamped(from, to, e));
        }
    }

protected:
    void Capture() override {
        if (get) {
            from = get();
        }
    }
};

// A kind added here needs its own branch in both Apply and Capture, because their final else
// differs: in Apply it serves the two jumps, in Capture it serves ScaleY.
enum class TransformKind { Move, MoveZ, LocalMove, Rotate, LocalRotate, LocalScale, ScaleY, Jump, LocalJump };

constexpr bool Rotates(TransformKind k) { return k == TransformKind::Rotate || k == TransformKind::LocalRotate; }

/// One class per kind, so the per-frame write is a direct call with no switch on the kind.
template <TransformKind K> class TransformNode final : public detail::EasedNode<TransformNode<K>> {
public:
    // The rotating kinds use neither from nor to in Apply; they run on toRotation and arc_.
    Vec3 from;
    Vec3 to;
    Quat toRotation;
    float power = 0.0f;
    int jumps = 1;

    void Apply(float e) {
        Transform* t = Target();
        if (!t) {
            return;
        }
        if constexpr (K == TransformKind::Move) {
            t->SetPosition(LerpUnclamped(from, to, e));
        } else if constexpr (K == TransformKind::MoveZ) {
            // The position is read afresh on each write and one axis replaced, so x and y stay
            // free for other code or another tween to move meanwhile.
            Vec3 p = t->position();
            p.z = LerpUnclamped(from.z, to.z, e);
            t->SetPosition(p);
        } else if constexpr (K == TransformKind::LocalMove) {
            t->SetLocalPosition(LerpUnclamped(from, to, e));
        } else if constexpr (K == TransformKind::Rotate) {
            t->SetRotation(arc_.At(e));
        } else if constexpr (K == TransformKind::LocalRotate) {
            t->SetLocalRotation(arc_.At(e));
        } else if constexpr (K == TransformKind::LocalScale) {
            t->SetLocalScale(LerpUnclamped(from, to, e));
        } else if constexpr (K == TransformKind::ScaleY) {
            // As with MoveZ, the other two axes keep whatever scale they have at this moment.
            Vec3 s = t->localScale();
            s.y = LerpUnclamped(from.y, to.y, e);
            t->SetLocalScale(s);
        } else {
            // The arcs follow the eased progress but never dip below the line when an ease overshoots.
            const float arc = std::abs(std::sin(Mathf::PI * static_cast<float>(jumps) * Mathf::Clamp01(e)));
            // With jumps = 2 and power = 3, e = 0.25 gives sin(pi/2) = 1 and a height of 3, e =
            // 0.5 gives sin(pi) = 0 and touches the line, and e = 0.75 gives -1, which abs turns
            // into a second hop of 3.
            const Vec3 p = LerpUnclamped(from, to, e) + Vec3::Up() * (power * arc);
            if constexpr (K == TransformKind::Jump) {
                t->SetPosition(p);
            } else {
                t->SetLocalPosition(p);
            }
        }
    }

protected:
    // The unchecked cast holds because StartTransform and StartJump take a Transform& and pass
    // that same object to Start as the target.
    Transform* Target() const { return static_cast<Transform*>(this->LiveTarget()); }

    void Capture() override {
        Transform* t = Target();
        if (!t) {
            return;
        }
        if constexpr (K == TransformKind::Move || K == TransformKind::Jump) {
            from = t->position();
        } else if constexpr (K == TransformKind::MoveZ) {
            from.z = t->position().z;
        } else if constexpr (K == TransformKind::LocalMove || K == TransformKind::LocalJump) {
            from = t->localPosition();
        } else if constexpr (K == TransformKind::Rotate) {
            // The arc between both rotations is set up once here, leaving Apply to evaluate it at
            // e.
            arc_ = SlerpArc(t->rotation(), toRotation);
        } else if constexpr (K == TransformKind::LocalRotate) {
            arc_ = SlerpArc(t->localRotation(), toRotation);
        } else if constexpr (K == TransformKind::LocalScale) {
            from = t->localScale();
        } else {
            from.y = t->localScale().y;
        }
    }

private:
    SlerpArc arc_; ///< from the captured rotation to the end one
};

// Moves a transform along a path through the given points, optionally turning it to face a point
// further along.
class PathNode final : public detail::EasedNode<PathNode> {
public:
    std::vector<Vec3> points;
    PathOptions options;

    void Apply(float e);

protected:
    Transform* Target() const { return static_cast<Transform*>(LiveTarget()); }

    void Capture() override {
        Transform* t = Target();
        if (!t) {
            return;
        }
        // The current position becomes the first point, so points {A, B} give a path from here
        // through A to B. The list is copied rather than moved out, which leaves points intact for
        // another capture.
        std::vector<Vec3> all;
        all.reserve(points.size() + 1);
        all.push_back(t->position());
        all.insert(all.end(), points.begin(), points.end());
        path_ = TweenPath(std::move(all), options.type, options.resolution);
    }

private:
    TweenPath path_;
};

void PathNode::Apply(float e) {
    Transform* t = Target();
    // Written as a negated comparison so that a NaN length is turned away along with zero.
    if (!t || !(path_.Length() > 0.0f)) {
        return;
    }
    // Unlike the straight moves, a path does not follow an overshooting ease past its ends: an e
    // of 1.1 stays at 1.
    const float at = Mathf::Clamp01(e);
    const Vec3 p = path_.PointAt(at);
    t->SetPosition(p);
    if (options.lookAhead > 0.0f) {
        // lookAhead is added to the progress, so it is a fraction of the whole path and not a
        // distance: at 0.5 with a lookAhead of 0.1 the object faces the point at 0.6.
        Vec3 dir = path_.PointAt(at + options.lookAhead) - p;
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

// Writes nothing as it plays; DelayedCall uses it for its duration and its onComplete.
class DelayNode final : public detail::TweenNode {
protected:
    void Render(float, bool) override {}
};

// The owner's world wins over the target's, and the current world is the last resort, which may be
// null. A null target is fine, since dynamic_cast then yields null.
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

Tweener Start(const std::shared_ptr<TweenNode>& node, Component* owner, Object* target, float duration) {
    World* world = WorldOf(owner, target);
    if (!world) {
        return {};
    }
    // Everything is set before Add, so the system receives a complete node. Passing node->loops()
    // back keeps the loop count while the duration changes.
    node->owner = Ref<Component>(owner);
    node->target = Ref<Object>(target);
    node->SetTiming(SafeDuration(duration), node->loops());
    return world->System<TweenSystem>().Add(node);
}

template <TransformKind K> Tweener StartTransform(Component* owner, Transform& target, Vec3 end, float duration) {
    auto node = std::make_shared<TransformNode<K>>();
    node->to = end;
    // For the rotating kinds end holds Euler angles, converted once here because Capture needs a
    // quaternion.
    if constexpr (Rotates(K)) {
        node->toRotation = Quat::Euler(end);
    }
    return Start(node, owner, &target, duration);
}

template <TransformKind K>
Tweener StartJump(Component* owner, Transform& target, Vec3 end, float power, int numJumps, float duration) {
    auto node = std::make_shared<TransformNode<K>>();
    node->to = end;
    node->power = power;
    // Zero or negative counts become one jump; a count of 0 would make the sine 0 throughout and
    // flatten the arc.
    node->jumps = std::max(numJumps, 1);
    return Start(node, owner, &target, duration);
}

} // namespace

// ---- starting tweens ------------------------------------------------------------------------------------------

template <TweenValue T>
Tweener Tween::To(Component* owner, Object* target, std::type_identity_t<std::function<T()>> get,
                  std::type_identity_t<std::function<void(T)>> set, T end, float duration) {
    // The type_identity_t parameters take no part in deduction, so T comes from end alone and
    // lambdas can be passed directly for get and set.
    auto node = std::make_shared<ValueNode<T>>();
    node->get = std::move(get);
    node->set = std::move(set);
    node->to = end;
    return Start(node, owner, target, duration);
}

// The template's body is in this source file, so other files can link against just the types
// instantiated here; a new value type needs its own line.
template Tweener Tween::To<float>(Component*, Object*, std::function<float()>, std::function<void(float)>, float,
                                  float);
template Tweener Tween::To<Vec2>(Component*, Object*, std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
template Tweener Tween::To<Vec3>(Component*, Object*, std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
template Tweener Tween::To<Color>(Component*, Object*, std::function<Color()>, std::function<void(Color)>, Color,
                                  float);

Tweener Tween::Move(Component* owner, Transform& target, Vec3 end, float duration) {
    return StartTransform<TransformKind::Move>(owner, target, end, duration);
}

Tweener Tween::MoveZ(Component* owner, Transform& target, float end, float duration) {
    // The zeros are placeholders: for this kind Apply reads z alone from the end value.
    return StartTransform<TransformKind::MoveZ>(owner, target, {0.0f, 0.0f, end}, duration);
}

Tweener Tween::LocalMove(Component* owner, Transform& target, Vec3 end, float duration) {
    return StartTransform<TransformKind::LocalMove>(owner, target, end, duration);
}

Tweener Tween::Rotate(Component* owner, Transform& target, Vec3 endEuler, float duration) {
    return StartTransform<TransformKind::Rotate>(owner, target, endEuler, duration);
}

Tweener Tween::LocalRotate(Component* owner, Transform& target, Vec3 endEuler, float duration) {
    return StartTransform<TransformKind::LocalRotate>(owner, target, endEuler, duration);
}

Tweener Tween::LocalScale(Component* owner, Transform& target, Vec3 end, float duration) {
    return StartTransform<TransformKind::LocalScale>(owner, target, end, duration);
}

Tweener Tween::ScaleY(Component* owner, Transform& target, float end, float duration) {
    return StartTransform<TransformKind::ScaleY>(owner, target, {0.0f, end, 0.0f}, duration);
}

Tweener Tween::Jump(Component* owner, Transform& target, Vec3 end, float power, int numJumps, float duration) {
    return StartJump<TransformKind::Jump>(owner, target, end, power, numJumps, duration);
}

Tweener Tween::LocalJump(Component* owner, Transform& target, Vec3 end, float power, int numJumps, float duration) {
    return StartJump<TransformKind::LocalJump>(owner, target, end, power, numJumps, duration);
}

Tweener Tween::Path(Component* owner, Transform& target, std::vector<Vec3> points, float duration,
                    const PathOptions& options) {
    auto node = std::make_shared<PathNode>();
    node->points = std::move(points);
    node->options = options;
    return Start(node, owner, &target, duration);
}

TweenSequence Tween::Sequence(Component* owner) {
    // With no target to ask, a sequence without an owner goes to the current world.
    World* world = WorldOf(owner, nullptr);
    if (!world) {
        return {};
    }
    auto node = std::make_shared<detail::SequenceNode>();
    node->owner = Ref<Component>(owner);
    return world->System<TweenSystem>().AddSequence(node);
}

Tweener Tween::DelayedCall(Component* owner, float seconds, std::function<void()> callback, bool ignoreTimeScale) {
    auto node = std::make_shared<DelayNode>();
    // The callback is the node's completion handler and has to be in place before Start registers
    // the node. With neither owner nor target, the delay runs in the current world.
    node->onComplete = std::move(callback);
    node->ignoreTimeScale = ignoreTimeScale;
    return Start(node, owner, nullptr, seconds);
}

} // namespace bistro
