#include "engine/input/InputModule.h"

namespace bistro {

void RegisterInputModule() {}

} // namespace bistro
