#include "engine/app/EngineModules.h"

#include "engine/ads/AdsModule.h"
#include "engine/anim/AnimModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/input/InputModule.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/UiModule.h"

namespace bistro {

void RegisterEngineModules() {
    RegisterTweenModule();
    RegisterInputModule();
    RegisterAudioModule();
    RegisterPhysicsModule();
    RegisterNavModule();
    // An agent's object pairs with trigger zones as a rigid body's does; navigation cannot see physics, so the
    // application joins the two.
    SetAgentSetUpHook([](GameObject& object) { object.world().System<PhysicsSystem>().SetMover(object, true); });
    RegisterRenderModule();
    RegisterUiModule();
    RegisterAnimModule();
    RegisterAdsModule();
}

} // namespace bistro
