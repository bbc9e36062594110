#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace bistro {

/// Position, rotation and scale of an object relative to its parent, and the object's place in the hierarchy.
/// Every object has exactly one, made with it. World values are derived from the parent chain on read and kept
/// until the transform or one of its ancestors is written.
/// Frame: Y up, Z forward, X right (left-handed), metres, degrees; Euler angles apply Z, then X, then Y.
class Transform final : public Component {
public:
    /// World position.
    Vec3 position() const {
        if (!parent_) {
            return localPosition_;
        }
        Refresh();
        return worldPosition_;
    }
    void SetPosition(const Vec3& world);
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& local) {
        localPosition_ = local;
        Touch();
    }

    /// World rotation.
    Quat rotation() const {
        if (!parent_) {
            return localRotation_;
        }
        Refresh();
        return worldRotation_;
    }
    void SetRotation(const Quat& world);
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& local) {
        localRotation_ = local;
        Touch();
    }

    /// World rotation as Euler degrees in 0..360.
    Vec3 eulerAngles() const { return rotation().ToEuler(); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Quat::Euler(degrees)); }
    Vec3 localEulerAngles() const { return localRotation_.ToEuler(); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Quat::Euler(degrees)); }

    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& scale) {
        localScale_ = scale;
        Touch();
    }
    /// The product of the scales down the parent chain (exact for unrotated or uniformly scaled chains).
    Vec3 lossyScale() const {
        if (!parent_) {
            return localScale_;
        }
        Refresh();
        return worldScale_;
    }

    /// The object's +Z, +X and +Y axes in world space.
    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    /// Turns the object so its forward axis points at the target, keeping `worldUp` as near to its up axis as it can.
    void LookAt(const Vec3& target, const Vec3& worldUp = Vec3::Up());
    void LookAt(const Transform& target, const Vec3& worldUp = Vec3::Up()) { LookAt(target.position(), worldUp); }

    /// Maps a point through this object's scale, rotation and position, then its parent's, up to the root.
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return rotation().Inverse() * world; }

    /// The parent transform, or null for a root.
    Transform* parent() const { return parent_; }
    /// Moves the object under `newParent` (null: to the root). With `worldPositionStays` the world pose is kept and
    /// the local values change; without it the local values are kept. The object's activity follows its new parent.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    /// The descendant at a "Child/Grandchild" path, or null. Destroyed objects are not found.
    Transform* Find(std::string_view path) const;
    /// True when this is `other` or one of its descendants.
    bool IsChildOf(const Transform& other) const;

    /// Grows on every write to this transform's own pose or parent.
    uint64_t version() const { return version_; }
    /// Grows whenever the world pose may have changed: a write to this transform or to any ancestor, or a new
    /// parent (physics takes in the bodies whose world version moved since its last step).
    uint64_t worldVersion() const;

private:
    friend class GameObject;
    friend class World;

    /// A write to this transform's pose or parent: a new version, and the world values here and below go stale.
    void Touch() {
        version_ = ++poseClock_;
        if (!stale_) {
            MarkStale();
        }
    }
    /// Marks this transform's world values and every descendant's stale.
    void MarkStale();
    /// Recomputes the world values if they are stale (a child's stay valid only while its parent's do).
    void Refresh() const {
        if (stale_) {
            Recompute();
        }
    }
    /// Computes the world values from the parent's (refreshed first) and the local ones.
    void Recompute() const;

    /// One clock for every transform: a pose write takes the next tick, so the newest tick along a parent chain
    /// tells whether anything that places the object moved since it was last read.
    static inline uint64_t poseClock_ = 0;

    // What a pose write touches comes first, together, so that a write reaches one cache line.
    Vec3 localPosition_ = Vec3::Zero();
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::One();
    /// The world values may be out of date; true for every descendant too, so marking stops at one that already is.
    mutable bool stale_ = true;
    uint64_t version_ = 0;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Vec3 worldPosition_; ///< as of the last refresh, like the two below
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_;
};

} // namespace bistro
