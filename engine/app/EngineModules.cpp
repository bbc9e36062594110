#include "engine/app/EngineModules.h"

#include "EngineModuleList.h"

namespace bistro {

void RegisterEngineModules() { RegisterListedModules(); }

} // namespace bistro
