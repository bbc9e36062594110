/*
 * Ties a component's transform to an agent in Detour's crowd, which it reaches through NavSystem
 * by a slot number. Each step has two halves round the crowd's update: BeforeCrowdStep passes on
 * what game code changed, and AfterCrowdStep detects arrival and copies position, velocity and yaw
 * out. written_ links the halves: it tells the agent's own move from an outside one, and it is the
 * spot where a stopped agent is pinned.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Validation.h"
#include "engine/nav/NavQuery.h"
#include "engine/nav/NavSystem.h"

namespace bistro {

namespace {
AgentSetUpHook setUpHook = nullptr;
/// The crowd's own braking only approaches the path's end; within this distance the agent is put there.
constexpr float kArrival = 0.02f;
/// Slower than this (metres per second) the yaw is left alone: the direction of a creep is noise.
constexpr float kTurnSpeed = 0.05f;
/// A transform further than this from the agent's own last write was moved by game code.
constexpr float kWarpDistance = 1e-3f;

Vec3 ToVec(const float* v) { return {v[0], v[1], v[2]}; }
} // namespace

// One hook serves all agents, and it is read in Awake, so an agent that woke before this call is
// not passed to it.
void SetAgentSetUpHook(AgentSetUpHook hook) { setUpHook = hook; }

void NavMeshAgent::Awake() {
    if (setUpHook) {
        setUpHook(gameObject());
    }
}

void NavMeshAgent::OnEnable() {
    NavSystem& nav = world().System<NavSystem>();
    hasPath_ = false;
    arrived_ = false;
    nav.Register(*this);
    if (!nav.Place(*this)) {
        Warn("no navigation mesh near " + PointText(transform().position()) + "; the agent stays where it is");
    }
}

void NavMeshAgent::OnDisable() {
    if (NavSystem* nav = world().FindSystem<NavSystem>()) {
        nav->Unregister(*this);
    }
    hasPath_ = false;
    arrived_ = false;
    velocity_ = Vec3::Zero();
}

NavMeshAgent::~NavMeshAgent() {
    // A world's tear-down frees its objects without their disable steps.
    if (registered_) {
        if (NavSystem* nav = world().FindSystem<NavSystem>()) {
            nav->Unregister(*this);
        }
    }
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    if (!isActiveAndEnabled() || slot_ < 0) {
        Warn("SetDestination needs an active agent on the navigation mesh");
        return false;
    }
    if (world().System<NavSystem>().PlanPath(*this, target)) {
        return true;
    }
    // The old path must not stand in for the new one (its remaining distance would be a lie).
    ResetPath();
    return false;
}

void NavMeshAgent::ResetPath() {
    NavSystem* nav = world().FindSystem<NavSystem>();
    if (slot_ >= 0 && nav && nav->crowd()) {
        nav->crowd()->resetMoveTarget(slot_);
    }
    hasPath_ = false;
    arrived_ = false;
    velocity_ = Vec3::Zero();
}

bool NavMeshAgent::Warp(Vec3 position) {
    if (!registered_) {
        return false;
    }
    NavSystem& nav = world().System<NavSystem>();
    nav.Unplace(*this);
    hasPath_ = false;
    arrived_ = false;
    transform().SetPosition(position);
    // Read back from the transform, so that the next BeforeCrowdStep does not take this move for
    // one by game code.
    written_ = transform().position();
    return nav.Place(*this);
}

float NavMeshAgent::remainingDistance() const {
    const NavSystem* nav = world().FindSystem<NavSystem>();
    if (!hasPath_ || slot_ < 0 || !nav || !nav->crowd()) {
        return std::numeric_limits<float>::infinity();
    }
    // Cached per navigation step: many reads between two steps measure the path once.
    if (remainingStep_ != nav->steps_) {
        // After arrival the corridor is cut to the agent's own spot and would measure 0. With
        // stoppingDistance 2 the agent rests about 2 m short, so the straight distance to pathEnd_
        // is given instead.
        remaining_ = arrived_ ? Distance(ToVec(nav->crowd()->getAgent(slot_)->npos), pathEnd_) : PathRemaining();
        remainingStep_ = nav->steps_;
    }
    return remaining_;
}

Vec3 NavMeshAgent::destination() const { return hasPath_ ? pathEnd_ : transform().position(); }

float NavMeshAgent::PathRemaining() const {
    const NavSystem& nav = *world().FindSystem<NavSystem>();
    const dtCrowdAgent* ag = nav.crowd()->getAgent(slot_);
    const dtPathCorridor& corridor = ag->corridor;
    return StraightPathLength(*nav.query(), ToVec(ag->npos), ToVec(corridor.getTarget()), corridor.getPath(),
                              corridor.getPathCount());
}

void NavMeshAgent::BeforeCrowdStep() {
    if (slot_ < 0) {
        return;
    }
    NavSystem& nav = world().System<NavSystem>();
    if (Distance(transform().position(), written_) > kWarpDistance) {
        // Read before the lines below clear them: a walking agent plans anew to the same end from
        // where it was put, while one that had arrived is left without a path.
        const bool walking = hasPath_ && !arrived_;
        const Vec3 end = pathEnd_;
        nav.Unplace(*this);
        hasPath_ = false;
        arrived_ = false;
        if (nav.Place(*this) && walking) {
            nav.PlanPath(*this, end);
        }
        return;
    }
    const dtCrowdAgentParams wanted = CrowdParams(radius, height, speed, acceleration);
    const dtCrowdAgentParams& now = nav.crowd()->getAgent(slot_)->params;
    if (wanted.radius != now.radius || wanted.height != now.height || wanted.maxSpeed != now.maxSpeed ||
        wanted.maxAcceleration != now.maxAcceleration) {
        nav.crowd()->updateAgentParameters(slot_, &wanted);
    }
}

void NavMeshAgent::AfterCrowdStep(float seconds) {
    if (slot_ < 0) {
        return;
    }
    NavSystem& nav = world().System<NavSystem>();
    if (hasPath_ && !arrived_) {
        const float remaining = remainingDistance();
        // Stopping distances of 0 and 0.5 give limits of 0.02 and 0.5 with braking; without it the
        // limit is 0.02 for both.
        if (remaining <= (autoBraking ? std::max(stoppingDistance, kArrival) : kArrival)) {
            Arrive(remaining);
        }
    }
    dtCrowdAgent* ag = nav.crowd()->getEditableAgent(slot_);
    if (arrived_) {
        // A stopped agent stands its ground: the others' collisions push only them, so they walk round it.
        dtVcopy(ag->npos, &written_.x);
        // holdRef_ must be the polygon under written_; Arrive stores the two together.
        ag->corridor.reset(holdRef_, ag->npos);
        dtVset(ag->vel, 0, 0, 0);
    }
    velocity_ = arrived_ ? Vec3::Zero() : ToVec(ag->vel);
    WritePosition(ToVec(ag->npos));
    Turn(seconds);
}

void NavMeshAgent::Arrive(float remaining) {
    NavSystem& nav = world().System<NavSystem>();
    dtCrowdAgent* ag = nav.crowd()->getEditableAgent(slot_);
    // With stoppingDistance 0 and 0.015 m left the agent is put on pathEnd_; with 0.5 and 0.48 m
    // left it stays where it is.
    if (remaining > stoppingDistance) {
        // The last centimetres of a creep that would never quite end.
        const dtPolyRef last = ag->corridor.getLastPoly();
        dtVcopy(ag->npos, &pathEnd_.x);
        // The end lies on the corridor's last polygon, which is read beforehand because the reset
        // replaces the whole path.
        ag->corridor.reset(last, ag->npos);
    }
    holdRef_ = ag->corridor.getFirstPoly();
    nav.crowd()->resetMoveTarget(slot_);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    // AfterCrowdStep copies written_ back into npos right after this, so without the update a move
    // onto pathEnd_ would be undone.
    written_ = ToVec(ag->npos);
    arrived_ = true;
    // Drops the cached distance, which was measured along the corridor before the stop.
    remainingStep_ = UINT64_MAX;
}

void NavMeshAgent::WritePosition(Vec3 position) {
    if (!(transform().position() == position)) {
        transform().SetPosition(position);
    }
    written_ = transform().position();
}

void NavMeshAgent::Turn(float seconds) {
    // The negated test also stops a NaN angularSpeed, and a negative one, which would put the
    // clamp's lower bound above its upper one.
    if (std::hypot(velocity_.x, velocity_.z) < kTurnSpeed || !(angularSpeed > 0.0f)) {
        return;
    }
    const float target = std::atan2(velocity_.x, velocity_.z) * Mathf::Rad2Deg;
    const float current = transform().eulerAngles().y;
    const float most = angularSpeed * seconds;
    // At 120 degrees per second and a step of 0.02 s the turn is held to 2.4 degrees either way.
    const float turn = std::clamp(Mathf::DeltaAngle(current, target), -most, most);
    if (std::abs(turn) > 1e-4f) {
        // Pitch and roll are set to 0, so the object stands upright however the path slopes.
        transform().SetRotation(Quat::Euler({0.0f, current + turn, 0.0f}));
    }
}

void NavMeshAgent::Warn(const std::string& text) const {
    Log::Warning("NavMeshAgent on '" + gameObject().name() + "': " + text);
}

void NavMeshAgent::Reflect(Reflector<NavMeshAgent>& r) {
    r.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height);
    r.Check([](const NavMeshAgent& a, ValidationReport& report) {
        // The comparisons are negated so that NaN fails them; the sum cannot be finite if one of
        // the four is infinite.
        if (!(a.speed >= 0.0f && a.angularSpeed >= 0.0f && a.acceleration >= 0.0f && a.stoppingDistance >= 0.0f) ||
            !std::isfinite(a.speed + a.angularSpeed + a.acceleration + a.stoppingDistance)) {
            report.Error("speed, angularSpeed, acceleration and stoppingDistance must be finite and not negative");
        }
        if (!(a.radius > 0.0f && a.height > 0.0f) || !std::isfinite(a.radius + a.height)) {
            report.Error("radius and height must be finite and above 0");
        }
    });
}

} // namespace bistro
