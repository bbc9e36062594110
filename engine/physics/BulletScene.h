#pragma once

// The physics module's own view of Bullet. Only the module's .cpp files include this header, so no public header
// pulls Bullet in.

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerPairs.h"

namespace bistro {

class World;
struct RaycastHit;

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3{v.x(), v.y(), v.z()}; }
// Our quaternions and Bullet's share the algebra on the same coordinates; handedness only names the axes.
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}; }

namespace detail {

/// True when every coordinate is a number.
inline bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
/// An object id as one number, for sets and orderings.
inline uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }

/// A body's mass as the simulation uses it: within 1e-7..1e9 kg, 1 when not a number.
inline float SafeMass(float mass) {
    if (!(mass == mass)) {
        return 1.0f;
    }
    return mass < 1e-7f ? 1e-7f : (mass > 1e9f ? 1e9f : mass);
}

struct BodyRecord;

/// What the simulation holds for one enabled collider.
struct ColliderRecord {
    Collider* collider = nullptr;
    ObjectId id;
    size_t index = 0; ///< place in the scene's collider list

    // As last taken in from the component and its transform.
    ColliderShape shape;
    Vec3 scale = Vec3::One();
    ColliderShape scaled; ///< dimensions the Bullet shape was built with
    bool trigger = false;
    int layer = 0;
    uint64_t worldVersion = ~0ull;
    uint64_t relativeVersion = 0; ///< newest write between the collider's transform and its body's
    bool dirty = true;            ///< rebuild: find the body, make the shape, join the world
    bool warnedDirection = false; ///< the capsule direction warning was given
    bool warnedPose = false;      ///< the pose-not-a-number warning was given

    BodyRecord* body = nullptr;                     ///< the body carrying it, or null for static scenery
    int child = -1;                                 ///< a body's solid: its index in the body's compound shape
    btTransform local = btTransform::getIdentity(); ///< a body's solid: its pose relative to the body
    std::unique_ptr<btCollisionShape> btShape;
    /// Static solids and every trigger have an object of their own (a carried trigger follows its transform).
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
};

/// What the simulation holds for one enabled rigid body.
struct BodyRecord {
    Rigidbody* rigidbody = nullptr;
    ObjectId id;
    size_t index = 0;

    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> solids;
    std::vector<ColliderRecord*> triggers;
    bool rebuild = true; ///< take out of the world, rebuild the compound and settings, put back
    bool inWorld = false;
    bool warnedMass = false; ///< the too-small mass warning was given
    bool warnedPose = false; ///< the pose-not-a-number warning was given

    // Settings as last applied.
    float mass = 0.0f;
    bool kinematic = false;
    bool gravity = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    CollisionDetectionMode detection = CollisionDetectionMode::Discrete;
    int layer = 0;
    uint64_t worldVersion = ~0ull;
    btTransform pushed = btTransform::getIdentity(); ///< the pose handed to Bullet before the step

    // The world pose of an interpolated body before and after the last step, for drawing it in between.
    Vec3 stepFrom{};
    Vec3 stepTo{};
    Quat turnFrom;
    Quat turnTo;
    bool stepped = false; ///< the poses above come from the latest step of this body
};

/// Tags in btCollisionObject::getUserIndex telling what the user pointer holds.
enum : int { TagCollider = 1, TagBody = 2 };

} // namespace detail

/// The Bullet world behind a PhysicsSystem: records for the enabled colliders and bodies, the step, and the hand-off
/// to the trigger pairs (TriggerPairs) and the ray query (RayQuery).
class BulletScene {
public:
    explicit BulletScene(World& world);
    ~BulletScene();
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);

    /// Takes in the settings, every transform write and every component change.
    void Sync();
    /// What a query takes in: everything, the first time in each fixed step or frame and after colliders or bodies
    /// joined or left; otherwise only the bodies' poses.
    void SyncForQuery();
    /// While held, queries take nothing in: the drawing's queries see the world as the last step left it, not the
    /// drawn poses (InterpolatedPoses).
    void HoldQueries(bool held) { queriesHeld_ = held; }
    /// Sync, forces, one simulated step, poses written back, trigger reports.
    void Step(float seconds);
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask);
    bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, LayerMask mask);
    Vec3 gravity() const { return gravity_; }
    void SetMover(GameObject& object, bool mover);

    size_t ColliderCount() const { return colliders_.size(); }
    size_t BodyCount() const { return bodies_.size(); }

    /// Whether the two layers collide under the settings last taken in.
    bool LayersCollide(int a, int b) const {
        return a >= 0 && a < 32 && b >= 0 && b < 32 && ((matrix_[static_cast<size_t>(a)] >> b) & 1u);
    }
    /// Counts for trigger pairs as carried by a body.
    bool Carried(const detail::ColliderRecord& record) const;
    /// The collider record behind a hit on `object` (child: a compound's child index), or null.
    detail::ColliderRecord* RecordOf(const btCollisionObject* object, int child) const;
    /// The records of the enabled rigid bodies.
    const std::vector<std::unique_ptr<detail::BodyRecord>>& bodies() const { return bodies_; }
    /// The broadphase's trees of every object in the world, kept up to date with each pose taken in.
    const btDbvtBroadphase& tree() const { return static_cast<const btDbvtBroadphase&>(*broadphase_); }
    /// The Bullet world itself, for queries Bullet answers.
    btCollisionWorld& collisionWorld() const { return *dynamics_; }
    /// The records of the enabled colliders.
    const std::vector<std::unique_ptr<detail::ColliderRecord>>& colliders() const { return colliders_; }

private:
    void TakeSettings();
    void SyncCollider(detail::ColliderRecord& record);
    void SyncBody(detail::BodyRecord& body);
    void Detach(detail::ColliderRecord& record);
    void Attach(detail::ColliderRecord& record);
    void BuildShape(detail::ColliderRecord& record);
    void PlaceOwnObject(detail::ColliderRecord& record);
    void RebuildBody(detail::BodyRecord& body);
    void PushBodyPose(detail::BodyRecord& body);
    void ApplyForces(float seconds);
    void WriteBack();
    detail::BodyRecord* FindBody(const Collider& collider) const;
    void RemoveRecord(detail::ColliderRecord& record);
    void RemoveRecord(detail::BodyRecord& body);

    /// Where the world's clock stood at a full sync: a fixed step, or the part of a frame outside them.
    struct Tick {
        int64_t frame = -1;
        double fixedTime = -1.0;
        bool inFixedStep = false;
        bool operator==(const Tick&) const = default;
    };
    Tick CurrentTick() const;

    World& world_;
    Tick syncedAt_;
    bool joined_ = true; ///< a collider or body joined or left since the last full sync
    bool queriesHeld_ = false;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    btEmptyShape emptyShape_;

    /// Shapes replaced or let go since the last sync, kept until the compounds that may point at them are rebuilt.
    std::vector<std::unique_ptr<btCollisionShape>> retired_;
    std::vector<std::unique_ptr<detail::ColliderRecord>> colliders_;
    std::vector<std::unique_ptr<detail::BodyRecord>> bodies_;
    bool bodiesChanged_ = false; ///< a body joined or left: colliders look for their body again
    std::unordered_set<uint64_t> movers_;
    TriggerPairs triggers_;
    std::array<uint32_t, 32> matrix_{};
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
};

} // namespace bistro
