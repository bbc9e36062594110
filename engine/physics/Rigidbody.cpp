/*
 * Holds what gameplay asks of a body between physics steps and hands it to the Bullet body where
 * one exists. Velocity writes go to both the component and the live body, while pushes are only
 * summed here, in two accumulators, for the next step. Two kinematic flags are in play: the
 * component's gates the calls here, and the record's decides whether the live body counts as
 * dynamic.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Validation.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/PhysicsSystem.h"

namespace bistro {
namespace {
// The body Bullet simulates for this component, when one exists and is dynamic.
btRigidBody* DynamicBody(detail::BodyRecord* record) {
    return record && record->body && !record->kinematic ? record->body.get() : nullptr;
}
} // namespace

Vec3 Rigidbody::velocity() const {
    if (isKinematic) {
        return Vec3::Zero();
    }
    if (btRigidBody* body = DynamicBody(record_)) {
        return FromBt(body->getLinearVelocity());
    }
    return velocity_;
}

void Rigidbody::SetVelocity(Vec3 value) {
    if (isKinematic) {
        return;
    }
    velocity_ = value;
    if (btRigidBody* body = DynamicBody(record_)) {
        body->setLinearVelocity(ToBt(value));
        // Bullet does not wake a sleeping body when its velocity is set, so it is activated
        // explicitly.
        body->activate(true);
    }
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic) {
        return;
    }
    // Kept above zero, so the Impulse division is defined. With mass 2, an Acceleration of 3 adds
    // a force of 6 and an Impulse of 10 adds 5 m/s.
    const float m = detail::SafeMass(mass);
    switch (mode) {
    case ForceMode::Force:
        pendingForce_ += force;
        break;
    case ForceMode::Acceleration:
        pendingForce_ += force * m;
        break;
    case ForceMode::Impulse:
        pendingVelocityChange_ += force / m;
        break;
    case ForceMode::VelocityChange:
        pendingVelocityChange_ += force;
        break;
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Motion is cleared only on the change to kinematic. Pending pushes go too, so none is left
    // over for when the body turns dynamic again.
    if (kinematic && !isKinematic) {
        velocity_ = Vec3::Zero();
        pendingForce_ = Vec3::Zero();
        pendingVelocityChange_ = Vec3::Zero();
        if (btRigidBody* body = DynamicBody(record_)) {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    isKinematic = kinematic;
}

RigidbodyConstraints Rigidbody::constraints() const {
    RigidbodyConstraints all = RigidbodyConstraints::None;
    for (RigidbodyConstraints c : constraints_) {
        all = all | c;
    }
    return all;
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    constraints_.clear();
    // Stores one entry per single flag: FreezeRotation (112) becomes 16, 32 and 64. The loop ends
    // once the bit reaches 128, past FreezeAll (126).
    for (uint32_t bit = 1; bit <= static_cast<uint32_t>(RigidbodyConstraints::FreezeAll); bit <<= 1) {
        if (static_cast<uint32_t>(value) & bit) {
            constraints_.push_back(static_cast<RigidbodyConstraints>(bit));
        }
    }
}

void Rigidbody::SetFreezeRotation(bool frozen) {
    const uint32_t rotation = static_cast<uint32_t>(RigidbodyConstraints::FreezeRotation);
    const uint32_t now = static_cast<uint32_t>(constraints());
    // With only X position frozen (2), freezing gives 2 | 112 = 114 and freeing gives 114 & ~112 =
    // 2, so position flags survive.
    SetConstraints(static_cast<RigidbodyConstraints>(frozen ? now | rotation : now & ~rotation));
}

Vec3 Rigidbody::position() const { return transform().position(); }

void Rigidbody::OnEnable() { world().System<PhysicsSystem>().Add(*this); }

void Rigidbody::OnDisable() {
    if (PhysicsSystem* physics = world().FindSystem<PhysicsSystem>()) {
        physics->Remove(*this);
    }
}

void Rigidbody::Reflect(Reflector<Rigidbody>& r) {
    BISTRO_FIELDS(r, mass, drag, angularDrag, useGravity, isKinematic, interpolate, collisionDetectionMode);
    r.Field("constraints", &Rigidbody::constraints_);
    r.Check([](const Rigidbody& b, ValidationReport& report) {
        // The comparisons are negated so that NaN is reported as well.
        if (!(b.mass > 0.0f) || !std::isfinite(b.mass)) {
            report.Error("mass must be a positive number");
        }
        if (!(b.drag >= 0.0f) || !(b.angularDrag >= 0.0f)) {
            report.Error("drag and angularDrag must not be negative");
        }
    });
}

} // namespace bistro
