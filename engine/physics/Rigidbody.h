#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace bistro {

namespace detail {
struct BodyRecord;
} // namespace detail

/// How AddForce reads its vector.
enum class ForceMode {
    Force,          ///< newtons, acting over the next physics step (the mass divides it)
    Acceleration,   ///< metres per second squared over the next physics step, whatever the mass
    Impulse,        ///< newton-seconds, added to the velocity at the next physics step (the mass divides it)
    VelocityChange, ///< metres per second, added to the velocity at the next physics step, whatever the mass
};
BISTRO_ENUM(ForceMode, Force, Acceleration, Impulse, VelocityChange)

/// Axes a body may not move along or turn about, as bit flags.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
/// The flag names scene data writes ("constraints": ["FreezeRotation"]).
inline const EnumInfo& ReflectEnum(RigidbodyConstraints*) {
    static const EnumInfo info{"RigidbodyConstraints",
                               {{"None", 0},
                                {"FreezePositionX", 2},
                                {"FreezePositionY", 4},
                                {"FreezePositionZ", 8},
                                {"FreezeRotationX", 16},
                                {"FreezeRotationY", 32},
                                {"FreezeRotationZ", 64},
                                {"FreezePosition", 14},
                                {"FreezeRotation", 112},
                                {"FreezeAll", 126}}};
    return info;
}
/// The flags of both.
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
/// The flags common to both.
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
/// True when every flag of `flags` is set in `value`.
constexpr bool HasFlags(RigidbodyConstraints value, RigidbodyConstraints flags) { return (value & flags) == flags; }

/// How a moving body is kept from passing through thin colliders between two steps.
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };
BISTRO_ENUM(CollisionDetectionMode, Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative)

/// Puts its object under the physics simulation. The colliders of the object and of its descendants (down to the
/// next body) form the body's solid; it pivots about the object's origin. A dynamic body falls, collides and is
/// pushed; its pose is written back to the transform after every physics step. A kinematic body is moved only by
/// its transform (parenting it to a hand moves it) and pushes dynamic bodies without being pushed.
/// A transform write on any body (a teleport, a turn) is taken in before the next step and keeps the velocity.
/// Fields may change at any time; the simulation reads them before its next step.
/// Scene data writes the constraints as a list of flag names: "constraints": ["FreezeRotation"].
class Rigidbody final : public Component {
public:
    /// Kilograms; values below 1e-7 read as 1e-7.
    float mass = 1.0f;
    /// Linear drag per second: each step scales the velocity by (1 - drag * step), not below 0.
    float drag = 0.0f;
    /// Angular drag per second, as drag is for the velocity.
    float angularDrag = 0.05f;
    /// The project's gravity acts on the body.
    bool useGravity = true;
    /// Moved by its transform only; forces and gravity do not act on it.
    bool isKinematic = false;
    /// Drawn between its last two physics poses (InterpolatedPoses, windowed); game logic sees the simulated pose.
    bool interpolate = false;
    /// Continuous modes sweep a fast body between steps so it cannot tunnel through thin colliders.
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

    /// Metres per second in world space (zero for a kinematic body).
    Vec3 velocity() const;
    /// Sets the velocity at once (a kinematic body ignores it).
    void SetVelocity(Vec3 value);
    /// Adds a push for the next physics step; `Force` is the continuous mode (a force of 200 on a mass of 1 for one
    /// 0.02 s step adds 4 m/s). Frozen position axes ignore their part; a kinematic body ignores every push.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// Switches between kinematic and dynamic; turning kinematic stops the body (velocity zero).
    void SetKinematic(bool kinematic);
    /// The frozen axes.
    RigidbodyConstraints constraints() const;
    /// Replaces the frozen axes.
    void SetConstraints(RigidbodyConstraints value);
    /// Every rotation axis is frozen (the body only turns when its transform is turned).
    bool freezeRotation() const { return HasFlags(constraints(), RigidbodyConstraints::FreezeRotation); }
    /// Freezes or frees every rotation axis.
    void SetFreezeRotation(bool frozen);
    /// The body's world position (its object's).
    Vec3 position() const;

    /// Joins the world's physics system.
    void OnEnable() override;
    /// Leaves the physics system; its colliders become static until a body carries them again.
    void OnDisable() override;

    static void Reflect(Reflector<Rigidbody>& r);

private:
    friend class BulletScene;

    std::vector<RigidbodyConstraints> constraints_;
    Vec3 velocity_{};                      ///< the velocity while no simulated body exists
    Vec3 pendingForce_{};                  ///< newtons for the next step
    Vec3 pendingVelocityChange_{};         ///< metres per second for the next step
    detail::BodyRecord* record_ = nullptr; ///< the physics system's state for this body while it is enabled
};

} // namespace bistro
