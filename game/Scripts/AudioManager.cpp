/*
 * Keeps one audio object alive across scene loads through a shared reference that the first Awake
 * claims and a new run clears, and plays the button sound on request.
 */
#include "game/Scripts/AudioManager.h"

#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/data/Present.h"

namespace bistro {

BISTRO_ON_NEW_RUN([] { AudioManager::ResetForNewRun(); });

void AudioManager::Reflect(Reflector<AudioManager>& r) {
    BISTRO_FIELDS(r, gameplayMusic, buttonSound, pourDrinkSound);
    BISTRO_METHODS(r, PlayButtonSound);
}

void AudioManager::Awake() {
    // Comparing with `this` keeps the holder from destroying itself if it is set up again.
    if (AudioManager* existing = instance_.Get(); existing && existing != this) {
        world().Destroy(gameObject());
        return;
    }
    instance_ = Ref<AudioManager>(this);
    world().DontDestroyOnLoad(gameObject());
}

void AudioManager::PlayButtonSound() {
    if (Present(*this, buttonSound)) {
        buttonSound->Play();
    }
}

} // namespace bistro
