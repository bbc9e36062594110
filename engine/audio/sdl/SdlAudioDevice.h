#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace bistro {

struct MixerLibrary;

/// The sound card, through SDL_mixer. Each audible voice gets a mixer channel of its own, started at the voice's
/// position and kept at the voice's gain (the source's volume times its mixer group chain, so the "Music" and
/// "Sound" parameters are heard at once); a voice missing from an update stops. A clip is converted once per
/// playback rate to the card's format and kept for the run. A looping voice whose channel ran dry (one resumed
/// mid-clip plays its tail first) starts again where the audio system says it is. Gains above 1 are heard at 1;
/// every voice is heard as 2D.
class SdlAudioDevice final : public AudioDevice {
public:
    /// Opens the card (initialising SDL's audio subsystem) through Debian's SDL_mixer, loading it on first use; null
    /// with `error` set when the library or the card cannot be had.
    static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
    /// Opens the card through `mix`, which must outlive the device.
    static std::unique_ptr<SdlAudioDevice> Open(const MixerLibrary& mix, std::string& error);
    /// Stops every channel and closes the card.
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    /// "sdl".
    const char* Name() const override { return "sdl"; }
    /// Starts new voices, sets every voice's volume, stops the voices that are gone.
    void Update(const std::vector<AudioVoice>& voices, const Transform* listener) override;

    /// The mixer channel a voice plays on, or -1 when it is not playing here (diagnostics and tests).
    int ChannelOf(uint64_t voiceId) const;
    /// Frames per second of the opened card.
    int frequency() const { return frequency_; }
    /// Channels of the opened card.
    int channels() const { return channels_; }

private:
    struct Converted {
        std::shared_ptr<const AudioClip> clip; ///< kept alive while its samples are cached
        std::vector<int16_t> pcm;
        Mix_Chunk* whole = nullptr;
    };
    struct Playing {
        int channel = -1;
        int pitchKey = 0;
        Mix_Chunk* tail = nullptr; ///< a chunk that starts inside the clip, owned by this playback
    };

    SdlAudioDevice(const MixerLibrary& mix, int frequency, int channels);
    Converted* Convert(const AudioVoice& voice, int pitchKey);
    bool Start(const AudioVoice& voice, Playing& playing);
    void Stop(Playing& playing);
    int TakeChannel();

    const MixerLibrary& mix_;
    int frequency_;
    int channels_;
    int channelCount_ = 0;
    std::vector<int> freeChannels_;
    std::map<std::pair<const AudioClip*, int>, Converted> converted_;
    std::map<uint64_t, Playing> playing_;
};

/// The application's sound device: SDL_mixer (the library named `soname`) on the sound card, or, when the library
/// cannot be loaded or the card cannot be opened (a machine with no sound card), the null device after one warning
/// that says why, so the game plays on silently.
std::unique_ptr<AudioDevice> MakeSdlAudioDevice(const char* soname);
/// MakeSdlAudioDevice with Debian's SDL_mixer.
std::unique_ptr<AudioDevice> MakeSdlAudioDevice();

} // namespace bistro
