#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"

namespace bistro {

class GroundCheck;
class Rigidbody;

/// Pushes the body upward when the "Jump" button goes down while the ground probe reports ground.
class Jump : public Component {
public:
    /// Jump force factor: the push is (0, 100 × jumpStrength, 0) for one physics step.
    float jumpStrength = 2.0f;
    /// Raised after each jump, in the late step of the press.
    Event<> Jumped;

    /// Takes the rigid body of its own object; without one no jump happens (one warning).
    void Awake() override;
    /// On a fresh press (held buttons do not repeat) while grounded, or always without a probe: adds the jump force
    /// in continuous-force mode, acting during the next physics step, then raises Jumped. A press while the force
    /// of an earlier one still waits for that step (presses while paused) adds nothing.
    void LateUpdate() override;
    /// The physics step that follows takes the waiting force: from now on a press may jump again.
    void FixedUpdate() override;

    static void Reflect(Reflector<Jump>& r);

private:
    /// The rigid body on the same object.
    Ref<Rigidbody> rigidbody;
    /// The ground probe; while unset or destroyed every press jumps, also in the air.
    Ref<GroundCheck> groundCheck;
    /// A jump's force was added and no physics step has taken it yet.
    bool forcePending_ = false;
};

} // namespace bistro
