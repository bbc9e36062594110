#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace bistro {
namespace {
float SafeInverse(float v) { return v == 0.0f ? 0.0f : 1.0f / v; }
Vec3 Scaled(const Vec3& a, const Vec3& b) { return Vec3{a.x * b.x, a.y * b.y, a.z * b.z}; }
Vec3 Unscaled(const Vec3& a, const Vec3& b) {
    return Vec3{a.x * SafeInverse(b.x), a.y * SafeInverse(b.y), a.z * SafeInverse(b.z)};
}
} // namespace

void Transform::SetPosition(const Vec3& world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quat& world) {
    SetLocalRotation(parent_ ? parent_->rotation().Inverse() * world : world);
}

void Transform::MarkStale() {
    stale_ = true;
    for (Transform* child : children_) {
        if (!child->stale_) {
            child->MarkStale();
        }
    }
}

void Transform::Recompute() const {
    if (!parent_) {
        stale_ = false; // a root's world values are its local ones
        return;
    }
    // The parent's values first, so that a fresh child always has a fresh parent (what lets marking stop early).
    // The position goes through the chain level by level, exactly as the product of the levels' matrices.
    parent_->Refresh();
    worldRotation_ = parent_->rotation() * localRotation_;
    worldScale_ = Scaled(parent_->lossyScale(), localScale_);
    worldPosition_ = parent_->TransformPoint(localPosition_);
    stale_ = false;
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 direction = target - position();
    if (direction.SqrLength() < 1e-12f) {
        return;
    }
    SetRotation(Quat::LookRotation(direction, worldUp));
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    // Applying each level's scale, rotation and translation in turn is exactly the product of their matrices.
    Vec3 p = localPosition_ + localRotation_ * Scaled(localScale_, local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    return Unscaled(localRotation_.Inverse() * (p - localPosition_), localScale_);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // A destroyed branch is frozen until it is freed: nothing leaves it and nothing joins it, so the end of the
    // frame frees exactly what was destroyed.
    if (newParent == parent_ || !IsAlive()) {
        return;
    }
    if (newParent && !newParent->IsAlive()) {
        Log::Warning("SetParent: '" + gameObject().name() + "' cannot move under the destroyed object '" +
                     newParent->gameObject().name() + "'");
        return;
    }
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Warning("SetParent: '" + gameObject().name() + "' cannot become a child of its own descendant '" +
                     newParent->gameObject().name() + "'");
        return;
    }
    Vec3 worldPosition = position();
    Quat worldRotation = rotation();
    Vec3 worldScale = lossyScale();

    World& w = world();
    if (parent_) {
        std::erase(parent_->children_, this);
    } else {
        std::erase(w.roots_, &gameObject());
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        w.roots_.push_back(&gameObject());
    }

    if (worldPositionStays) {
        localScale_ = parent_ ? Unscaled(worldScale, parent_->lossyScale()) : worldScale;
        localRotation_ = parent_ ? parent_->rotation().Inverse() * worldRotation : worldRotation;
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
    }
    Touch();
    w.UpdateActivity(gameObject());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    if (path.empty()) {
        return const_cast<Transform*>(this);
    }
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Siblings may share a name; the first whose branch holds the rest of the path wins.
    for (Transform* child : children_) {
        if (child->IsAlive() && child->gameObject().name() == name) {
            if (Transform* found = child->Find(rest)) {
                return found;
            }
        }
    }
    return nullptr;
}

uint64_t Transform::worldVersion() const {
    uint64_t newest = version_;
    for (const Transform* t = parent_; t; t = t->parent_) {
        newest = std::max(newest, t->version_);
    }
    return newest;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

} // namespace bistro
