#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/SceneFixture.h"

namespace bistro::testing {

/// A world on an assets folder of the test's own, with a one-second clip ("audio/second.json") and a mixer like the
/// game's ("audio/Mixer.json": Master -> Music (-6.02 dB), Sound (0 dB)).
class AudioTest : public SceneFixture {
protected:
    AudioTest() {
        RegisterAudioModule();
        folder.Write("audio/second.json", R"({"synth": {"wave": "sine", "frequency": 440, "duration": 1.0}})");
        folder.Write("audio/half.json", R"({"synth": {"wave": "square", "frequency": 220, "duration": 0.5}})");
        folder.Write("audio/Mixer.json", R"({
            "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master", "volume": -6.02},
                       {"name": "Sound", "parent": "Master"}],
            "parameters": [{"name": "Music", "group": "Music"}, {"name": "Sound", "group": "Sound"}]})");
    }
    /// One source on object `name`, with extra fields (JSON members, leading comma included).
    static std::string SourceObject(const std::string& name, const std::string& fields, bool active = true) {
        return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
               R"(, "components": [{"type": "AudioSource", "clip": {"asset": "audio/second.json"})" + fields + "}]}";
    }
    AudioSource& Source(const std::string& path) { return Get<AudioSource>(path); }
    void Frames(int count, double dt) {
        for (int i = 0; i < count; ++i) {
            world.Frame(dt);
        }
    }
    std::vector<AudioVoice> Voices() { return world.System<AudioSystem>().Voices(); }
};

} // namespace bistro::testing
