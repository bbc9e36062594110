#include "engine/physics/RayQuery.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/BulletScene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ShapeRaycast.h"

namespace bistro {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::Finite;
using detail::TagBody;
using detail::TagCollider;

namespace {

// Bullet measures a convex hit as a fraction of the ray, so an unlimited ray is cut to a length that keeps that
// fraction precise (far beyond any scene of the game).
constexpr float MaxRayLength = 1000.0f;
// A ray starting this close to a surface counts as starting inside.
constexpr float SurfaceTolerance = 1e-5f;

// The world pose of a collider's shape as the simulation has it.
btTransform WorldPose(const ColliderRecord& record) {
    if (record.object) {
        return record.object->getWorldTransform();
    }
    if (record.body && record.body->body) {
        return record.body->body->getWorldTransform() * record.local;
    }
    return btTransform::getIdentity();
}

// True when `point` (world) lies inside the collider or on its surface.
bool Contains(const ColliderRecord& record, const btVector3& point) {
    const btVector3 p = WorldPose(record).invXform(point);
    const ColliderShape& s = record.scaled;
    const float tolerance = SurfaceTolerance;
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        const btVector3 half = ToBt(s.size * 0.5f);
        return std::abs(p.x()) <= half.x() + tolerance && std::abs(p.y()) <= half.y() + tolerance &&
               std::abs(p.z()) <= half.z() + tolerance;
    }
    case ColliderShape::Kind::Sphere:
        return p.length() <= s.radius + tolerance;
    case ColliderShape::Kind::Capsule: {
        const float half = std::max(0.0f, s.height * 0.5f - s.radius);
        btVector3 q = p;
        q[s.direction] -= std::clamp(p[s.direction], -half, half);
        return q.length() <= s.radius + tolerance;
    }
    }
    return false;
}

// The nearest solid along a ray, walking the broadphase's trees nearer box first and cutting the ray short at each
// hit, with the exact tests of the solids at the leaves. The trees are the ones Bullet keeps for its own queries,
// so the ray sees every change the simulation has taken in, no more and no less.
class TreeWalk {
public:
    TreeWalk(const btVector3& from, const btVector3& direction, float length, LayerMask mask)
        : from_(from), direction_(direction), mask_(mask), best_(length) {
        for (int i = 0; i < 3; ++i) {
            inverse_[i] = direction[i] != 0 ? 1 / direction[i] : std::numeric_limits<btScalar>::infinity();
        }
    }

    void Walk(const btDbvtNode* root) {
        btScalar enter = 0;
        if (root && Enters(root->volume, enter)) {
            WalkFrom(root, enter);
        }
    }

    ColliderRecord* best = nullptr;
    btVector3 normal{0, 0, 0};
    /// How far along the ray the best hit lies (the ray's length while there is none).
    btScalar distance() const { return best_; }

private:
    struct Entry {
        const btDbvtNode* node;
        btScalar enter;
    };

    // Depth-first from `root`, the nearer child first. The stack lives on the call's frame; a tree deeper than it
    // (the broadphase rebalances, so hardly ever) goes on in a nested walk.
    void WalkFrom(const btDbvtNode* root, btScalar rootEnter) {
        constexpr int kStack = 64;
        Entry stack[kStack];
        int size = 0;
        stack[size++] = {root, rootEnter};
        while (size > 0) {
            const Entry top = stack[--size];
            if (top.enter > best_) {
                continue;
            }
            const btDbvtNode* node = top.node;
            if (node->isleaf()) {
                Leaf(*static_cast<const btBroadphaseProxy*>(node->data));
                continue;
            }
            btScalar near0 = 0, near1 = 0;
            const bool in0 = Enters(node->childs[0]->volume, near0);
            const bool in1 = Enters(node->childs[1]->volume, near1);
            const bool firstIsNear = !in1 || (in0 && near0 <= near1);
            const Entry nearer = firstIsNear ? Entry{node->childs[0], near0} : Entry{node->childs[1], near1};
            const Entry farther = firstIsNear ? Entry{node->childs[1], near1} : Entry{node->childs[0], near0};
            if (in0 && in1) {
                if (size + 2 > kStack) {
                    WalkFrom(nearer.node, nearer.enter);
                    WalkFrom(farther.node, farther.enter);
                    continue;
                }
                stack[size++] = farther;
            } else if (!in0 && !in1) {
                continue;
            } else if (size + 1 > kStack) {
                WalkFrom(nearer.node, nearer.enter);
                continue;
            }
            stack[size++] = nearer;
        }
    }

    // Whether the ray meets the box before the best hit so far; `enter` gets where.
    bool Enters(const btDbvtAabbMm& box, btScalar& enter) const {
        btScalar lo = 0;
        btScalar hi = best_;
        for (int i = 0; i < 3; ++i) {
            btScalar t0 = (box.Mins()[i] - from_[i]) * inverse_[i];
            btScalar t1 = (box.Maxs()[i] - from_[i]) * inverse_[i];
            if (t0 > t1) {
                std::swap(t0, t1);
            }
            // A ray parallel to the slab gives NaN at its planes: NaN leaves the bounds as they are.
            lo = t0 > lo ? t0 : lo;
            hi = t1 < hi ? t1 : hi;
            if (lo > hi) {
                return false;
            }
        }
        enter = lo;
        return true;
    }

    void Leaf(const btBroadphaseProxy& proxy) {
        const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
        switch (object->getUserIndex()) {
        case TagCollider:
            Try(*static_cast<ColliderRecord*>(object->getUserPointer()), object->getWorldTransform());
            break;
        case TagBody: {
            const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
            for (ColliderRecord* solid : body->solids) {
                Try(*solid, object->getWorldTransform() * solid->local);
            }
            break;
        }
        default:
            break;
        }
    }

    void Try(ColliderRecord& record, const btTransform& pose) {
        if (record.trigger || !mask_.Contains(record.layer) || !record.collider->IsAlive()) {
            return;
        }
        ShapeHit hit;
        if (!ShapeRaycast::Cast(record.scaled, pose, from_, direction_, best_, hit) || Contains(record, from_)) {
            return;
        }
        best_ = hit.distance;
        best = &record;
        normal = hit.normal;
    }

    btVector3 from_;
    btVector3 direction_;
    btVector3 inverse_;
    LayerMask mask_;
    btScalar best_;
};

// The nearest solid a swept sphere touches on the mask's layers, skipping those that contain the sweep's start.
class ClosestSweep final : public btCollisionWorld::ConvexResultCallback {
public:
    ClosestSweep(const BulletScene& scene, const btVector3& from, LayerMask mask)
        : scene_(scene), from_(from), mask_(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == TagCollider) {
            return Accepts(*static_cast<const ColliderRecord*>(object->getUserPointer()));
        }
        return object->getUserIndex() == TagBody;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* record = scene_.RecordOf(result.m_hitCollisionObject, child);
        if (!record || result.m_hitFraction >= m_closestHitFraction ||
            (result.m_hitCollisionObject->getUserIndex() == TagBody && !Accepts(*record))) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        best = record;
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        point = result.m_hitPointLocal;
        return m_closestHitFraction;
    }

    ColliderRecord* best = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};

private:
    bool Accepts(const ColliderRecord& record) const {
        return !record.trigger && record.collider->IsAlive() && mask_.Contains(record.layer) &&
               !Contains(record, from_);
    }

    const BulletScene& scene_;
    btVector3 from_;
    LayerMask mask_;
};

} // namespace

bool RayQuery::Closest(const BulletScene& scene, const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) {
    hit = RaycastHit{};
    const Vec3 direction = ray.direction.Normalized();
    if (direction == Vec3::Zero() || !(maxDistance > 0.0f) || !Finite(ray.origin)) {
        return false;
    }
    const float length = std::min(maxDistance, MaxRayLength);
    TreeWalk walk(ToBt(ray.origin), ToBt(direction), length, mask);
    const btDbvtBroadphase& tree = scene.tree();
    walk.Walk(tree.m_sets[0].m_root);
    walk.Walk(tree.m_sets[1].m_root);
    if (!walk.best) {
        return false;
    }
    hit.collider = walk.best->collider;
    hit.distance = walk.distance();
    hit.point = ray.origin + direction * hit.distance;
    hit.normal = FromBt(walk.normal);
    return true;
}

bool RayQuery::StartsInside(const ColliderRecord& record, Vec3 point) { return Contains(record, ToBt(point)); }

bool RayQuery::ClosestSphere(const BulletScene& scene, btCollisionWorld& world, const Ray& ray, float radius,
                             RaycastHit& hit, float maxDistance, LayerMask mask) {
    hit = RaycastHit{};
    const Vec3 direction = ray.direction.Normalized();
    if (direction == Vec3::Zero() || !(maxDistance > 0.0f) || !(radius > 0.0f) || !Finite(ray.origin)) {
        return false;
    }
    const float length = std::min(maxDistance, MaxRayLength);
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.origin + direction * length);
    const btSphereShape sphere(radius);
    ClosestSweep closest(scene, from, mask);
    world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), closest);
    if (!closest.best) {
        return false;
    }
    hit.collider = closest.best->collider;
    hit.distance = closest.m_closestHitFraction * length;
    hit.point = FromBt(closest.point);
    hit.normal = FromBt(closest.normal).Normalized();
    return true;
}

} // namespace bistro
