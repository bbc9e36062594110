/*
 * Checks the object's height in each physics step and, once it is below the limit, moves it back
 * and clears its velocity. Awake supplies the fallback position and the body.
 */
#include "game/PlayerRig/Components/FallRecovery.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextForm.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace bistro {

void FallRecovery::Reflect(Reflector<FallRecovery>& r) { BISTRO_FIELDS(r, lowestHeight, returnPoint); }

void FallRecovery::Awake() {
    rigidbody = GetComponent<Rigidbody>();
    start_ = transform().position();
}

void FallRecovery::FixedUpdate() {
    const Vec3 position = transform().position();
    // A height exactly at the limit still counts as inside the world.
    if (position.y >= lowestHeight) {
        return;
    }
    const Transform* spot = returnPoint.Get();
    const Vec3 back = spot ? spot->position() : start_;
    Log::Warning("FallRecovery: '" + gameObject().name() + "' fell below the world; put back at (" + ToText(back.x) +
                 ", " + ToText(back.y) + ", " + ToText(back.z) + ")");
    transform().SetPosition(back);
    if (Rigidbody* body = rigidbody.Get()) {
        // Without this the body would arrive still carrying its falling speed.
        body->SetVelocity(Vec3::Zero());
    }
}

} // namespace bistro
