#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"

namespace bistro {

class Rigidbody;
class Transform;

/// The safety net under the world: a body that has dropped below `lowestHeight` (through a gap in the colliders, or
/// tunnelled through the floor) is put back at the return spot, at rest, with one warning per fall.
class FallRecovery : public Component {
public:
    /// World height below which the body counts as fallen out of the world, in units.
    float lowestHeight = -10.0f;
    /// Where a fallen body is put back; while unset or destroyed, the position the body had at set-up.
    Ref<Transform> returnPoint;

    /// Takes the rigid body of its own object (if any) and remembers the starting position.
    void Awake() override;
    /// Before each physics step: puts a fallen body back and stops it.
    void FixedUpdate() override;

    static void Reflect(Reflector<FallRecovery>& r);

private:
    /// The rigid body on the same object, stopped on a return.
    Ref<Rigidbody> rigidbody;
    /// The world position at set-up.
    Vec3 start_{};
};

} // namespace bistro
