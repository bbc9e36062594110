#pragma once

#include <SDL_mixer.h>

#include <memory>
#include <string>

namespace bistro {

/// The few SDL_mixer functions the sound device calls, looked up in the library when a device first opens. The
/// program does not link SDL_mixer, so a run without sound (headless) never maps it nor the many libraries it pulls
/// in (decoders, synthesisers, sound servers).
struct MixerLibrary {
    /// Debian's name for the library.
    static constexpr const char* kSoname = "libSDL2_mixer-2.0.so.0";

    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;               ///< opens the card
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;             ///< closes it
    decltype(&::Mix_QuerySpec) QuerySpec = nullptr;               ///< the opened card's format
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr; ///< sets the number of channels
    decltype(&::Mix_QuickLoad_RAW) QuickLoadRaw = nullptr;        ///< a chunk over samples in the card's format
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;               ///< frees a chunk
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr; ///< plays a chunk on a channel
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;           ///< stops a channel (-1: all)
    decltype(&::Mix_Playing) Playing = nullptr;                   ///< whether a channel plays
    decltype(&::Mix_Volume) Volume = nullptr;                     ///< sets a channel's volume

    /// Loads the library named `soname` and finds every function; null with `error` naming the library (and what
    /// failed) when either cannot be had. The library stays loaded for the rest of the run.
    static std::unique_ptr<MixerLibrary> Load(const char* soname, std::string& error);
    /// The program's one table of the library named `soname`, loaded on the first call for that name (later calls
    /// repeat its answer); null with `error` set as for Load.
    static const MixerLibrary* Shared(const char* soname, std::string& error);
};

} // namespace bistro
