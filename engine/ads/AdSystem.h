#pragma once

#include "engine/core/World.h"

namespace bistro {

/// Delivers the installed ad service's events in a world: once per frame, in the platform-event step, it pumps
/// AdService::Current() (nothing happens while none is installed). Made by `world.System<AdSystem>()`; the session
/// makes it for every run.
class AdSystem : public WorldSystem {
public:
    explicit AdSystem(World& world);
};

} // namespace bistro
