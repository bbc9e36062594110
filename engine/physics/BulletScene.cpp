/*
 * Mirrors the enabled colliders and rigid bodies into a Bullet world, steps it and carries the
 * results back to the transforms. Registration just makes a record; Sync later compares each
 * record with its component and builds, moves or replaces the Bullet object behind it. A solid
 * under a body becomes a child of that body's compound shape, while static scenery and triggers
 * get a static object of their own. Sync takes colliders before bodies, because a changed collider
 * marks its body for rebuilding and supplies the shape the rebuild uses. Step runs Sync, forces,
 * simulation, write-back and trigger reports in that order, and queries sync through a cheaper
 * path.
 */
#include "engine/physics/BulletScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayQuery.h"

namespace bistro {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::Finite;
using detail::Key;
using detail::TagBody;
using detail::TagCollider;

namespace {

// Bullet's default margin, kept below a fifth of a thin box's half-size so the box keeps its outer size and shape.
constexpr float BoxMargin = 0.04f;

// Per-step velocity factor (1 - drag * step), as Bullet's damping: v *= (1 - damping)^step.
float DragToDamping(float drag, float seconds) {
    // The negated comparisons also send NaN here, so a bad drag means no damping.
    if (!(drag > 0.0f) || !(seconds > 0.0f)) {
        return 0.0f;
    }
    // With drag 2 and a step of 0.02, keep is 0.96 and the result is 1 - 0.96^50, about 0.87.
    // Bullet raises (1 - 0.87) to the power 0.02 and is back at 0.96 for the step.
    const float keep = 1.0f - drag * seconds;
    // Drag 60 at a step of 0.02 gives keep = -0.2, which would reverse the velocity; full damping
    // stops the body instead.
    if (keep <= 0.0f) {
        return 1.0f;
    }
    return std::clamp(1.0f - std::pow(keep, 1.0f / seconds), 0.0f, 1.0f);
}

// Newest pose write on the chain from `from` up to, but not including, `stop`.
uint64_t RelativeVersion(const Transform& from, const Transform& stop) {
    // Stays 0 when the collider sits on the body's own object. A write to the body's transform is
    // left out, so moving the body alone does not look like a change of its compound.
    uint64_t newest = 0;
    for (const Transform* t = &from; t && t != &stop; t = t->parent()) {
        newest = std::max(newest, t->version());
    }
    return newest;
}

// What the broadphase needs to know of one Bullet object.
struct Solid {
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;
};

// Returns false for an object with neither tag, and PairFilter then drops the pair.
bool Describe(const btBroadphaseProxy* proxy, Solid& out) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    switch (object->getUserIndex()) {
    case TagCollider: {
        const auto* record = static_cast<const ColliderRecord*>(object->getUserPointer());
        out = Solid{record->layer, record->trigger, false};
        return true;
    }
    case TagBody: {
        const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
        // Trigger is false because Attach keeps triggers out of a body's solids. A kinematic body
        // counts as not moving, like scenery.
        out = Solid{body->layer, false, !body->kinematic};
        return true;
    }
    default:
        return false;
    }
}

// Broadphase pairs: solids only (zones are found by their own queries after the step), something that moves on
// one side, on layers that collide.
class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const BulletScene& scene) : scene_(scene) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Solid a, b;
        // A kinematic body against scenery or another kinematic body is refused here, since
        // neither side is dynamic. Once installed, this callback decides in place of Bullet's own
        // comparison of group and mask bits.
        if (!Describe(p0, a) || !Describe(p1, b) || a.trigger || b.trigger || (!a.dynamic && !b.dynamic)) {
            return false;
        }
        return scene_.LayersCollide(a.layer, b.layer);
    }

private:
    const BulletScene& scene_;
};

} // namespace

// ---- set-up -------------------------------------------------------------------------------------------------------

BulletScene::BulletScene(World& world) : world_(world) {
    // Bullet keeps raw pointers to these parts, so each is made before the one that takes it, and
    // the destructor lets them go in reverse.
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          configuration_.get());
    filter_ = std::make_unique<PairFilter>(*this);
    dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static scenery is placed by hand when it moves; only bodies need their bounds refreshed every step.
    dynamics_->setForceUpdateAllAabbs(false);
    // Every pair of layers collides until TakeSettings copies the project's matrix over this.
    matrix_.fill(0xffffffffu);
    // TakeSettings calls setGravity just when the settings differ from gravity_. Without this
    // line, settings equal to the default would leave Bullet on its own built-in gravity.
    dynamics_->setGravity(ToBt(gravity_));
    TakeSettings();
}

BulletScene::~BulletScene() {
    // The components may be gone already: touch only Bullet's objects, and take them out before the world goes.
    for (auto& record : colliders_) {
        if (record->inWorld) {
            dynamics_->removeCollisionObject(record->object.get());
        }
    }
    for (auto& body : bodies_) {
        if (body->inWorld) {
            dynamics_->removeRigidBody(body->body.get());
        }
    }
    bodies_.clear();
    colliders_.clear();
    retired_.clear();
    // The world's destructor still uses the broadphase and dispatcher to clean up, so it has to
    // run before theirs.
    dynamics_.reset();
    filter_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    configuration_.reset();
}

void BulletScene::TakeSettings() {
    const ProjectSettings& settings = ProjectSettings::Applied(world_);
    matrix_ = settings.collisionMatrix;
    // Gravity that is not finite is ignored and the last good value stays. Bullet passes a new
    // value on to the bodies that have not opted out of world gravity, so no rebuild is needed.
    if (!(settings.gravity == gravity_) && Finite(settings.gravity)) {
        gravity_ = settings.gravity;
        dynamics_->setGravity(ToBt(gravity_));
    }
}

// ---- registration -------------------------------------------------------------------------------------------------

void BulletScene::Add(Collider& collider) {
    // A second Add of a registered collider does nothing, so a component has at most one record.
    if (collider.record_) {
        return;
    }
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->id = collider.Id();
    record->index = colliders_.size();
    // The component and Bullet's user pointers hold this raw address. It stays valid when the
    // vector grows or reorders, because the record itself lives on the heap.
    collider.record_ = record.get();
    colliders_.push_back(std::move(record));
    // Makes the next query run a full Sync; the record starts out dirty, so that Sync builds its
    // shape and attaches it.
    joined_ = true;
}

void BulletScene::Remove(Collider& collider) {
    // Null once the record is gone, so a disable that comes after Sync has already dropped a
    // destroyed collider is harmless.
    if (collider.record_) {
        RemoveRecord(*collider.record_);
    }
}

void BulletScene::Add(Rigidbody& rigidbody) {
    if (rigidbody.record_) {
        return;
    }
    auto body = std::make_unique<BodyRecord>();
    body->rigidbody = &rigidbody;
    body->id = rigidbody.Id();
    body->index = bodies_.size();
    rigidbody.record_ = body.get();
    bodies_.push_back(std::move(body));
    bodiesChanged_ = true;
    joined_ = true;
}

void BulletScene::Remove(Rigidbody& rigidbody) {
    if (rigidbody.record_) {
        RemoveRecord(*rigidbody.record_);
    }
}

void BulletScene::RemoveRecord(ColliderRecord& record) {
    // Must come first: it takes the Bullet object out of the world and the record out of its
    // body's lists while both still exist.
    Detach(record);
    triggers_.Forget(record.id);
    record.collider->record_ = nullptr;
    // A body's compound may still point at the shape until that body is rebuilt.
    if (record.btShape) {
        retired_.push_back(std::move(record.btShape));
    }
    // Fills the gap with the last record instead of shifting the list: removing index 1 of 4 moves
    // record 3 to index 1 and corrects its stored index. The order of the list therefore means
    // nothing.
    const size_t index = record.index;
    if (index + 1 != colliders_.size()) {
        colliders_[index] = std::move(colliders_.back());
        colliders_[index]->index = index;
    }
    colliders_.pop_back();
}

void BulletScene::RemoveRecord(BodyRecord& body) {
    if (body.inWorld) {
        dynamics_->removeRigidBody(body.body.get());
        body.inWorld = false;
    }
    // Its colliders stay in the world as static scenery until another body carries them.
    for (ColliderRecord* solid : body.solids) {
        // Cleared now because the body record is about to be destroyed; dirty makes the next Sync
        // look for another body further up and attach the collider again.
        solid->body = nullptr;
        solid->child = -1;
        solid->dirty = true;
    }
    for (ColliderRecord* zone : body.triggers) {
        zone->body = nullptr;
        zone->dirty = true;
    }
    // Saves the simulated velocity in the component, where RebuildBody picks it up if the body is
    // registered again. A kinematic or not yet built body leaves zero.
    body.rigidbody->velocity_ = body.body && !body.kinematic ? FromBt(body.body->getLinearVelocity()) : Vec3::Zero();
    body.rigidbody->record_ = nullptr;
    bodiesChanged_ = true;
    joined_ = true;
    const size_t index = body.index;
    // The rigid body goes before its compound is retired, so it does not outlive the shape it
    // points at.
    body.body.reset();
    if (body.compound) {
        retired_.push_back(std::move(body.compound));
    }
    if (index + 1 != bodies_.size()) {
        bodies_[index] = std::move(bodies_.back());
        bodies_[index]->index = index;
    }
    bodies_.pop_back();
}

void BulletScene::SetMover(GameObject& object, bool mover) {
    if (mover) {
        movers_.insert(Key(object.Id()));
    } else {
        movers_.erase(Key(object.Id()));
    }
}

bool BulletScene::Carried(const ColliderRecord& record) const {
    // Objects marked through SetMover count as carried even without a body; the empty test spares
    // the hash lookup when there are none.
    return record.body || (!movers_.empty() && movers_.count(Key(record.collider->gameObject().Id())));
}

ColliderRecord* BulletScene::RecordOf(const btCollisionObject* object, int child) const {
    switch (object->getUserIndex()) {
    case TagCollider:
        return static_cast<ColliderRecord*>(object->getUserPointer());
    case TagBody: {
        const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
        // Child indices match places in solids because RebuildBody adds the children in that
        // order. Without a usable index the answer is clear just for a body with one solid;
        // otherwise it is null.
        if (child >= 0 && static_cast<size_t>(child) < body->solids.size()) {
            return body->solids[static_cast<size_t>(child)];
        }
        return body->solids.size() == 1 ? body->solids.front() : nullptr;
    }
    default:
        return nullptr;
    }
}

BodyRecord* BulletScene::FindBody(const Collider& collider) const {
    // Starts at the collider's own object and climbs, so the nearest body wins. A Rigidbody that
    // has no record here is passed over and the search goes on above it.
    for (GameObject* o = &collider.gameObject(); o; o = o->parent()) {
        if (Rigidbody* body = o->GetComponent<Rigidbody>(); body && body->record_) {
            return body->record_;
        }
    }
    return nullptr;
}

// ---- taking changes in --------------------------------------------------------------------------------------------

BulletScene::Tick BulletScene::CurrentTick() const {
    const Time& time = world_.time;
    // Outside fixed steps the time is pinned to -1, so all queries in that part of a frame share
    // one tick. Two fixed steps in frame 10, at 0.20 and 0.22, give two different ticks, and the
    // time outside them a third.
    return Tick{time.frameCount, time.inFixedStep ? time.fixedTime : -1.0, time.inFixedStep};
}

void BulletScene::SyncForQuery() {
    if (queriesHeld_) {
        return;
    }
    if (joined_ || !(CurrentTick() == syncedAt_)) {
        Sync();
        return;
    }
    // Checking every collider on every query would cost more than the rays (a hundred a frame over a whole
    // restaurant): within one step only the bodies, which teleports and turns move, are looked at again.
    for (auto& body : bodies_) {
        // These cases need records removed or compounds rebuilt. Sync may reorder bodies_, so the
        // loop must not go on after it.
        if (!body->rigidbody->IsAlive() || body->rebuild) {
            Sync();
            return;
        }
        // The Bullet body exists by now: a record that was never built still has rebuild set and
        // went to Sync above.
        if (body->rigidbody->transform().worldVersion() != body->worldVersion) {
            PushBodyPose(*body);
        }
    }
}

void BulletScene::Sync() {
    syncedAt_ = CurrentTick();
    TakeSettings();
    // Destroyed this frame: their disable steps come at the end of the frame, but they are gone already.
    for (size_t i = 0; i < bodies_.size();) {
        if (!bodies_[i]->rigidbody->IsAlive()) {
            RemoveRecord(*bodies_[i]);
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < colliders_.size();) {
        if (!colliders_[i]->collider->IsAlive()) {
            RemoveRecord(*colliders_[i]);
        } else {
            ++i;
        }
    }
    // Runs after the destroyed bodies are gone, because removing them sets this flag as well. Just
    // the colliders whose nearest body has changed are marked, so the rest keep their shapes and
    // objects.
    if (bodiesChanged_) {
        bodiesChanged_ = false;
        for (auto& record : colliders_) {
            if (FindBody(*record->collider) != record->body) {
                record->dirty = true;
            }
        }
    }
    // Has to finish before the body loop: it fills the solids lists, builds the child shapes and
    // sets the rebuild flags that SyncBody acts on.
    for (auto& record : colliders_) {
        SyncCollider(*record);
    }
    for (auto& body : bodies_) {
        SyncBody(*body);
    }
    // The rebuilds above have replaced each compound that pointed at a retired shape, so they can
    // be freed now and not earlier.
    retired_.clear();
    joined_ = false;
}

void BulletScene::SyncCollider(ColliderRecord& record) {
    const Collider& collider = *record.collider;
    const ColliderShape shape = collider.shape();
    const bool trigger = collider.isTrigger;
    const int layer = collider.gameObject().layer();
    const Transform& transform = collider.transform();
    const uint64_t version = transform.worldVersion();
    // The usual way out for a collider nobody touched: nothing in Bullet changes and the scale is
    // not computed.
    if (!record.dirty && shape == record.shape && trigger == record.trigger && layer == record.layer &&
        version == record.worldVersion) {
        return;
    }
    const bool moved = version != record.worldVersion;
    bool reshape = !(shape == record.shape);
    // The scale is read again just after a transform write or for a dirty record. A move that
    // leaves the scale alone therefore keeps the Bullet shape.
    if (moved || record.dirty) {
        const Vec3 scale = transform.lossyScale();
        reshape = reshape || !(scale == record.scale);
        record.scale = scale;
    }
    if (!record.warnedDirection &&
        (shape.kind == ColliderShape::Kind::Capsule && (shape.direction < 0 || shape.direction > 2))) {
        record.warnedDirection = true;
        Log::Warning("CapsuleCollider on '" + collider.gameObject().name() + "': direction " +
                     std::to_string(shape.direction) + " is not 0, 1 or 2; using the Y axis");
    }
    // Turning a solid into a trigger, or back, can move it between a compound and an object of its
    // own, so it takes the full detach and attach path.
    const bool rebuild = record.dirty || trigger != record.trigger;
    // Used further down just for objects of their own; for a solid of a body, Describe reads the
    // layer of the body instead.
    const bool refilter = layer != record.layer;
    // Stored before any building, because BuildShape, Attach and PlaceOwnObject read the record
    // and not the component.
    record.shape = shape;
    record.trigger = trigger;
    record.layer = layer;
    record.worldVersion = version;

    if (rebuild) {
        // Detach needs the old body to leave its lists, so it comes before FindBody overwrites the
        // pointer. Attach comes last because it needs both the body and the shape.
        Detach(record);
        record.body = FindBody(collider);
        BuildShape(record);
        Attach(record);
        record.dirty = false;
        return;
    }
    BodyRecord* body = record.body;
    if (body && !record.trigger) {
        // A solid of a body: its shape and its pose relative to the body live in the body's compound.
        if (reshape) {
            BuildShape(record);
            body->rebuild = true;
        }
        // When the body moves, the world version of its collider changes too, but this one does
        // not, so the compound is kept. A write to the collider's own transform or to one between
        // the two raises it and forces a rebuild.
        const uint64_t relative = RelativeVersion(transform, body->rigidbody->transform());
        if (reshape || relative != record.relativeVersion) {
            record.relativeVersion = relative;
            body->rebuild = true;
        }
        return;
    }
    // An object of its own: static scenery or a zone.
    if (reshape || refilter) {
        // Taking the object out and putting it back discards its cached broadphase pairs, so
        // PairFilter is asked again with the new layer or bounds.
        const bool wasInWorld = record.inWorld;
        if (wasInWorld) {
            dynamics_->removeCollisionObject(record.object.get());
            record.inWorld = false;
        }
        if (reshape) {
            BuildShape(record);
            record.object->setCollisionShape(record.btShape.get());
        }
        // The object is out of the world at this point, so just its pose is set;
        // addCollisionObject computes the bounds from that pose and the new shape.
        PlaceOwnObject(record);
        if (wasInWorld) {
            dynamics_->addCollisionObject(record.object.get(), btBroadphaseProxy::StaticFilter,
                                          btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            record.inWorld = true;
        }
        return;
    }
    // What is left is a plain move: same shape, layer and kind.
    PlaceOwnObject(record);
}

void BulletScene::BuildShape(ColliderRecord& record) {
    // The old shape is set aside and not destroyed, because a compound or collision object may
    // point at it until later in the same Sync.
    if (record.btShape) {
        retired_.push_back(std::move(record.btShape));
    }
    const ColliderShape s = record.shape.Scaled(record.scale);
    record.scaled = s;
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        const btVector3 half = ToBt(s.size * 0.5f);
        auto box = std::make_unique<btBoxShape>(half);
        // A box with half-sizes 1, 1 and 0.05 gets a margin of 0.2 * 0.05 = 0.01; one with
        // half-sizes of 0.5 keeps 0.04.
        box->setMargin(std::min(BoxMargin, 0.2f * half[half.minAxis()]));
        record.btShape = std::move(box);
        break;
    }
    case ColliderShape::Kind::Sphere:
        record.btShape = std::make_unique<btSphereShape>(s.radius);
        break;
    case ColliderShape::Kind::Capsule: {
        // Bullet's capsule height leaves out the round caps. Height 2 with radius 0.5 gives a
        // cylinder of 1; height 0.5 with the same radius would give -0.5 and is held at 0, which
        // is a sphere.
        const float cylinder = std::max(0.0f, s.height - 2.0f * s.radius);
        if (s.direction == 0) {
            record.btShape = std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
        } else if (s.direction == 2) {
            record.btShape = std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
        } else {
            record.btShape = std::make_unique<btCapsuleShape>(s.radius, cylinder);
        }
        break;
    }
    }
}

// Undoes Attach but keeps the collision object for reuse and leaves record.body as it is, for the
// caller to replace.
void BulletScene::Detach(ColliderRecord& record) {
    if (record.object && record.inWorld) {
        dynamics_->removeCollisionObject(record.object.get());
        record.inWorld = false;
    }
    if (BodyRecord* body = record.body) {
        auto& solids = body->solids;
        if (auto it = std::find(solids.begin(), solids.end(), &record); it != solids.end()) {
            solids.erase(it);
            // The compound still holds this child, so it has to be built again. A trigger is not
            // part of the compound, so removing one below needs no rebuild.
            body->rebuild = true;
        }
        auto& zones = body->triggers;
        zones.erase(std::remove(zones.begin(), zones.end(), &record), zones.end());
    }
    record.child = -1;
}

void BulletScene::Attach(ColliderRecord& record) {
    // A carried solid gets no object of its own; the body's next rebuild adds its shape to the
    // compound.
    if (record.body && !record.trigger) {
        record.body->solids.push_back(&record);
        record.body->rebuild = true;
        // Remembered here so that the next SyncCollider does not take the present offset for a new
        // write.
        record.relativeVersion = RelativeVersion(record.collider->transform(), record.body->rigidbody->transform());
        return;
    }
    if (record.body) {
        // WriteBack uses this list to move the trigger along after each step.
        record.body->triggers.push_back(&record);
    }
    if (!record.object) {
        record.object = std::make_unique<btCollisionObject>();
        record.object->setUserPointer(&record);
        record.object->setUserIndex(TagCollider);
    }
    record.object->setCollisionShape(record.btShape.get());
    int flags = record.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
    // The object may be left over from a time as a trigger, so the bit is cleared for a solid as
    // well as set for a trigger.
    flags = record.trigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                           : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    record.object->setCollisionFlags(flags);
    // Static: never simulated, and its bounds are refreshed only when it is moved.
    record.object->forceActivationState(ISLAND_SLEEPING);
    // Comes before the object joins the world, so its first bounds are computed at the right
    // place.
    PlaceOwnObject(record);
    dynamics_->addCollisionObject(record.object.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    record.inWorld = true;
}

void BulletScene::PlaceOwnObject(ColliderRecord& record) {
    const Transform& t = record.collider->transform();
    const Vec3 position = t.TransformPoint(record.shape.center);
    const Quat rotation = t.rotation();
    // Leaves the last good pose in Bullet; the warning is given once per record, since a bad pose
    // may come back on each sync.
    if (!Finite(position) || !Finite(rotation)) {
        if (!record.warnedPose) {
            record.warnedPose = true;
            Log::Warning("Collider on '" + record.collider->gameObject().name() +
                         "' has a pose that is not a number; it stays where it was");
        }
        return;
    }
    const btTransform pose(ToBt(rotation.Normalized()), ToBt(position));
    record.object->setWorldTransform(pose);
    record.object->setInterpolationWorldTransform(pose);
    // An object outside the world has no broadphase entry to update. For one inside, the step does
    // not refresh a sleeping static object, so queries would otherwise find it at its old place.
    if (record.inWorld) {
        dynamics_->updateSingleAabb(record.object.get());
    }
}

void BulletScene::SyncBody(BodyRecord& body) {
    const Rigidbody& rb = *body.rigidbody;
    const float mass = detail::SafeMass(rb.mass);
    // Written as a negation so that NaN warns too. A mass of 0 is simulated as 1e-7 and NaN as 1.
    if (!body.warnedMass && !(rb.mass >= 1e-7f)) {
        body.warnedMass = true;
        Log::Warning("Rigidbody on '" + rb.gameObject().name() + "': mass " + std::to_string(rb.mass) +
                     " is below the smallest the simulation takes; using " + std::to_string(mass));
    }
    // Compares the limited mass and not the raw one: a NaN differs from itself and would force a
    // rebuild on each sync.
    if (mass != body.mass || rb.isKinematic != body.kinematic || rb.useGravity != body.gravity ||
        rb.constraints() != body.constraints || rb.collisionDetectionMode != body.detection ||
        rb.gameObject().layer() != body.layer) {
        body.rebuild = true;
    }
    if (body.rebuild) {
        RebuildBody(body);
    } else if (rb.transform().worldVersion() != body.worldVersion) {
        PushBodyPose(body);
    }
}

void BulletScene::RebuildBody(BodyRecord& body) {
    Rigidbody& rb = *body.rigidbody;
    const bool fresh = !body.body;
    // Read before the settings below overwrite it; it decides later whether the velocity has to be
    // restored.
    const bool wasKinematic = body.kinematic;
    // Bullet sorts a body as static or moving and hands it gravity when it is added, so mass and
    // flags are changed while it is out.
    if (body.inWorld) {
        dynamics_->removeRigidBody(body.body.get());
        body.inWorld = false;
    }
    body.mass = detail::SafeMass(rb.mass);
    body.kinematic = rb.isKinematic;
    body.gravity = rb.useGravity;
    body.constraints = rb.constraints();
    body.detection = rb.collisionDetectionMode;
    body.layer = rb.gameObject().layer();

    // Solids are placed relative to the body's own pose as the transforms have it now.
    const Transform& bt = rb.transform();
    const Quat inverse = bt.rotation().Normalized().Inverse();
    const Vec3 origin = bt.position();
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(body.solids.size()));
    for (size_t i = 0; i < body.solids.size(); ++i) {
        ColliderRecord& solid = *body.solids[i];
        const Transform& ct = solid.collider->transform();
        // The offset is in the body's turned but unscaled axes, matching child shapes that already
        // have the scale in their dimensions. For an unturned body at (10, 0, 0), a collider
        // centred at (10, 1, 0) lands at (0, 1, 0).
        const Vec3 centre = inverse * (ct.TransformPoint(solid.shape.center) - origin);
        const Quat turn = (inverse * ct.rotation()).Normalized();
        // One bad transform falls back to the body's origin, so it cannot spoil the bounds and
        // inertia of the whole compound.
        solid.local =
            Finite(centre) && Finite(turn) ? btTransform(ToBt(turn), ToBt(centre)) : btTransform::getIdentity();
        // The same number that Bullet reports as the child of a hit, which RecordOf turns back
        // into this record.
        solid.child = static_cast<int>(i);
        compound->addChildShape(solid.local, solid.btShape.get());
    }
    // Bullet needs a shape even for a body without solids; all such bodies share this one, which
    // the scene owns.
    btCollisionShape* shape = body.solids.empty() ? static_cast<btCollisionShape*>(&emptyShape_) : compound.get();

    // Bullet takes zero mass to mean that forces and contacts do not move the body, which is what
    // a kinematic one needs.
    const float mass = body.kinematic ? 0.0f : body.mass;
    btVector3 inertia(0, 0, 0);
    if (!body.kinematic) {
        // An empty shape offers no inertia to compute, and zero would keep the body from turning
        // at all. Mass 2 gives 0.2 per axis.
        if (body.solids.empty()) {
            inertia = btVector3(1, 1, 1) * (0.4f * body.mass * 0.25f); // a solid ball of radius 0.5
        } else {
            compound->calculateLocalInertia(mass, inertia);
        }
    }
    if (fresh) {
        // No motion state is passed: PushBodyPose sets the pose directly and WriteBack reads it
        // from the body.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        body.body = std::make_unique<btRigidBody>(info);
        body.body->setUserPointer(&body);
        body.body->setUserIndex(TagBody);
    } else {
        body.body->setCollisionShape(shape);
        body.body->setMassProps(mass, inertia);
    }
    // The body already points at the new shape, so the old compound can be set aside for Sync to
    // free.
    if (body.compound) {
        retired_.push_back(std::move(body.compound));
    }
    body.compound = std::move(compound);

    btRigidBody& b = *body.body;
    int flags = b.getCollisionFlags();
    b.setCollisionFlags(body.kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT
                                       : flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    b.updateInertiaTensor();
    // With the flag cleared, addRigidBody below hands the body the world's gravity again. When it
    // is set, the zero gravity removes what the body got earlier.
    if (body.gravity) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    // A factor of 0 blocks an axis: with just FreezePositionY set, the linear factor is (1, 0, 1).
    const auto freeAxis = [&](RigidbodyConstraints flag) { return HasFlags(body.constraints, flag) ? 0.0f : 1.0f; };
    b.setLinearFactor(btVector3(freeAxis(RigidbodyConstraints::FreezePositionX),
                                freeAxis(RigidbodyConstraints::FreezePositionY),
                                freeAxis(RigidbodyConstraints::FreezePositionZ)));
    b.setAngularFactor(btVector3(freeAxis(RigidbodyConstraints::FreezeRotationX),
                                 freeAxis(RigidbodyConstraints::FreezeRotationY),
                                 freeAxis(RigidbodyConstraints::FreezeRotationZ)));
    if (body.detection != CollisionDetectionMode::Discrete && !body.solids.empty()) {
        btVector3 lo, hi;
        body.compound->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // The thinnest direction sets the limit: a smallest half-size of 0.1 gives 0.05, so a step
        // that moves the body further than that is swept with a sphere of radius 0.05.
        const float smallest = half[half.minAxis()];
        b.setCcdMotionThreshold(smallest * 0.5f);
        b.setCcdSweptSphereRadius(smallest * 0.5f);
    } else {
        // A threshold of zero turns Bullet's swept test off, also for a body that had it on
        // before.
        b.setCcdMotionThreshold(0.0f);
    }
    // Bodies never sleep: game code drives the player's velocity every step and expects it to move.
    b.forceActivationState(DISABLE_DEACTIVATION);
    if (body.kinematic) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
    } else if (fresh || wasKinematic) {
        b.setLinearVelocity(ToBt(rb.velocity_));
        b.setAngularVelocity(btVector3(0, 0, 0));
    }
    // The body is still out of the world, so this sets just the pose, and addRigidBody then
    // computes the bounds from it.
    PushBodyPose(body);
    dynamics_->addRigidBody(&b);
    body.inWorld = true;
    body.rebuild = false;
}

void BulletScene::PushBodyPose(BodyRecord& body) {
    const Transform& t = body.rigidbody->transform();
    const Vec3 position = t.position();
    const Quat rotation = t.rotation();
    // Stored even if the pose turns out bad, so the same write is not tried again on each sync.
    body.worldVersion = t.worldVersion();
    if (!Finite(position) || !Finite(rotation)) {
        if (!body.warnedPose) {
            body.warnedPose = true;
            Log::Warning("Rigidbody on '" + body.rigidbody->gameObject().name() +
                         "' has a pose that is not a number; it stays where it was");
        }
        return;
    }
    const btTransform pose(ToBt(rotation.Normalized()), ToBt(position));
    btRigidBody& b = *body.body;
    // A teleport: the body keeps its velocity, and a kinematic one gains none from the jump.
    b.setWorldTransform(pose);
    // Bullet works out a kinematic body's velocity from the gap between this pose and the world
    // transform, so both have to jump together.
    b.setInterpolationWorldTransform(pose);
    if (body.kinematic) {
        b.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        b.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    }
    // WriteBack compares the pose after the step with this one to see what the simulation changed.
    body.pushed = pose;
    if (body.inWorld) {
        dynamics_->updateSingleAabb(&b);
    }
}

// ---- the step -----------------------------------------------------------------------------------------------------

void BulletScene::ApplyForces(float seconds) {
    for (auto& record : bodies_) {
        Rigidbody& rb = *record->rigidbody;
        btRigidBody* b = record->body.get();
        // What was asked of a kinematic body is thrown away, so it does not pile up and burst out
        // when the body turns dynamic.
        if (!record->inWorld || record->kinematic) {
            rb.pendingForce_ = Vec3::Zero();
            rb.pendingVelocityChange_ = Vec3::Zero();
            continue;
        }
        // A force that is not finite is skipped here and still cleared below, so it cannot reach
        // Bullet or linger.
        if (!(rb.pendingForce_ == Vec3::Zero()) && Finite(rb.pendingForce_)) {
            b->applyCentralForce(ToBt(rb.pendingForce_));
        }
        if (!(rb.pendingVelocityChange_ == Vec3::Zero()) && Finite(rb.pendingVelocityChange_)) {
            // Setting a velocity bypasses the linear factor, so it is applied by hand; otherwise a
            // push could move the body along a frozen axis.
            b->setLinearVelocity(b->getLinearVelocity() + ToBt(rb.pendingVelocityChange_) * b->getLinearFactor());
        }
        rb.pendingForce_ = Vec3::Zero();
        rb.pendingVelocityChange_ = Vec3::Zero();
        // Worked out anew for each step because the factor depends on the step's length as well as
        // on the drag.
        b->setDamping(DragToDamping(rb.drag, seconds), DragToDamping(rb.angularDrag, seconds));
    }
}

void BulletScene::Step(float seconds) {
    // Zero, negative and NaN lengths all stop here, before anything is synced.
    if (!(seconds > 0.0f)) {
        return;
    }
    Sync();
    ApplyForces(seconds);
    for (auto& body : bodies_) {
        // Recomputed on each step, so a body that has turned kinematic or stopped interpolating
        // does not keep poses from an older step.
        body->stepped = body->inWorld && !body->kinematic && body->rigidbody->interpolate;
        if (body->stepped) {
            const Transform& t = body->rigidbody->transform();
            body->stepFrom = t.position();
            body->turnFrom = t.rotation();
        }
    }
    // With zero sub-steps allowed, Bullet takes one step of exactly this length and neither splits
    // it nor saves up time.
    dynamics_->stepSimulation(seconds, 0, seconds);
    // Must come before the end poses are read and the triggers report, since both need the
    // transforms and zones where the step left them.
    WriteBack();
    for (auto& body : bodies_) {
        if (body->stepped) {
            const Transform& t = body->rigidbody->transform();
            body->stepTo = t.position();
            body->turnTo = t.rotation();
        }
    }
    triggers_.Report(*this, *dynamics_);
}

void BulletScene::WriteBack() {
    for (auto& record : bodies_) {
        BodyRecord& body = *record;
        if (!body.inWorld || body.kinematic) {
            continue;
        }
        const btTransform& pose = body.body->getWorldTransform();
        Transform& t = body.rigidbody->transform();
        // Only what the step changed goes back, so a frozen body keeps the exact rotation game code wrote (Bullet
        // renormalises it every step).
        if (pose.getOrigin() != body.pushed.getOrigin()) {
            t.SetPosition(FromBt(pose.getOrigin()));
        }
        // Angular factors of zero on all three axes mean that the rotation is frozen.
        const bool turns = !(body.body->getAngularFactor() == btVector3(0, 0, 0));
        if (turns && !(pose.getBasis() == body.pushed.getBasis())) {
            t.SetRotation(FromBt(pose.getRotation()));
        }
        body.pushed = pose;
        // Taken after the writes above, so the next Sync does not mistake them for game code's and
        // push the pose back as a teleport.
        body.worldVersion = t.worldVersion();
        // Bullet computes bounds before it moves the bodies within a step, so they would lag one
        // step behind for the queries that follow.
        dynamics_->updateSingleAabb(body.body.get());
        for (ColliderRecord* zone : body.triggers) {
            // Carried zones are separate static objects that Bullet does not move with the body.
            // Storing the version spares the next SyncCollider from placing them again.
            PlaceOwnObject(*zone);
            zone->worldVersion = zone->collider->transform().worldVersion();
        }
    }
}

bool BulletScene::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) {
    // Comes first so that a transform written just before the call is seen, within the limits
    // SyncForQuery sets.
    SyncForQuery();
    return RayQuery::Closest(*this, ray, hit, maxDistance, mask);
}

bool BulletScene::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, LayerMask mask) {
    SyncForQuery();
    return RayQuery::ClosestSphere(*this, *dynamics_, ray, radius, hit, maxDistance, mask);
}

} // namespace bistro
