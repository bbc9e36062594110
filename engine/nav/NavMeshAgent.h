#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace bistro {

class NavSystem;

/// Walks its object over the world's navigation mesh, among the other agents (crowd avoidance keeps them apart).
/// While it is active and enabled it owns its transform's world position and yaw: each navigation step (frame step
/// 6, on game time) moves the position along the path and turns the yaw toward the motion at `angularSpeed`. While
/// it is off it leaves the transform alone, and switching it on again places it on the mesh point nearest to where
/// the transform is then. A transform moved by game code while the agent is on is taken as a warp.
class NavMeshAgent final : public Component {
public:
    /// Top speed, metres per second.
    float speed = 3.5f;
    /// Fastest turn of the yaw toward the motion, degrees per second.
    float angularSpeed = 120.0f;
    /// Largest change of velocity, metres per second squared.
    float acceleration = 8.0f;
    /// The agent stops this far (along the path) from the path's end.
    float stoppingDistance = 0.0f;
    /// Slows down into the stop at `stoppingDistance` and holds there with a velocity of exactly zero; off: walks
    /// on to the path's end and stops there.
    bool autoBraking = true;
    /// Radius the other agents keep clear of, metres.
    float radius = 0.3f;
    /// Height, metres.
    float height = 1.8f;

    /// Searches the path to `target` at once: a point off the mesh is replaced by the nearest mesh point (one
    /// warning), an unreachable one by the nearest reachable point. From the call on, pathPending is false and
    /// remainingDistance is the new path's length. False (one warning) when the agent is not on the mesh.
    bool SetDestination(Vec3 target);
    /// Drops the path: the agent comes to rest where it is.
    void ResetPath();
    /// Moves the agent to the mesh point nearest `position` at once, dropping its path; false when no mesh is near.
    bool Warp(Vec3 position);

    /// Always false: paths are searched synchronously.
    bool pathPending() const { return false; }
    /// Length of the rest of the path from the agent's position to the path's end; infinity while there is no path.
    float remainingDistance() const;
    /// A path exists (from a destination until the path is reset or the agent switched off).
    bool hasPath() const { return hasPath_; }
    /// The end of the path (the reachable mesh point nearest the destination); the agent's position without a path.
    Vec3 destination() const;
    /// Metres per second in world space; exactly zero once stopped at the destination, and while off the mesh.
    Vec3 velocity() const { return velocity_; }
    /// Placed on the mesh and moving with the crowd (active, enabled and near the mesh).
    bool isOnNavMesh() const { return slot_ >= 0; }

    /// Marks the object as one that takes part in trigger pairs (see SetAgentSetUpHook).
    void Awake() override;
    /// Joins the crowd at the mesh point nearest the transform, which moves there.
    void OnEnable() override;
    /// Leaves the crowd, dropping the path.
    void OnDisable() override;
    ~NavMeshAgent() override;

    static void Reflect(Reflector<NavMeshAgent>& r);

private:
    friend class NavSystem;

    /// Before the crowd's update: a transform moved by game code warps the agent; changed fields reach the crowd.
    void BeforeCrowdStep();
    /// After it: arrival, the velocity read back, the transform written.
    void AfterCrowdStep(float seconds);
    /// The remaining distance along the crowd's corridor.
    float PathRemaining() const;
    void Arrive(float remaining);
    /// Writes the agent's mesh position into the transform and remembers the write.
    void WritePosition(Vec3 position);
    void Turn(float seconds);
    /// A warning that names this agent's object.
    void Warn(const std::string& text) const;

    int slot_ = -1;           ///< index in the crowd while placed
    bool registered_ = false; ///< in the system's agent list (enabled)
    bool hasPath_ = false;
    bool arrived_ = false;
    Vec3 pathEnd_{};
    Vec3 velocity_{};
    unsigned holdRef_ = 0;                        ///< the mesh polygon the agent stopped on
    Vec3 written_{};                              ///< the world position after the agent's own last write
    mutable uint64_t remainingStep_ = UINT64_MAX; ///< the navigation step remaining_ was computed at
    mutable float remaining_ = 0.0f;
};

/// Called once for each agent at its set-up with the agent's object. The application points it at the physics
/// module, which then counts the object's colliders in trigger pairs as it does those of a rigid body; navigation
/// itself knows nothing of physics.
using AgentSetUpHook = void (*)(GameObject& object);
void SetAgentSetUpHook(AgentSetUpHook hook);

} // namespace bistro
