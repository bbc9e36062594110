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

template <TweenValue T> class ValueNode final : public detail::EasedNode {
public:
    std::function<T()> get;
    std::function<void(T)> set;
    T from{};
    T to{};

protected:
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
        all.push_back(t->position());
        all.insert(all.end(), points.begin(), points.end());
        path_ = TweenPath(std::move(all), options.type, options.resolution);
    }

    void Apply(float e) override {
        Transform* t = Target();
        if (!t || !(path_.Length() > 0.0f)) {
            return;
        }
        const float at = Mathf::Clamp01(e);
        const Vec3 p = path_.PointAt(at);
        t->SetPosition(p);
        if (options.lookAhead > 0.0f) {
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

private:
    TweenPath path_;
};

class DelayNode final : public detail::TweenNode {
protected:
    void Render(float, bool) override {}
};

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
    node->owner = Ref<Component>(owner);
    node->target = Ref<Object>(target);
    node->duration = SafeDuration(duration);
    return world->System<TweenSystem>().Add(node);
}

Tweener StartTransform(Component* owner, Transform& target, TransformKind kind, Vec3 end, float duration) {
    auto node = std::make_shared<TransformNode>();
    node->kind = kind;
    node->to = end;
    node->toRotation = Quat::Euler(end);
    return Start(node, owner, &target, duration);
}

Tweener StartJump(Component* owner, Transform& target, TransformKind kind, Vec3 end, float power, int numJumps,
                  float duration) {
    auto node = std::make_shared<TransformNode>();
    node->kind = kind;
    node->to = end;
    node->power = power;
    node->jumps = std::max(numJumps, 1);
    return Start(node, owner, &target, duration);
}

} // namespace

// ---- starting tweens ------------------------------------------------------------------------------------------

template <TweenValue T>
Tweener Tween::To(Component* owner, Object* target, std::type_identity_t<std::function<T()>> get,
                  std::type_identity_t<std::function<void(T)>> set, T end, float duration) {
    auto node = std::make_shared<ValueNode<T>>();
    node->get = std::move(get);
    node->set = std::move(set);
    node->to = end;
    return Start(node, owner, target, duration);
}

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

Tweener Tween::Jump(Component* owner, Transform& target, Vec3 end, float power, int numJumps, float duration) {
    return StartJump(owner, target, TransformKind::Jump, end, power, numJumps, duration);
}

Tweener Tween::LocalJump(Component* owner, Transform& target, Vec3 end, float power, int numJumps, float duration) {
    return StartJump(owner, target, TransformKind::LocalJump, end, power, numJumps, duration);
}

Tweener Tween::Path(Component* owner, Transform& target, std::vector<Vec3> points, float duration,
                    const PathOptions& options) {
    auto node = std::make_shared<PathNode>();
    node->points = std::move(points);
    node->options = options;
    return Start(node, owner, &target, duration);
}

TweenSequence Tween::Sequence(Component* owner) {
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
    node->onComplete = std::move(callback);
    node->ignoreTimeScale = ignoreTimeScale;
    return Start(node, owner, nullptr, seconds);
}

} // namespace bistro
