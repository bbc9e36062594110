#include "game/GameTypes.h"

#include "engine/data/Reflect.h"

namespace bistro {

void RegisterGameTypes() {
    // One Types::Register<T>() line per game component, added with the component itself. Scenes name types only
    // through this registry, so a component left out here reads as an unknown type in scene data.
}

} // namespace bistro
