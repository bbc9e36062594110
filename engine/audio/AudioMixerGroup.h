#pragma once

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/data/Asset.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// Where a source's sound goes: a group of a mixer asset, named. Scene data writes it as a record:
///     "output": {"mixer": {"asset": "audio/GameAudioMixer.json"}, "group": "Music"}
/// No mixer: the source goes straight to the device at its own volume. An empty group name means the mixer's root
/// (master) group.
struct AudioMixerGroup {
    /// The mixer asset, shared with every other reference to the same file.
    AssetRef<AudioMixer> mixer;
    /// The group's name within the mixer.
    std::string group;

    /// The group's index in the mixer: the named group, the root for an empty name, -1 when the mixer has no such
    /// group or there is no mixer.
    int Index() const;
    /// True when a mixer is set and the name is empty or names one of its groups.
    bool Resolves() const;
    /// The linear gain of the group chain: 1 with no mixer; a name the mixer does not know falls back to its root.
    float Gain() const;

    static void Reflect(Reflector<AudioMixerGroup>& r) { BISTRO_FIELDS(r, mixer, group); }
};

} // namespace bistro
