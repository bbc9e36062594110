#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// The persistent sound singleton: the first one set up survives every scene load with its sources; a later copy
/// (the one in a reloaded scene) destroys its own object in its set-up step.
class AudioManager : public Component {
public:
    /// The surviving singleton; absent until the first one is set up.
    static AudioManager* Instance() { return instance_.Get(); }

    /// The gameplay music; its own scene settings decide whether it plays.
    Ref<AudioSource> gameplayMusic;
    /// The sound every menu and prompt button plays.
    Ref<AudioSource> buttonSound;
    /// The pouring sound of the drink station.
    Ref<AudioSource> pourDrinkSound;

    /// Takes the instance and keeps its object across loads, or destroys its own object when another one has it.
    void Awake() override;
    /// Plays the button sound (bindable; the scene leaves it unbound).
    void PlayButtonSound();

    static void Reflect(Reflector<AudioManager>& r);
    /// A new run of the program starts with no singleton.
    static void ResetForNewRun() { instance_ = nullptr; }

private:
    static inline Ref<AudioManager> instance_;
};

} // namespace bistro
