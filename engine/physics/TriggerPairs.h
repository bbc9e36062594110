#pragma once

// Inside the physics module only (it sees Bullet through BulletScene.h).

#include <vector>

#include "engine/core/Object.h"

class btCollisionWorld;

namespace bistro {

class BulletScene;
class Collider;

/// The trigger pairs of one simulation: which zone overlapped which collider at the end of the last step, and the
/// entry, stay and exit calls that a new set of overlaps brings. A pair counts when one side is carried by a body
/// or marked as a mover (BulletScene::Carried).
class TriggerPairs {
public:
    /// Drops every pair of `collider`, which left the world: its overlaps end without exit calls.
    void Forget(ObjectId collider);
    /// Finds what overlaps each zone of `scene` now, then sends the exits, entries and stays, in that order.
    void Report(const BulletScene& scene, btCollisionWorld& world);

private:
    struct Pair {
        ObjectId a, b; ///< colliders, ordered
        bool operator==(const Pair&) const = default;
    };
    enum class Step { Enter, Stay, Exit };

    static Pair MakePair(ObjectId x, ObjectId y);
    static bool Before(const Pair& p, const Pair& q);
    static void Deliver(Collider& to, Step step, Collider& other);

    std::vector<Pair> pairs_; ///< sorted by Before
};

} // namespace bistro
