/*
 * Enters the three navigation component types in the type registry, with a function-local static
 * whose initialiser runs on the first call only.
 */
#include "engine/nav/NavModule.h"

#include "engine/data/Reflect.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"

namespace bistro {

void RegisterNavModule() {
    static const bool registered = [] {
        Types::Register<NavMeshSurface>();
        Types::Register<NavMeshObstacle>();
        Types::Register<NavMeshAgent>();
        return true;
    }();
    (void)registered;
}

} // namespace bistro
