/*
 * Ties one BulletScene to the world's fixed-step phase and forwards every call to it.
 * Registration, queries and steps all act on that scene, so a query sees the same colliders and
 * bodies that the hook simulates.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/physics/BulletScene.h"
#include "engine/physics/Physics.h"

namespace bistro {

PhysicsSystem::PhysicsSystem(World& world) : world_(world), scene_(std::make_unique<BulletScene>(world)) {
    // The lambda captures `this`, so the hook must not outlive the system. It reads fixedDeltaTime
    // on each run, so a changed step length applies from the next step.
    hook_ = world_.AddPhaseHook(Phase::FixedStep, [this] { Step(world_.time.fixedDeltaTime); });
}

// The destructor body runs before scene_ is destroyed, so the hook is gone by the time the scene
// is.
PhysicsSystem::~PhysicsSystem() { world_.RemovePhaseHook(hook_); }

void PhysicsSystem::Step(float seconds) { scene_->Step(seconds); }

bool PhysicsSystem::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) {
    return scene_->Raycast(ray, hit, maxDistance, mask);
}

bool PhysicsSystem::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, LayerMask mask) {
    return scene_->SphereCast(ray, radius, hit, maxDistance, mask);
}

void PhysicsSystem::SyncTransforms() { scene_->Sync(); }

Vec3 PhysicsSystem::gravity() const { return scene_->gravity(); }

void PhysicsSystem::SetMover(GameObject& object, bool mover) { scene_->SetMover(object, mover); }

size_t PhysicsSystem::ColliderCount() const { return scene_->ColliderCount(); }

size_t PhysicsSystem::BodyCount() const { return scene_->BodyCount(); }

void PhysicsSystem::Add(Collider& collider) { scene_->Add(collider); }

void PhysicsSystem::Remove(Collider& collider) { scene_->Remove(collider); }

void PhysicsSystem::Add(Rigidbody& body) { scene_->Add(body); }

void PhysicsSystem::Remove(Rigidbody& body) { scene_->Remove(body); }

} // namespace bistro
