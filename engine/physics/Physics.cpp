/*
 * Static entry points that look up the current world's PhysicsSystem on each call and hand the
 * query to it. The Raycast overloads all end in the one taking a Ray and a RaycastHit, which
 * resets the hit first, so a miss leaves no stale result. Without a world or a system the queries
 * return false and SyncTransforms does nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace bistro {
namespace {
PhysicsSystem* CurrentPhysics() {
    World* world = World::Current();
    return world ? world->FindSystem<PhysicsSystem>() : nullptr;
}
} // namespace

// These accessors read through the collider pointer when called and store nothing, so the collider
// must still exist at that moment.
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) {
    hit = RaycastHit{};
    // Without a physics system no collider has ever been enabled: there is nothing to hit.
    PhysicsSystem* physics = CurrentPhysics();
    return physics && physics->Raycast(ray, hit, maxDistance, mask);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
    // The direction goes in as given: Ray normalises it, and a zero one stays zero and hits nothing.
    Ray ray;
    ray.origin = origin;
    ray.direction = direction.Normalized();
    return Raycast(ray, hit, maxDistance, mask);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, LayerMask mask) {
    // The details land in a local and are dropped; the search itself is the same as in the full
    // overload.
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, mask);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, mask);
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask) {
    hit = RaycastHit{};
    PhysicsSystem* physics = CurrentPhysics();
    Ray ray;
    ray.origin = origin;
    // Unit length makes distances along the ray world units, whatever length the caller's
    // direction had.
    ray.direction = direction.Normalized();
    return physics && physics->SphereCast(ray, radius, hit, maxDistance, mask);
}

Vec3 Physics::gravity() {
    if (PhysicsSystem* physics = CurrentPhysics()) {
        return physics->gravity();
    }
    // With a world but no physics system, the settings applied to that world answer; with no world
    // at all, a default-constructed ProjectSettings does.
    World* world = World::Current();
    return world ? ProjectSettings::Applied(*world).gravity : ProjectSettings{}.gravity;
}

void Physics::SyncTransforms() {
    if (PhysicsSystem* physics = CurrentPhysics()) {
        physics->SyncTransforms();
    }
}

} // namespace bistro
