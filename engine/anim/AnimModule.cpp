/*
 * Puts the animation types and the clip loader in their registries from a function-local static's
 * initialiser, which C++ runs once even under concurrent first calls.
 */
#include "engine/anim/AnimModule.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/CutscenePlayer.h"
#include "engine/data/Asset.h"
#include "engine/data/Reflect.h"

namespace bistro {

void RegisterAnimModule() {
    static const bool registered = [] {
        Types::Register<Animation>();
        Types::Register<CutscenePlayer>();
        AssetDatabase::RegisterLoader<AnimationClip>(&AnimationClip::Load);
        return true;
    }();
    (void)registered;
}

} // namespace bistro
