#pragma once

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// Swings a door open when the player walks into the trigger zone on the door's object; the door never closes. The
/// open pose is an absolute world rotation, the same for every door: author doors closed at any other yaw.
class DoorTrigger : public Component {
public:
    /// Zone entry: for a collider whose object is tagged "Player", turns this object to the world rotation
    /// (0, 90, 0) over 0.2 s, the shortest way, with the tween layer's default ease. Others are ignored.
    void OnTriggerEnter(Collider& other) override;

    static void Reflect(Reflector<DoorTrigger>& r);
};

} // namespace bistro
