/*
 * Checks how mixer volumes in decibels become the gain of a playing voice, how sources share a
 * mixer, and how bad mixers and bad routing are reported. Most cases load sources routed to a
 * group of the fixture's mixer, change an exposed parameter and read the gain back from the audio
 * system's voices. That gain is the source volume times the gain of its group and of the groups
 * above it, so a change must show without restarting the source.
 */
#include "tests/engine/audio/AudioFixture.h"

#include <cmath>
#include <limits>

#include "engine/audio/AudioMixer.h"
#include "engine/data/Validation.h"
#include "tests/support/TestGame.h"

namespace bistro::testing {
namespace {

class AudioMixerTest : public AudioTest {
protected:
    // The extra fields start with a comma because SourceObject appends them after the clip. An
    // empty group routes to the mixer's root, and looping keeps the voice from ending during a
    // test.
    static std::string Routed(const std::string& name, const std::string& group, float volume) {
        return SourceObject(name, R"(, "volume": )" + std::to_string(volume) +
                                      R"(, "output": {"mixer": {"asset": "audio/Mixer.json"}, "group": ")" + group +
                                      R"("}, "loop": true)");
    }
    // Takes a new list of voices at every call, so it sees parameter changes at once. A silenced
    // or muted source must still be in that list with gain 0; a source that is missing fails the
    // test, and -1 then matches none of the expected gains.
    float GainOf(const AudioSource& s) {
        for (const AudioVoice& v : Voices()) {
            if (v.source == &s) {
                return v.gain;
            }
        }
        ADD_FAILURE() << "source not audible";
        return -1.0f;
    }
};

TEST_F(AudioMixerTest, TheShippedMixerStartsMusicAtHalfAndSoundAtFull) {
    AssetDatabase shipped(TestGame::ShippedAssets());
    AssetRef<AudioMixer> mixer = shipped.Load<AudioMixer>("audio/GameAudioMixer.json");
    ASSERT_TRUE(mixer);
    // Both start away from the expected values, so a GetFloat that returned true without writing
    // would be caught.
    float music = 0.0f;
    float sound = 1.0f;
    ASSERT_TRUE(mixer->GetFloat("Music", music));
    ASSERT_TRUE(mixer->GetFloat("Sound", sound));
    EXPECT_FLOAT_EQ(music, -6.02f);
    EXPECT_FLOAT_EQ(sound, 0.0f);
    // FindGroup gives an index into groups(), and a group's parent is such an index too. 10^(-6.02
    // / 20) is about 0.50003, hence the tolerance.
    EXPECT_NEAR(mixer->GroupGain(mixer->FindGroup("Music")), 0.5f, 1e-3f);
    EXPECT_EQ(mixer->groups()[mixer->FindGroup("Sound")].parent, mixer->FindGroup("Master"));
}

TEST_F(AudioMixerTest, DecibelsToGainHasASilentFloorAndACeiling) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Gain is 10^(dB / 20), so -20 dB gives 0.1. Values are held within -80 to 20: 30 reads back
    // as 20, a gain of 10. At -80 the formula would give 0.0001 but the gain is exactly 0, while
    // -79.9 still follows the curve. NaN ends up at the floor, so it cannot spread into the mix.
    struct Case {
        float set;
        float reads;
        float gain;
    } cases[] = {
        {0.0f, 0.0f, 1.0f},      {-6.0206f, -6.0206f, 0.5f},
        {-20.0f, -20.0f, 0.1f},  {-40.0f, -40.0f, 0.01f},
        {-80.0f, -80.0f, 0.0f},  {-79.9f, -79.9f, 1.0116e-4f},
        {-144.0f, -80.0f, 0.0f}, {-std::numeric_limits<float>::infinity(), -80.0f, 0.0f},
        {nan, -80.0f, 0.0f},     {30.0f, 20.0f, 10.0f},
    };
    auto mixer = assets->Load<AudioMixer>("audio/Mixer.json");
    ASSERT_TRUE(mixer);
    for (const Case& c : cases) {
        ASSERT_TRUE(mixer->SetFloat("Sound", c.set));
        // Lies outside the range a parameter can hold, so it cannot pass for a value read back.
        float reads = 1234.0f;
        ASSERT_TRUE(mixer->GetFloat("Sound", reads));
        EXPECT_FLOAT_EQ(reads, c.reads) << "set " << c.set;
        // The tolerance is 0.1% of the gain plus 1e-7. For the silent rows just 1e-7 remains,
        // which a gain of 0.0001 at -80 dB would fail.
        EXPECT_NEAR(mixer->GroupGain(mixer->FindGroup("Sound")), c.gain, c.gain * 1e-3f + 1e-7f) << "set " << c.set;
    }
    float untouched = 7.0f;
    // Master is a group of this mixer but no parameter carries that name.
    EXPECT_FALSE(mixer->SetFloat("Master", -10.0f)) << "only exposed parameters can be set";
    EXPECT_FALSE(mixer->GetFloat("music", untouched)) << "names are exact";
    EXPECT_FLOAT_EQ(untouched, 7.0f);
}

TEST_F(AudioMixerTest, AParameterReachesEverySourceThroughTheGroupChain) {
    // Sfx is listed before its parent Bus, and Bus before Top, so parents have to be resolved
    // whatever their order in the file.
    folder.Write("audio/Deep.json", R"({
        "groups": [{"name": "Sfx", "parent": "Bus", "volume": -6.0206}, {"name": "Bus", "parent": "Top"},
                   {"name": "Top", "volume": -6.0206}],
        "parameters": [{"name": "Bus", "group": "Bus"}]})");
    Load(R"({"objects": [)" + Routed("Music", "Music", 0.6f) + ", " + Routed("Click", "Sound", 1.0f) + ", " +
         Routed("Master", "", 0.8f) + ", " + SourceObject("Direct", R"(, "volume": 0.4)") + ", " +
         SourceObject("Deep", R"(, "output": {"mixer": {"asset": "audio/Deep.json"}, "group": "Sfx"})") + "]}");
    // Music, Click and Master refer to the same mixer file and share this object, so setting a
    // parameter here reaches all three. Deep has a mixer of its own.
    AudioMixer& mixer = *Source("Music").output.mixer;

    EXPECT_NEAR(GainOf(Source("Music")), 0.6f * 0.5f, 1e-3f) << "volume × Music group at -6.02 dB";
    EXPECT_FLOAT_EQ(GainOf(Source("Click")), 1.0f);
    EXPECT_FLOAT_EQ(GainOf(Source("Master")), 0.8f) << "an empty group name is the root";
    EXPECT_FLOAT_EQ(GainOf(Source("Direct")), 0.4f) << "no mixer: straight to the device";
    // Sfx and Top each halve the sound and Bus leaves it alone: 0.5 × 1 × 0.5 = 0.25.
    EXPECT_NEAR(GainOf(Source("Deep")), 0.25f, 1e-4f) << "every group up the chain counts";

    mixer.SetFloat("Music", -20.0f);
    mixer.SetFloat("Sound", -80.0f);
    // -20 dB is a gain of 0.1, times the source volume of 0.6.
    EXPECT_NEAR(GainOf(Source("Music")), 0.06f, 1e-5f);
    EXPECT_FLOAT_EQ(GainOf(Source("Click")), 0.0f) << "-80 dB is silence";
    EXPECT_TRUE(Source("Click").isPlaying()) << "a silenced group does not stop its sources";
    EXPECT_FLOAT_EQ(GainOf(Source("Master")), 0.8f);

    AudioMixer& deep = *Source("Deep").output.mixer;
    // Lowering the middle group halves the 0.25 once more, to 0.125.
    deep.SetFloat("Bus", -6.0206f);
    EXPECT_NEAR(GainOf(Source("Deep")), 0.125f, 1e-4f);

    Source("Click").mute = true;
    // The group goes back to full gain, so the silence checked next can come from mute alone.
    mixer.SetFloat("Sound", 0.0f);
    EXPECT_FLOAT_EQ(GainOf(Source("Click")), 0.0f) << "muted";
}

TEST_F(AudioMixerTest, EveryReferenceSharesOneMixer) {
    // The persistent sound singleton keeps its sources across a reload, whose new scene sets the volume.
    Load(R"({"objects": [)" + Routed("Kept", "Music", 1.0f) + "]}");
    GameObject& kept = *world.Find("Kept");
    // Has to come before UnloadScene, which would otherwise destroy the object along with its
    // scene.
    world.DontDestroyOnLoad(kept);
    world.UnloadScene();
    Load(R"({"objects": [)" + Routed("Reloaded", "Music", 1.0f) + "]}");

    AudioSource& a = *kept.GetComponent<AudioSource>();
    AudioSource& b = Source("Reloaded");
    ASSERT_TRUE(a.output.mixer);
    EXPECT_EQ(a.output.mixer.get(), b.output.mixer.get());
    EXPECT_EQ(a.output.mixer.get(), assets->Load<AudioMixer>("audio/Mixer.json").get());

    // Set through the new scene's source and measured on the kept one: -40 dB is a gain of 0.01 at
    // volume 1.
    b.output.mixer->SetFloat("Music", -40.0f);
    EXPECT_NEAR(GainOf(a), 0.01f, 1e-6f);
}

TEST_F(AudioMixerTest, MalformedMixersAreRejectedNamingTheFile) {
    // Since a parent may be listed after its child, A under B under A looks valid entry by entry;
    // it takes a walk up the chain to find the loop.
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"{", "not valid JSON"},
        {R"({"groups": []})", "non-empty \"groups\""},
        {R"({"groups": [{"volume": 0}]})", "needs a \"name\""},
        {R"({"groups": [{"name": "A"}, {"name": "A"}]})", "a second group named 'A'"},
        {R"({"groups": [{"name": "A", "parent": "Nope"}]})", "no parent group named 'Nope'"},
        {R"({"groups": [{"name": "A", "parent": "B"}, {"name": "B", "parent": "A"}]})", "is its own ancestor"},
        {R"({"groups": [{"name": "A", "volume": "loud"}]})", "expected decibels"},
        {R"({"groups": [{"name": "A"}], "parameters": [{"name": "P", "group": "B"}]})", "no group named 'B'"},
        {R"({"groups": [{"name": "A"}], "parameters": [{"name": "P"}]})", "needs a \"name\" and a \"group\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(AudioMixer::FromJson(c.text, "audio/Bad.json", error), nullptr) << c.text;
        EXPECT_NE(error.find("'audio/Bad.json'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(AudioMixerTest, ValidationReportsAnUnknownGroupAndOutOfRangeSettings) {
    ValidationReport report;
    // Builds the scene without the fixture's Load, which takes no report and spawns the objects at
    // once. Here they must stay unspawned until the log is being captured.
    auto roots = SceneLoader::BuildSceneFromText(world, *assets,
                                                 R"({"objects": [)" + Routed("Lost", "Voices", 1.0f) + ", " +
                                                     SourceObject("Loud", R"(, "volume": 1.5)") + "]}",
                                                 "scenes/Test.json", &report);
    for (GameObject* r : roots) {
        SceneLoader::CheckData(*r, "scenes/Test.json", report);
    }
    // Joined into one text so that the checks depend neither on the order of the lines nor on how
    // many there are.
    std::string all;
    for (const std::string& line : report.Lines()) {
        all += line + "\n";
    }
    EXPECT_NE(all.find("mixer 'Mixer' has no group 'Voices'"), std::string::npos) << all;
    EXPECT_NE(all.find("volume 1.5 is outside 0..1"), std::string::npos) << all;

    // At run time the source still plays, through the master group, after one warning.
    LogCapture logs;
    for (GameObject* r : roots) {
        world.Spawn(*r);
    }
    EXPECT_EQ(logs.Count("Audio source 'Lost': mixer 'Mixer' has no group 'Voices'; its master group is used"), 1);
    EXPECT_FLOAT_EQ(GainOf(Source("Lost")), 1.0f);
    // The 1.5 in the data is reported but does not amplify: the source plays at 1.
    EXPECT_FLOAT_EQ(GainOf(Source("Loud")), 1.0f) << "volume reads within 0..1";
}

} // namespace
} // namespace bistro::testing
