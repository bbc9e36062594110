/*
 * Runs the register functions of eight engine modules in turn, from Tween to Ads; GameSession's
 * constructor calls this before it opens its asset database, and a new module needs its own call
 * here.
 */
#include "engine/app/EngineModules.h"

#include "engine/ads/AdsModule.h"
#include "engine/anim/AnimModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/RenderModule.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/UiModule.h"

namespace bistro {

void RegisterEngineModules() {
    RegisterTweenModule();
    RegisterInputModule();
    RegisterAudioModule();
    RegisterPhysicsModule();
    RegisterRenderModule();
    RegisterUiModule();
    RegisterAnimModule();
    RegisterAdsModule();
}

} // namespace bistro
