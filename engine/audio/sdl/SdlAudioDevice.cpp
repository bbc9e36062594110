/*
 * Plays the audible voices through SDL_mixer, one channel per voice. Update receives the complete
 * list each time and compares it with what is playing: new voices are started, changed ones
 * restarted, and those no longer listed stopped. Start takes converted samples from a cache keyed
 * by clip and playback rate, and a channel from a free list that grows on demand. Mixer chunks
 * only point into the cached samples, so a channel is halted and its chunk freed before the
 * samples go.
 */
#include "engine/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/sdl/MixerLibrary.h"
#include "engine/audio/sdl/PcmConverter.h"
#include "engine/core/Log.h"

namespace bistro {
namespace {

constexpr int kRequestedRate = 44100;
// About 23 ms of sound per buffer at 44100 Hz.
constexpr int kChunkFrames = 1024;
constexpr int kInitialChannels = 16;

// Playback rates are cached in steps of 1/100; closer rates sound the same.
int PitchKey(float pitch) { return static_cast<int>(std::lround(std::clamp(pitch, 0.0f, 3.0f) * 100.0f)); }

} // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
    const MixerLibrary* mix = MixerLibrary::Shared(MixerLibrary::kSoname, error);
    return mix ? Open(*mix, error) : nullptr;
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(const MixerLibrary& mix, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // A failure here undoes the subsystem start above. The error is read first, before the
    // shutdown can change it.
    if (mix.OpenAudio(kRequestedRate, AUDIO_S16SYS, 2, kChunkFrames) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    // The card may open at another rate or channel count than requested, so conversion uses what
    // is reported here.
    mix.QuerySpec(&frequency, &format, &channels);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(mix, frequency, channels));
}

SdlAudioDevice::SdlAudioDevice(const MixerLibrary& mix, int frequency, int channels)
    : mix_(mix), frequency_(frequency), channels_(channels) {
    channelCount_ = mix_.AllocateChannels(kInitialChannels);
    // Pushed in descending order so that channel 0 is at the back and is handed out first.
    for (int c = channelCount_ - 1; c >= 0; --c) {
        freeChannels_.push_back(c);
    }
}

SdlAudioDevice::~SdlAudioDevice() {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        // SDL was shut down under us (a device held by a static until exit): the card is gone, only memory is left.
        for (auto& [id, playing] : playing_) {
            SDL_free(playing.tail);
        }
        for (auto& [key, converted] : converted_) {
            SDL_free(converted.whole);
        }
        return;
    }
    // Undoes Open in reverse: silence the channels, free the chunks they were reading, close the
    // card, then leave the subsystem.
    mix_.HaltChannel(-1);
    for (auto& [id, playing] : playing_) {
        if (playing.tail) {
            mix_.FreeChunk(playing.tail);
        }
    }
    for (auto& [key, converted] : converted_) {
        if (converted.whole) {
            mix_.FreeChunk(converted.whole);
        }
    }
    mix_.CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Doubles the channels when none is free: growing from 16 to 32 adds 31 down to 16, so 16 is used
// next. Gives -1 when the mixer grants no more.
int SdlAudioDevice::TakeChannel() {
    if (freeChannels_.empty()) {
        const int grown = mix_.AllocateChannels(channelCount_ * 2);
        for (int c = grown - 1; c >= channelCount_; --c) {
            freeChannels_.push_back(c);
        }
        channelCount_ = grown;
        if (freeChannels_.empty()) {
            return -1;
        }
    }
    const int channel = freeChannels_.back();
    freeChannels_.pop_back();
    return channel;
}

SdlAudioDevice::Converted* SdlAudioDevice::Convert(const AudioVoice& voice, int pitchKey) {
    const auto key = std::make_pair(voice.clip.get(), pitchKey);
    auto it = converted_.find(key);
    if (it == converted_.end()) {
        Converted c;
        c.clip = voice.clip;
        c.pcm = PcmConverter::Convert(*voice.clip, frequency_, channels_, pitchKey / 100.0f);
        if (!c.pcm.empty()) {
            // QuickLoadRaw does not copy: the chunk points into `c.pcm`. Moving the vector into
            // the cache keeps its buffer where it is, whereas a copy would leave the chunk
            // pointing at freed memory.
            c.whole = mix_.QuickLoadRaw(reinterpret_cast<Uint8*>(c.pcm.data()),
                                        static_cast<Uint32>(c.pcm.size() * sizeof(int16_t)));
        }
        it = converted_.emplace(key, std::move(c)).first;
    }
    // An entry without a chunk stays cached, so a clip that gave no samples is not converted again
    // on every update.
    return it->second.whole ? &it->second : nullptr;
}

bool SdlAudioDevice::Start(const AudioVoice& voice, Playing& playing) {
    Converted* converted = Convert(voice, playing.pitchKey);
    if (!converted) {
        return false;
    }
    const size_t frames = converted->pcm.size() / channels_;
    const double pitch = playing.pitchKey / 100.0;
    // The samples are already squeezed by the pitch, so the offset is too: position 1.0 s at 44100
    // Hz and pitch 2 is frame 22050. Update has ruled out a pitch key of 0.
    const auto offset = static_cast<size_t>(std::max(0.0, voice.position) * frequency_ / pitch);
    if (offset >= frames && !voice.loop) {
        return false; // already past the end: nothing left to hear
    }
    Mix_Chunk* chunk = converted->whole;
    // -1 repeats without end and 0 plays once. A loop whose offset lies at or past the end also
    // takes this path and begins at the top.
    int loops = voice.loop ? -1 : 0;
    if (offset > 0 && offset < frames) {
        // SDL_mixer cannot seek a chunk: play a chunk that begins inside the samples, then loop the whole.
        playing.tail = mix_.QuickLoadRaw(reinterpret_cast<Uint8*>(converted->pcm.data() + offset * channels_),
                                         static_cast<Uint32>((frames - offset) * channels_ * sizeof(int16_t)));
        chunk = playing.tail;
        // The tail plays once even for a loop; Update notices the silent channel and calls Start
        // again with the voice's position at that time.
        loops = 0;
    }
    // A restarted voice keeps its channel, and playing on it replaces the sound that was there.
    if (playing.channel < 0) {
        playing.channel = TakeChannel();
    }
    if (playing.channel < 0 || mix_.PlayChannelTimed(playing.channel, chunk, loops, -1) < 0) {
        return false;
    }
    return true;
}

// Also cleans up after a Start that failed halfway, so it accepts a voice with no channel or no
// tail. The channel is halted before the tail it may be reading is freed.
void SdlAudioDevice::Stop(Playing& playing) {
    if (playing.channel >= 0) {
        mix_.HaltChannel(playing.channel);
        freeChannels_.push_back(playing.channel);
        playing.channel = -1;
    }
    if (playing.tail) {
        mix_.FreeChunk(playing.tail);
        playing.tail = nullptr;
    }
}

void SdlAudioDevice::Update(const std::vector<AudioVoice>& voices, const Transform* /*listener*/) {
    std::set<uint64_t> audible;
    for (const AudioVoice& voice : voices) {
        // Pitches below 0.005 round to key 0, and negative ones are clamped to it.
        if (!voice.clip || PitchKey(voice.pitch) == 0) {
            continue; // no clip, or a rate at which nothing advances: silence
        }
        audible.insert(voice.id);
        const int pitchKey = PitchKey(voice.pitch);
        auto it = playing_.find(voice.id);
        bool restart = false;
        if (it == playing_.end()) {
            it = playing_.emplace(voice.id, Playing{}).first;
            restart = true;
        } else if (it->second.pitchKey != pitchKey) {
            // A finished voice that does not loop matches none of these cases: it stays silent in
            // `playing_` until the list drops it.
            restart = true; // a new rate needs the clip converted at that rate
        } else if (voice.loop && it->second.channel >= 0 && !mix_.Playing(it->second.channel)) {
            restart = true; // a resumed loop played its tail: go on from the top
        }
        Playing& playing = it->second;
        if (restart) {
            const int channel = playing.channel;
            if (playing.tail) {
                mix_.HaltChannel(channel);
                mix_.FreeChunk(playing.tail);
                playing.tail = nullptr;
            }
            playing.pitchKey = pitchKey;
            // On failure the entry goes away, so the next update treats the voice as new.
            // `playing` refers into that entry, so nothing may use it after the erase.
            if (!Start(voice, playing)) {
                Stop(playing);
                playing_.erase(it);
                audible.erase(voice.id);
                continue;
            }
        }
        const float gain = std::clamp(voice.gain, 0.0f, 1.0f);
        // Set on every update, so a gain change needs no restart. Gain 0.5 becomes 64 of the
        // mixer's 128.
        mix_.Volume(playing.channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    }
    for (auto it = playing_.begin(); it != playing_.end();) {
        if (audible.contains(it->first)) {
            ++it;
        } else {
            Stop(it->second);
            it = playing_.erase(it);
        }
    }
}

// Gives -1 for a voice that is not playing.
int SdlAudioDevice::ChannelOf(uint64_t voiceId) const {
    auto it = playing_.find(voiceId);
    return it == playing_.end() ? -1 : it->second.channel;
}

// Does not return null: if the library or the card cannot be had, it logs the reason and hands
// back the silent device.
std::unique_ptr<AudioDevice> MakeSdlAudioDevice(const char* soname) {
    std::string error;
    if (const MixerLibrary* mix = MixerLibrary::Shared(soname, error)) {
        if (auto device = SdlAudioDevice::Open(*mix, error)) {
            const char* driver = SDL_GetCurrentAudioDriver();
            Log::Debug(std::string("sound: ") + soname + " on the " + (driver ? driver : "unknown") + " driver, " +
                       std::to_string(device->frequency()) + " Hz, " + std::to_string(device->channels()) +
                       " channels");
            return device;
        }
    }
    Log::Warning("No sound device could be opened (" + error + "); the game plays on without sound");
    return std::make_unique<NullAudioDevice>();
}

std::unique_ptr<AudioDevice> MakeSdlAudioDevice() { return MakeSdlAudioDevice(MixerLibrary::kSoname); }

} // namespace bistro
