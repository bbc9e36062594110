/*
 * Publishes the kitchen component on Awake and drops it for a new run.
 */
#include "game/Scripts/KitchenManager.h"

#include "engine/core/Statics.h"

namespace bistro {

BISTRO_ON_NEW_RUN([] { KitchenManager::ResetForNewRun(); });

void KitchenManager::Awake() { instance_ = Ref<KitchenManager>(this); }

} // namespace bistro
