#include "engine/app/EngineModules.h"

#include "EngineModuleList.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PhysicsSystem.h"

namespace bistro {

void RegisterEngineModules() {
    RegisterListedModules();
    // An agent's object pairs with trigger zones as a rigid body's does; navigation cannot see physics, so the
    // application joins the two.
    SetAgentSetUpHook([](GameObject& object) { object.world().System<PhysicsSystem>().SetMover(object, true); });
}

} // namespace bistro
