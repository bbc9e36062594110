#include "engine/tween/TweenModule.h"

namespace bistro {

void RegisterTweenModule() {}

} // namespace bistro
