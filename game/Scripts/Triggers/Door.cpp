#include "game/Scripts/Triggers/Door.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"

namespace bistro {
namespace {
const Vec3 kOpenWorldEuler{0.0f, 90.0f, 0.0f};
constexpr float kOpenSeconds = 0.2f;
} // namespace

void DoorTrigger::Reflect(Reflector<DoorTrigger>& /*r*/) {}

void DoorTrigger::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) {
        return;
    }
    // The handle is not kept: entering again just starts another tween toward the same pose.
    Tween::Rotate(this, transform(), kOpenWorldEuler, kOpenSeconds);
}

} // namespace bistro
