#pragma once

#include "engine/data/Reflect.h"
#include "game/Scripts/Food/Food.h"

namespace bistro {

/// A pastry from the display case: one tap of its tool finishes it.
class Bakery : public Food {
public:
    /// Work panel on, step 0 and its text shown.
    void OnEnable() override;
    /// The current step's object off, the counter to 0, work panel off.
    void OnDisable() override;

    static void Reflect(Reflector<Bakery>& r);
};

} // namespace bistro
