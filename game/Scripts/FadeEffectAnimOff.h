#pragma once

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// Sits on the fade overlay and hides it when the fade clip's end event calls DisableSelf.
class FadeEffectAnimOff : public Component {
public:
    /// Switches its own object off (the clip event at the end of "FadeEffect").
    void DisableSelf();

    static void Reflect(Reflector<FadeEffectAnimOff>& r) { BISTRO_METHODS(r, DisableSelf); }
};

} // namespace bistro
