#include "engine/physics/RayQuery.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletScene.h"
#include "engine/physics/Physics.h"

namespace bistro {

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

// The nearest solid along a ray on the mask's layers that does not contain the ray's origin.
class ClosestRay final : public btCollisionWorld::RayResultCallback {
public:
    ClosestRay(const BulletScene& scene, const btVector3& from, LayerMask mask)
        : scene_(scene), from_(from), mask_(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == TagCollider) {
            return Accepts(*static_cast<const ColliderRecord*>(object->getUserPointer()));
        }
        return object->getUserIndex() == TagBody; // a body's solids are judged one by one
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* record = scene_.RecordOf(result.m_collisionObject, child);
        if (!record || result.m_hitFraction >= m_closestHitFraction ||
            (result.m_collisionObject->getUserIndex() == TagBody && !Accepts(*record))) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        best = record;
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    ColliderRecord* best = nullptr;
    btVector3 normal{0, 0, 0};

private:
    bool Accepts(const ColliderRecord& record) const {
        return !record.trigger && record.collider->IsAlive() && mask_.Contains(record.layer) &&
               !Contains(record, from_);
    }

    const BulletScene& scene_;
    btVector3 from_;
    LayerMask mask_;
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

bool RayQuery::Closest(const BulletScene& scene, btCollisionWorld& world, const Ray& ray, RaycastHit& hit,
                       float maxDistance, LayerMask mask) {
    hit = RaycastHit{};
    const Vec3 direction = ray.direction.Normalized();
    if (direction == Vec3::Zero() || !(maxDistance > 0.0f) || !Finite(ray.origin)) {
        return false;
    }
    const float length = std::min(maxDistance, MaxRayLength);
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.origin + direction * length);
    ClosestRay closest(scene, from, mask);
    world.rayTest(from, to, closest);
    if (!closest.best) {
        return false;
    }
    hit.collider = closest.best->collider;
    hit.distance = closest.m_closestHitFraction * length;
    hit.point = ray.origin + direction * hit.distance;
    hit.normal = FromBt(closest.normal).Normalized();
    return true;
}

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
