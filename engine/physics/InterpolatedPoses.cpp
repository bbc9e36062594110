/*
 * Moves transforms to their drawing poses and back, with saved_ as an undo list that Restore
 * replays. The order is Keep, Apply, then Move where needed, then Restore; Apply restores first,
 * so repeated calls do not pile up. Once Apply has put the scene's queries on hold they stay so
 * until Restore, even if no body moved. Restore leaves kept_ alone, so a later Apply uses the same
 * kept poses again.
 */
#include "engine/physics/InterpolatedPoses.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/PhysicsSystem.h"

namespace bistro {

InterpolatedPoses::InterpolatedPoses(World& world) : world_(world) {}

InterpolatedPoses::~InterpolatedPoses() { Restore(); }

void InterpolatedPoses::Keep(Transform& transform) {
    kept_.push_back({&transform, transform.position(), transform.rotation()});
}

void InterpolatedPoses::Apply() {
    Restore();
    PhysicsSystem* physics = world_.FindSystem<PhysicsSystem>();
    const Time& time = world_.time;
    if (!physics || !(time.fixedDeltaTime > 0.0f)) {
        return;
    }
    physics->scene().HoldQueries(true);
    held_ = true;
    // With 0.005 s accumulated and a step of 0.02 s the share is 0.25, a quarter of the way from
    // stepFrom to stepTo. The clamp stops a larger backlog from carrying the body past its last
    // step.
    const float share = std::clamp(static_cast<float>(time.fixedAccumulator / time.fixedDeltaTime), 0.0f, 1.0f);
    for (const auto& record : physics->scene().bodies()) {
        detail::BodyRecord& body = *record;
        const Rigidbody& rb = *body.rigidbody;
        if (!body.stepped || !rb.interpolate || !rb.IsAlive() || !body.inWorld || body.kinematic) {
            continue;
        }
        Transform& t = rb.transform();
        if (!(t.position() == body.stepTo)) {
            continue;
        }
        const bool turns = t.rotation() == body.turnTo && !(body.turnFrom == body.turnTo);
        saved_.push_back({&t, t.localPosition(), t.localRotation(), &body, t.worldVersion()});
        t.SetPosition(Lerp(body.stepFrom, body.stepTo, share));
        if (turns) {
            t.SetRotation(Quat::Slerp(body.turnFrom, body.turnTo, share));
        }
        ++movedBodies_;
    }
    if (saved_.empty()) {
        return;
    }
    // Runs after the body loop because moving a body also shifts its children in the world. A
    // child's local pose does not change when its parent moves, so the value saved here is still
    // the one to return to.
    for (const Kept& k : kept_) {
        saved_.push_back({k.transform, k.transform->localPosition(), k.transform->localRotation(), nullptr, 0});
        k.transform->SetPosition(k.position);
        k.transform->SetRotation(k.rotation);
    }
}

void InterpolatedPoses::Move(Transform& transform, Vec3 position) {
    saved_.push_back({&transform, transform.localPosition(), transform.localRotation(), nullptr, 0});
    transform.SetPosition(position);
}

void InterpolatedPoses::Restore() {
    // Last to first, so a transform saved twice, say by Apply and then by Move, ends at its
    // earliest saved pose.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        Transform& t = *it->transform;
        t.SetLocalPosition(it->localPosition);
        t.SetLocalRotation(it->localRotation);
        // Back where the simulation has it: not a teleport for the next step to take in.
        if (it->body && it->body->worldVersion == it->worldVersion) {
            // Done only if the record already matched the version seen before Apply; otherwise a
            // write still waiting to be taken in would be lost.
            it->body->worldVersion = t.worldVersion();
        }
    }
    saved_.clear();
    movedBodies_ = 0;
    if (held_) {
        held_ = false;
        if (PhysicsSystem* physics = world_.FindSystem<PhysicsSystem>()) {
            physics->scene().HoldQueries(false);
        }
    }
}

} // namespace bistro
