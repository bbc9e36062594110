/*
 * Turns a button press seen in the per-frame late step into one upward force on the body. The flag
 * forcePending_ links the frame loop with the physics loop: LateUpdate sets it and FixedUpdate
 * clears it, so several frames between two physics steps cannot stack several pushes.
 */
#include "game/PlayerRig/Components/Jump.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/PlayerRig/Components/GroundCheck.h"

namespace bistro {
namespace {
constexpr float kForcePerStrength = 100.0f;
} // namespace

void Jump::Reflect(Reflector<Jump>& r) { BISTRO_FIELDS(r, jumpStrength, groundCheck); }

void Jump::Awake() {
    rigidbody = GetComponent<Rigidbody>();
    if (!rigidbody) {
        Log::Warning("Jump: no Rigidbody on '" + gameObject().name() + "'; the body cannot jump");
    }
}

void Jump::FixedUpdate() { forcePending_ = false; }

void Jump::LateUpdate() {
    if (!Input::GetButtonDown("Jump") || forcePending_) {
        return;
    }
    if (GroundCheck* probe = groundCheck.Get(); probe && !probe->isGrounded) {
        return;
    }
    Rigidbody* body = rigidbody.Get();
    if (!body) {
        return;
    }
    // The default jumpStrength of 2 gives 100 × 2 = 200 upward.
    body->AddForce(Vec3{0.0f, kForcePerStrength * jumpStrength, 0.0f}, ForceMode::Force);
    forcePending_ = true;
    Jumped.Invoke();
}

} // namespace bistro
