/*
 * Maps the mixer library at run time and fills a table of function pointers from it. Load does the
 * work once per call, while Shared keeps the outcome by library name under a lock, so devices
 * opened through it use one table.
 */
#include "engine/audio/sdl/MixerLibrary.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace bistro {
namespace {

// Adds a missing name to the list instead of stopping, so one error message can report every
// absent function.
template <class F> bool Find(void* handle, const char* name, F& function, std::string& missing) {
    function = reinterpret_cast<F>(dlsym(handle, name));
    if (!function) {
        missing += missing.empty() ? name : std::string(", ") + name;
    }
    return function != nullptr;
}

} // namespace

std::unique_ptr<MixerLibrary> MixerLibrary::Load(const char* soname, std::string& error) {
    // RTLD_NOW makes unresolved symbols fail here and not in the middle of a later call;
    // RTLD_LOCAL keeps the library's names out of other lookups.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = std::string("cannot load ") + soname + (why ? std::string(": ") + why : std::string());
        return nullptr;
    }
    auto mix = std::make_unique<MixerLibrary>();
    std::string missing;
    Find(handle, "Mix_OpenAudio", mix->OpenAudio, missing);
    Find(handle, "Mix_CloseAudio", mix->CloseAudio, missing);
    Find(handle, "Mix_QuerySpec", mix->QuerySpec, missing);
    Find(handle, "Mix_AllocateChannels", mix->AllocateChannels, missing);
    Find(handle, "Mix_QuickLoad_RAW", mix->QuickLoadRaw, missing);
    Find(handle, "Mix_FreeChunk", mix->FreeChunk, missing);
    Find(handle, "Mix_PlayChannelTimed", mix->PlayChannelTimed, missing);
    Find(handle, "Mix_HaltChannel", mix->HaltChannel, missing);
    Find(handle, "Mix_Playing", mix->Playing, missing);
    Find(handle, "Mix_Volume", mix->Volume, missing);
    if (!missing.empty()) {
        error = std::string(soname) + " lacks " + missing;
        dlclose(handle);
        return nullptr;
    }
    // Never closed: chunks and the card may outlive any one owner of the table.
    return mix;
}

const MixerLibrary* MixerLibrary::Shared(const char* soname, std::string& error) {
    struct Loaded {
        const MixerLibrary* mix;
        std::string error;
    };
    static std::mutex mutex;
    // Left for the process to free: a device kept by a static until exit still calls through its table.
    static auto* loaded = new std::map<std::string, Loaded>;
    // Held during the load too, so two threads asking first for the same name do not both load it.
    const std::lock_guard<std::mutex> lock(mutex);
    auto it = loaded->find(soname);
    if (it == loaded->end()) {
        std::string loadError;
        // Released from its owner on purpose: the table must stay valid until the process ends.
        const MixerLibrary* mix = Load(soname, loadError).release();
        // A failure is stored as well, so later calls repeat its error without trying again.
        it = loaded->emplace(soname, Loaded{mix, loadError}).first;
    }
    if (!it->second.mix) {
        error = it->second.error;
    }
    return it->second.mix;
}

} // namespace bistro
