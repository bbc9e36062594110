/*
 * Sets the body's velocity in each physics step from the movement axes and one chosen speed. The
 * latest live entry in speedOverrides wins, then runSpeed while running, then speed. Reading the
 * overrides only skips entries of destroyed owners; adding or removing an entry is what erases
 * them.
 */
#include "game/PlayerRig/FirstPersonMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"

namespace bistro {

size_t FirstPersonMovement::SpeedOverrides::Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.key.Alive(); }));
}

std::optional<float> FirstPersonMovement::SpeedOverrides::Speed() const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        // The owner must be tested before the call, because the stored function calls through a
        // plain pointer to it. If the newest of two entries has a destroyed owner, the older one
        // decides.
        if (it->key.Alive()) {
            return it->speed();
        }
    }
    return std::nullopt;
}

void FirstPersonMovement::SpeedOverrides::DropDeadOwners() {
    std::erase_if(entries_, [](const Entry& e) { return !e.key.Alive(); });
}

void FirstPersonMovement::Reflect(Reflector<FirstPersonMovement>& r) {
    BISTRO_FIELDS(r, speed, canRun, runSpeed, runningKey);
}

void FirstPersonMovement::Awake() {
    rigidbody = GetComponent<Rigidbody>();
    if (!rigidbody) {
        Log::Warning("FirstPersonMovement: no Rigidbody on '" + gameObject().name() + "'; the body cannot move");
    }
}

void FirstPersonMovement::FixedUpdate() {
    // The key is read only when running is allowed at all.
    isRunning_ = canRun && Input::GetKey(runningKey);
    float targetSpeed = isRunning_ ? runSpeed : speed;
    // An override replaces the speed only; isRunning_ still follows the key.
    if (std::optional<float> overridden = speedOverrides.Speed()) {
        targetSpeed = *overridden;
    }
    Rigidbody* body = rigidbody.Get();
    if (!body) {
        return;
    }
    // Not normalised: both axes fully deflected move the body faster than one, as the stick gives them.
    const float h = Input::GetAxis("Horizontal");
    const float v = Input::GetAxis("Vertical");
    // The current vertical velocity passes through the rotation below unchanged as long as the
    // body turns only about y.
    const Vec3 local{h * targetSpeed, body->velocity().y, v * targetSpeed};
    body->SetVelocity(transform().rotation() * local);
}

} // namespace bistro
