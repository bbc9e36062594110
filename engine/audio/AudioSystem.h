#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace bistro {

class AudioListener;
class AudioSource;

/// The world's sound: the enabled sources and listeners, and the audio step at Phase::Animation, which advances
/// every source's playback on the real clock (time scale 0 does not stop it), ends clips that ran out and hands
/// the audible voices to the device. One listener is live: the one enabled most recently among those still
/// enabled. With none, the device still plays every voice at its gain (every source of the game is 2D, so the
/// listener only places 3D sound); more than one enabled at an audio step logs one warning per world.
class AudioSystem final : public WorldSystem {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    /// The device that audio systems made from now on use; the null device until the application installs
    /// another (null restores the null device).
    static void SetDefaultDevice(std::shared_ptr<AudioDevice> device);
    static std::shared_ptr<AudioDevice> DefaultDevice();
    /// Replaces this world's device (null: the null device).
    void SetDevice(std::shared_ptr<AudioDevice> device);
    AudioDevice& device() const { return *device_; }

    /// What is audible now: one voice per playing source (muted ones at gain 0) and per sounding one-shot, in
    /// the order the sources were enabled. Gains reflect the mixers as they are now; positions are as of the
    /// latest audio step.
    std::vector<AudioVoice> Voices() const;
    /// The live listener, or null.
    AudioListener* Listener() const;
    /// Listeners enabled now.
    size_t ListenerCount() const;
    /// Sources enabled now.
    size_t SourceCount() const;

    // ---- registration, from the components' enable and disable steps ---------------------------------------

    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    /// Makes `listener` the live one (it is the most recently enabled).
    void Add(AudioListener& listener);
    void Remove(AudioListener& listener);

private:
    void Step();

    World& world_;
    std::shared_ptr<AudioDevice> device_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    int hook_ = 0;
    bool warnedListeners_ = false;
};

} // namespace bistro
