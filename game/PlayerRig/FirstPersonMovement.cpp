#include "game/PlayerRig/FirstPersonMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"

namespace bistro {

size_t FirstPersonMovement::SpeedOverrides::Count() const {
    size_t n = 0;
    for (const Entry& e : entries_) {
        n += Object::Resolve(e.owner) ? 1 : 0;
    }
    return n;
}

std::optional<float> FirstPersonMovement::SpeedOverrides::Speed() const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (Object::Resolve(it->owner)) {
            return it->speed();
        }
    }
    return std::nullopt;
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
    const Vec3 local{h * targetSpeed, body->velocity().y, v * targetSpeed};
    body->SetVelocity(transform().rotation() * local);
}

} // namespace bistro
