/*
 * Runs the SDL audio device against SDL's dummy and disk drivers, so no real sound card is needed.
 * The fixture picks the driver through the environment, which has to be set before the device
 * opens, and the tests then step the world or call Update directly. They check the outcome through
 * SDL_mixer's own functions, by channel number, which works because the device and the test share
 * one mixer state. The remaining tests cover the fallback to the null device, the loading of the
 * mixer library and the conversion of clips to 16-bit samples.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/sdl/MixerLibrary.h"
#include "engine/audio/sdl/PcmConverter.h"
#include "engine/audio/sdl/SdlAudioDevice.h"
#include "tests/engine/audio/AudioFixture.h"

namespace bistro::testing {
namespace {

/// A world whose sound goes to SDL_mixer on SDL's silent dummy card.
class SdlAudioTest : public AudioTest {
protected:
    SdlAudioTest() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    // The environment belongs to the whole process, so a driver left set would reach the tests
    // that run afterwards.
    ~SdlAudioTest() override { unsetenv("SDL_AUDIODRIVER"); }

    // GoogleTest's ASSERT macros need a function returning void, so a failure here is recorded and
    // a null pointer returned. Callers must assert the result before using it.
    std::shared_ptr<SdlAudioDevice> OpenDevice() {
        std::string error;
        std::shared_ptr<SdlAudioDevice> device = SdlAudioDevice::Open(error);
        EXPECT_TRUE(device) << error;
        return device;
    }
    // Returns a copy of the voice as it stands now; call it again after a frame to see a new
    // position. A missing voice is recorded as a failure and gives nullopt, which callers have to
    // check.
    std::optional<AudioVoice> VoiceOf(const std::string& path) {
        for (const AudioVoice& v : Voices()) {
            if (v.source.Get() == &Source(path)) {
                return v;
            }
        }
        ADD_FAILURE() << "no voice for " << path;
        return std::nullopt;
    }
    // A volume of -1 makes Mix_Volume report the current level without changing it.
    int Volume(int channel) { return Mix_Volume(channel, -1); }
};

TEST_F(SdlAudioTest, VoicesPlayOnTheirOwnChannelsAtTheirMixerGroupsVolume) {
    std::shared_ptr<SdlAudioDevice> device = OpenDevice();
    ASSERT_TRUE(device);
    world.System<AudioSystem>().SetDevice(device);
    // The clip lasts one second; looping keeps the music from ending by itself, so its later
    // silence can be put down to Stop().
    const std::string music = R"(, "loop": true, "output": {"mixer": {"asset": "audio/Mixer.json"}, "group": "Music"})";
    const std::string sound = R"(, "output": {"mixer": {"asset": "audio/Mixer.json"}, "group": "Sound"})";
    Load(R"({"objects": [)" + SourceObject("Music", music) + "," + SourceObject("Sound", sound) + "]}");
    Frames(1, 1.0 / 60.0);

    const std::optional<AudioVoice> m = VoiceOf("Music");
    const std::optional<AudioVoice> s = VoiceOf("Sound");
    ASSERT_TRUE(m && s);
    const int musicChannel = device->ChannelOf(m->id);
    const int soundChannel = device->ChannelOf(s->id);
    ASSERT_GE(musicChannel, 0);
    ASSERT_GE(soundChannel, 0);
    EXPECT_NE(musicChannel, soundChannel);
    EXPECT_TRUE(Mix_Playing(musicChannel));
    EXPECT_TRUE(Mix_Playing(soundChannel));
    // 10^(-6.02 / 20) is about 0.5, and 0.5 * 128 = 64.
    EXPECT_EQ(Volume(musicChannel), 64); // the Music group sits at -6.02 dB: half the amplitude
    EXPECT_EQ(Volume(soundChannel), MIX_MAX_VOLUME);

    // The settings slider writes the exposed parameter: the playing channel follows at the next audio step.
    AudioMixer& mixer = *Source("Music").output.mixer;
    ASSERT_TRUE(mixer.SetFloat("Music", AudioMixer::MinDecibels));
    ASSERT_TRUE(mixer.SetFloat("Sound", -20.0f));
    // SetFloat changes the mixer alone; the channel volumes are brought up to date during the
    // frame.
    Frames(1, 1.0 / 60.0);
    EXPECT_EQ(Volume(musicChannel), 0);
    // -20 dB is a tenth of the amplitude: 128 * 0.1 = 12.8, rounded to 13.
    EXPECT_EQ(Volume(soundChannel), 13);
    EXPECT_TRUE(Mix_Playing(musicChannel)) << "a silenced voice keeps its place";

    Source("Music").Stop();
    Frames(1, 1.0 / 60.0);
    EXPECT_FALSE(Mix_Playing(musicChannel));
    // The id comes from the copy taken earlier, as the stopped voice can no longer be looked up by
    // its source. -1 means that no channel is held.
    EXPECT_EQ(device->ChannelOf(m->id), -1);
    EXPECT_GE(device->ChannelOf(VoiceOf("Sound")->id), 0);

    // Takes the device away from the world, so the card closes when the local pointer goes at the
    // end of the test, while the driver variable is still set.
    world.System<AudioSystem>().SetDevice(nullptr);
}

TEST_F(SdlAudioTest, ASoundStartedBeforeTheCardOpensIsHeardOnceItDoes) {
    // The windowed game opens the card after its first frame: until then the world plays into the null device.
    world.System<AudioSystem>().SetDevice(nullptr);
    Load(R"({"objects": [)" + SourceObject("Music", R"(, "loop": true)") + "]}");
    // Two frames let the position move on while no card is open.
    Frames(2, 1.0 / 60.0);
    const std::optional<AudioVoice> before = VoiceOf("Music");
    ASSERT_TRUE(before);

    std::shared_ptr<SdlAudioDevice> device = OpenDevice();
    ASSERT_TRUE(device);
    world.System<AudioSystem>().SetDevice(device);
    Frames(1, 1.0 / 60.0);
    const std::optional<AudioVoice> after = VoiceOf("Music");
    ASSERT_TRUE(after);
    EXPECT_GT(after->position, 0.0) << "it goes on from where it got to";
    const int channel = device->ChannelOf(after->id);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(Mix_Playing(channel));
    world.System<AudioSystem>().SetDevice(nullptr);
}

// SDL_mixer starts with 8 channels, so 40 voices require the device to allocate more.
TEST_F(SdlAudioTest, ManyVoicesGetAChannelEach) {
    std::shared_ptr<SdlAudioDevice> device = OpenDevice();
    ASSERT_TRUE(device);
    // A tenth of a second of sound; looping keeps the first voices playing while the later ones
    // are checked.
    auto clip = std::make_shared<const AudioClip>("tone", std::vector<float>(4410, 0.25f), 1, 44100);
    std::vector<AudioVoice> many(40);
    for (size_t i = 0; i < many.size(); ++i) {
        // ChannelOf looks voices up by id, so the ids have to differ.
        many[i].id = i + 1;
        many[i].clip = clip;
        many[i].loop = true;
    }
    device->Update(many, nullptr);
    std::set<int> channels;
    for (const AudioVoice& v : many) {
        const int channel = device->ChannelOf(v.id);
        ASSERT_GE(channel, 0);
        EXPECT_TRUE(Mix_Playing(channel));
        channels.insert(channel);
    }
    // The set drops repeats, so a size of 40 proves that no two voices share a channel.
    EXPECT_EQ(channels.size(), many.size());
    // The list passed to Update is the complete set of voices: one that is missing from it gets
    // halted. Mix_Playing(-1) counts the playing channels.
    device->Update({}, nullptr);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(SdlAudioFallback, WithoutASoundCardTheNullDeviceTakesOverAfterOneWarning) {
    setenv("SDL_AUDIODRIVER", "no-such-card", 1);
    LogCapture capture;
    std::unique_ptr<AudioDevice> device = MakeSdlAudioDevice();
    // Cleared before the first ASSERT, which would leave the function and skip it.
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(device);
    EXPECT_STREQ(device->Name(), "null");
    EXPECT_EQ(capture.Texts(LogLevel::Warning).size(), 1u);
    device->Update({}, nullptr); // and the game plays on
}

TEST(SdlAudioFallback, WithoutTheMixerLibraryTheNullDeviceTakesOverWithAWarningNamingIt) {
    // The dummy driver would open, so the missing library is the one reason left for the fallback.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LogCapture capture;
    std::unique_ptr<AudioDevice> device = MakeSdlAudioDevice("libSDL2_mixer-no-such.so.0");
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(device);
    EXPECT_STREQ(device->Name(), "null");
    const std::vector<std::string> warnings = capture.Texts(LogLevel::Warning);
    // ASSERT rather than EXPECT, because the next check indexes the first warning.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("libSDL2_mixer-no-such.so.0"), std::string::npos) << warnings[0];
    device->Update({}, nullptr);
}

TEST(MixerLibrary, FindsEveryFunctionInDebiansLibraryAndSaysWhichLibraryIsMissing) {
    std::string error;
    const MixerLibrary* mix = MixerLibrary::Shared(MixerLibrary::kSoname, error);
    ASSERT_TRUE(mix) << error;
    EXPECT_EQ(mix, MixerLibrary::Shared(MixerLibrary::kSoname, error)) << "one table for the run";
    // The program's table and this test's own link reach the same library: one mixer state.
    EXPECT_EQ(mix->Volume, &Mix_Volume);
    EXPECT_EQ(mix->Playing, &Mix_Playing);
    EXPECT_TRUE(mix->OpenAudio && mix->CloseAudio && mix->QuerySpec && mix->AllocateChannels && mix->QuickLoadRaw &&
                mix->FreeChunk && mix->PlayChannelTimed && mix->HaltChannel);

    // A library without the functions is refused as surely as one that is absent.
    EXPECT_FALSE(MixerLibrary::Load("libm.so.6", error));
    EXPECT_NE(error.find("libm.so.6 lacks Mix_OpenAudio"), std::string::npos) << error;
    EXPECT_FALSE(MixerLibrary::Load("libno-such-mixer.so.0", error));
    EXPECT_NE(error.find("cannot load libno-such-mixer.so.0"), std::string::npos) << error;
}

TEST(SdlAudioDisk, ThePlayedSamplesReachTheCard) {
    TempDir folder;
    const std::string file = (folder / "capture.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    std::string error;
    std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open(error);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_TRUE(device) << error;

    AudioVoice voice;
    voice.id = 1;
    // A constant level makes the check independent of timing: wherever the capture is read, a
    // played sample should sit near 0.5 * 32768 = 16384.
    voice.clip = std::make_shared<const AudioClip>("dc", std::vector<float>(44100, 0.5f), 1, 44100);
    voice.loop = true;
    device->Update({voice}, nullptr);

    // The disk card writes from its own thread at the pace of real playback: wait (bounded) for the first
    // non-silent frame rather than for a fixed time.
    bool heard = false;
    // At most 400 waits of 5 ms, about two seconds plus the reading time.
    for (int attempt = 0; attempt < 400 && !heard; ++attempt) {
        SDL_Delay(5);
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The bound i + 1 leaves out a lone last byte, which is half a sample still being written.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            int16_t sample = 0;
            std::memcpy(&sample, bytes.data() + i, 2);
            // Accepts 16321 to 16447, which leaves room for rounding on the way to the card.
            if (std::abs(sample - 16384) < 64) {
                heard = true;
                break;
            }
        }
    }
    EXPECT_TRUE(heard) << "no sample at half scale in " << file;
    // Closes the device, and with it the capture file, before the temporary folder is destroyed.
    device.reset();
}

struct ConvertCase {
    const char* name;
    // Interleaved by sourceChannels; `expected` is interleaved by `channels`.
    std::vector<float> data;
    int sourceChannels;
    int sourceRate;
    int rate;
    int channels;
    float pitch;
    std::vector<int16_t> expected;
};

// Full scale is 32767 on both sides, so 0.5 gives 16383.5, rounded to 16384, and -1 gives -32767.
// Going from 50 to 100 Hz reads the source at 0, 0.5, 1 and 1.5: the second output is the midpoint
// 8192, and the last repeats the final frame as nothing follows it. Pitch 2 reads frames 0 and 2.
// Pitch 0 would never advance through the clip, so the result is empty.
TEST(PcmConverter, ResamplesRemixesAndFoldsThePlaybackRateIn) {
    const std::vector<ConvertCase> cases = {
        {"mono on both sides", {0.0f, 0.5f, -1.0f}, 1, 100, 100, 2, 1.0f, {0, 0, 16384, 16384, -32767, -32767}},
        {"stereo kept apart", {1.0f, -0.5f, 0.25f, 0.0f}, 2, 100, 100, 2, 1.0f, {32767, -16384, 8192, 0}},
        {"twice the rate interpolates", {0.0f, 0.5f}, 1, 50, 100, 1, 1.0f, {0, 8192, 16384, 16384}},
        {"pitch 2 skips every other frame", {0.0f, 0.25f, 0.5f, 0.75f}, 1, 100, 100, 1, 2.0f, {0, 16384}},
        {"out of range clamps", {2.0f, -3.0f}, 1, 100, 100, 1, 1.0f, {32767, -32767}},
        {"stereo on four channels", {0.5f, 0.25f}, 2, 100, 100, 4, 1.0f, {16384, 8192, 0, 0}},
        {"no pitch, no sound", {0.5f}, 1, 100, 100, 2, 0.0f, {}},
    };
    for (const ConvertCase& c : cases) {
        AudioClip clip("c", c.data, c.sourceChannels, c.sourceRate);
        EXPECT_EQ(PcmConverter::Convert(clip, c.rate, c.channels, c.pitch), c.expected) << c.name;
    }
}

} // namespace
} // namespace bistro::testing
