/*
 * Keeps a listener registered with the world's audio system while it is enabled, and asks that
 * system whether this listener is the one it hears through.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace bistro {

void AudioListener::Reflect(Reflector<AudioListener>& /*r*/) {}

void AudioListener::OnEnable() { world().System<AudioSystem>().Add(*this); }

void AudioListener::OnDisable() {
    if (AudioSystem* system = world().FindSystem<AudioSystem>()) {
        system->Remove(*this);
    }
}

bool AudioListener::isLive() const {
    const AudioSystem* system = world().FindSystem<AudioSystem>();
    return system && system->Listener() == this;
}

} // namespace bistro
