#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace bistro {

class Transform;
class World;

namespace detail {
struct BodyRecord;
} // namespace detail

/// The poses a frame is drawn with. Physics moves bodies in fixed steps (50 a second) while frames come at the
/// display's rate, so a body drawn where the last step left it stands still in some frames and jumps in others.
/// For the time of one drawing, Apply puts every interpolated body (Rigidbody::interpolate) between the poses before
/// and after its last step, by the share of a fixed step the clock has run past that step; Restore (or the
/// destructor) puts every transform back exactly, so game logic, physics and headless runs never see these poses.
/// Children (the view camera on the player's body) follow their body. A body moved since its step (a teleport)
/// is drawn where it is; so is a rotation written since the step (the look turns the body every frame).
class InterpolatedPoses {
public:
    /// Nothing moves until Apply.
    explicit InterpolatedPoses(World& world);
    /// Restores whatever Apply moved.
    ~InterpolatedPoses();
    InterpolatedPoses(const InterpolatedPoses&) = delete;
    InterpolatedPoses& operator=(const InterpolatedPoses&) = delete;

    /// Keeps `transform` at its world pose while the bodies above it move (a camera a brain placed in the world);
    /// call before Apply.
    void Keep(Transform& transform);
    /// Moves the interpolated bodies to their drawn poses, then the kept transforms back to theirs. Until Restore,
    /// physics queries see the world as the last step left it.
    void Apply();
    /// Moves `transform` to `position` (world) for the drawing, after Apply; restored with the rest.
    void Move(Transform& transform, Vec3 position);
    /// Puts every transform Apply moved back to its exact pose; the physics world sees no change.
    void Restore();
    /// Bodies the last Apply moved.
    size_t movedBodies() const { return movedBodies_; }

private:
    struct Saved {
        Transform* transform;
        Vec3 localPosition;
        Quat localRotation;
        detail::BodyRecord* body;  ///< the body's record, for a body
        uint64_t worldVersion = 0; ///< the transform's world version before Apply
    };
    struct Kept {
        Transform* transform;
        Vec3 position;
        Quat rotation;
    };

    World& world_;
    std::vector<Kept> kept_;
    std::vector<Saved> saved_;
    size_t movedBodies_ = 0;
    bool held_ = false; ///< the physics queries are held
};

} // namespace bistro
