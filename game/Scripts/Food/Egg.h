#pragma once

#include "engine/core/Transform.h"
#include "engine/data/Asset.h"
#include "engine/data/Reflect.h"
#include "engine/render/Material.h"
#include "game/Scripts/Food/Food.h"

namespace bistro {

/// The egg: the stove's knob, the pan and the carton each play their part (TapEgg); this recipe holds the parts
/// they animate.
class Egg : public Food {
public:
    /// The stove's knob.
    Ref<Transform> stoveSwitch;
    /// The burner's own material, red while the stove is on.
    AssetRef<Material> stoveBurner;
    /// The egg that jumps from the carton into the pan.
    Ref<Transform> animatedEgg;
    /// The left half of the shell.
    Ref<Transform> eggLeftSide;
    /// The right half of the shell.
    Ref<Transform> eggRightSide;
    /// The egg's content.
    Ref<Transform> eggIngredient;

    /// Work panel on, step 0 and its text shown.
    void OnEnable() override;
    /// The current step's object off, the counter to 0, work panel off.
    void OnDisable() override;

    static void Reflect(Reflector<Egg>& r);
};

} // namespace bistro
