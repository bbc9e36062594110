/*
 * Hooks a world's platform-event phase so that each run pumps whichever ad service is then
 * installed.
 */
#include "engine/ads/AdSystem.h"

#include "engine/ads/AdService.h"

namespace bistro {

AdSystem::AdSystem(World& world) {
    World* w = &world;
    world.AddPhaseHook(Phase::PlatformEvents, [w] {
        if (AdService* service = AdService::Current()) {
            service->Pump(*w);
        }
    });
}

} // namespace bistro
