#pragma once

#include <cstddef>
#include <memory>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace bistro {

class BulletScene;
class Collider;
class Rigidbody;
struct RaycastHit;

/// The world's physics: the enabled colliders and rigid bodies in a Bullet world. Inside each fixed step, after
/// FixedUpdate (Phase::FixedStep), it takes in transform writes and collider changes, applies the pending forces,
/// simulates one fixed step, writes the dynamic bodies' poses back to their transforms, then reports trigger
/// exits, entries and stays. Layers, the collision matrix and gravity come from the project settings applied to the
/// world (ProjectSettings::Applied); without them every layer collides and gravity is (0, -9.81, 0).
///
/// Trigger pairs: a trigger collider and another collider overlapping at the end of a step, on layers that
/// collide, one of them carried by a rigid body (or on an object marked as a mover). The components of each side's
/// object (and of the body's object, when that is another) get the call with the other side's collider. Entry at
/// the first step of overlap, stay at every later step of it, exit at the first step without it. A collider that
/// leaves the world (disabled, switched off, destroyed) takes its pairs with it, with no exit; one that joins inside
/// a zone gets its entry at the next step. Calls reach components whatever their own enabled flag, as long as the
/// collider is still in the world and its object active.
class PhysicsSystem final : public WorldSystem {
public:
    /// Adds the fixed-step hook.
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;

    /// One physics step of `seconds` followed by the trigger reports (the fixed-step hook runs it with the fixed
    /// step; tests and benchmarks may call it directly).
    void Step(float seconds);
    /// The nearest hit along the ray, as Physics::Raycast describes (also what the ray sees of recent changes).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask);
    /// The nearest hit of a sphere swept along the ray, as Physics::SphereCast describes.
    bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, LayerMask mask);
    /// Takes in every transform and collider change now.
    void SyncTransforms();
    /// The gravity in use.
    Vec3 gravity() const;
    /// Colliders on `object` count as carried by a body for trigger pairs (objects that a navigation agent moves);
    /// the mark goes with the object.
    void SetMover(GameObject& object, bool mover);

    /// Colliders in the world now.
    size_t ColliderCount() const;
    /// Rigid bodies in the world now.
    size_t BodyCount() const;

    // ---- registration, from the components' enable and disable steps ---------------------------------------

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);

    /// The simulation behind this system (inside the physics module only).
    BulletScene& scene() const { return *scene_; }

private:
    World& world_;
    std::unique_ptr<BulletScene> scene_;
    int hook_ = 0;
};

} // namespace bistro
