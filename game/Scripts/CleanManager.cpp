#include "game/Scripts/CleanManager.h"

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/TextForm.h"

namespace bistro {

BISTRO_ON_NEW_RUN([] { CleanManager::ResetForNewRun(); });

void CleanManager::Awake() {
    instance_ = Ref<CleanManager>(this);
    Log::Info("Initial IsDirtyUtensilsPicked = " + ToText(isDirtyUtensilsPicked));
}

void CleanManager::OnTheDishesToWash() {}

} // namespace bistro
