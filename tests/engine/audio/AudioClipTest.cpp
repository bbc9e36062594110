/*
 * Builds WAV files byte by byte and synth descriptions as JSON text, hands them to AudioClip and
 * compares the samples, lengths and error messages that come back. The small byte writers nest:
 * numbers go into chunks and chunks into a RIFF body, so a case can spoil one field and leave the
 * rest well formed. The rejection tests expect a null clip together with a message that starts
 * with the quoted file name. Further tests load clips through an asset database, on the fixture's
 * own folder and on the assets shipped with the game.
 */
#include "tests/engine/audio/AudioFixture.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipSynthesizer.h"
#include "tests/support/TestGame.h"

namespace bistro::testing {
namespace {

// ---- WAV bytes --------------------------------------------------------------------------------------------------

std::string U16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
// Low half first and, inside each half, low byte first, the little-endian order of RIFF: 1000
// (0x03E8) becomes E8 03 00 00.
std::string U32(uint32_t v) { return U16(uint16_t(v & 0xFFFF)) + U16(uint16_t(v >> 16)); }

// The size field holds the body's own length; an odd body gets a pad byte that is not counted.
// Chunk("LIST", "odd") says 3 and takes 8 + 4 = 12 bytes, so a reader that skips just the stated
// size would look for the next chunk one byte early.
std::string Chunk(const std::string& id, const std::string& body) {
    std::string c = id + U32(uint32_t(body.size())) + body;
    if (body.size() % 2) {
        c += '\0';
    }
    return c;
}

// Writes the 16-byte form of the format chunk, 24 bytes with its header. A negative blockAlign
// means it is worked out: 2 channels of 16 bits give 2 * 16 / 8 = 4. A value of 0 or more lets a
// case contradict its own channels and bits, and the byte rate follows that value too.
std::string Fmt(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t format = 1, int blockAlign = -1) {
    const uint16_t align = blockAlign >= 0 ? uint16_t(blockAlign) : uint16_t(channels * bits / 8);
    return Chunk("fmt ", U16(format) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits));
}

// The 4 counts the "WAVE" tag, which the RIFF size covers, while the 8 bytes before it stay out.
// The first chunk therefore begins at byte 12.
std::string Riff(const std::string& chunks) { return "RIFF" + U32(uint32_t(4 + chunks.size())) + "WAVE" + chunks; }

// The cast keeps the two's complement bits, so -32768 becomes 0x8000 and is written as 00 80. For
// stereo the caller lists the values interleaved, frame by frame.
std::string Pcm16(std::initializer_list<int16_t> values) {
    std::string s;
    for (int16_t v : values) {
        s += U16(uint16_t(v));
    }
    return s;
}

TEST(AudioClipWavTest, ReadsPcmAroundChunksItDoesNotKnow) {
    // An odd-sized chunk before the format (padded, as the format requires) and one after the data.
    const std::string stereo16 =
        Riff(Chunk("LIST", "odd") + Fmt(2, 22050, 16) + Chunk("data", Pcm16({0, 16384, -32768, 32767, -16384, 0})) +
             Chunk("cue ", std::string(12, '\0')));
    std::string error;
    auto clip = AudioClip::FromWav(stereo16, "audio/step.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "step");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    // samples() counts frames, not values: six values in two channels are three frames, and the
    // length is frames over rate.
    EXPECT_EQ(clip->samples(), 3);
    EXPECT_DOUBLE_EQ(clip->length(), 3.0 / 22050.0);
    // 16-bit values are divided by 32768, so -32768 lands on exactly -1 while 32767 stays just
    // below 1. These quotients have exact float representations, which lets the vectors be
    // compared with plain equality.
    const std::vector<float> expected = {0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f, -0.5f, 0.0f};
    EXPECT_EQ(clip->data(), expected);

    // The braces keep the zero byte, at which a C string would end. Silence is 128 here: (0 - 128)
    // / 128 = -1 and (255 - 128) / 128 = 127 / 128. Three bytes are an odd body, so this data
    // chunk ends in a pad byte.
    const std::string mono8 = Riff(Fmt(1, 8000, 8) + Chunk("data", std::string{char(0), char(128), char(255)}));
    clip = AudioClip::FromWav(mono8, "audio/tick.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples(), 3);
    EXPECT_EQ(clip->data(), (std::vector<float>{-1.0f, 0.0f, 127.0f / 128.0f})) << "8-bit samples are unsigned";

    // A streaming writer's RIFF size of 0xFFFFFFFF: the chunks present are read.
    std::string streamed = mono8;
    // Bytes 4 to 7 are the RIFF size; the sizes of the chunks behind it stay correct.
    streamed.replace(4, 4, U32(0xFFFFFFFFu));
    EXPECT_TRUE(AudioClip::FromWav(streamed, "audio/tick.wav", error)) << error;
}

TEST(AudioClipWavTest, MalformedFilesAreRejectedNamingTheFileAndTheFault) {
    const std::string fmt = Fmt(1, 44100, 16);
    const std::string data = Chunk("data", Pcm16({1, 2, 3, 4}));
    std::string truncated = Riff(fmt + data);
    // The data chunk starts at byte 12 + 24 = 36 and claims 8 bytes. Cutting 3 leaves 5, the
    // numbers the expected message quotes.
    truncated.resize(truncated.size() - 3);
    // The chunk header is spelled out because Chunk() would store the true size: this one claims
    // 1000 bytes with 4 behind it.
    std::string overlong = Riff(fmt + "data" + U32(1000) + Pcm16({1, 2}));
    // An unknown chunk with an unprintable id is skipped; one that overruns the file is named printably.
    const std::string garbled = Riff(fmt + Chunk(std::string("\x01\xff", 2) + "ab", "xx") + "\x02" + "bad" + U32(99));
    // 0xFFFE marks the extensible format, which continues past the basic 16 bytes. Fmt() stops at
    // 16, so the continuation is absent.
    std::string extensibleShort = Riff(Fmt(1, 44100, 16, 0xFFFE) + data);
    // The bytes are std::string because they contain zeros. A case should be sound apart from its
    // one fault, or another check may answer first: the 24-bit case holds "abc", one whole 3-byte
    // frame, so the bit depth is what gets reported, while the partial frame case holds 6 bytes
    // against frames of 4.
    struct Case {
        std::string name;
        std::string bytes;
        std::string says;
    } cases[] = {
        {"empty", "", "too short for a RIFF header"},
        {"not riff", "RIFX" + U32(4) + "WAVE" + fmt + data, "not a RIFF file"},
        {"not wave", "RIFF" + U32(4) + "AVI " + fmt + data, "not WAVE audio"},
        {"riff size too small", "RIFF" + U32(2) + "WAVE", "too small for a WAVE header"},
        {"no format", Riff(data), "no 'fmt ' chunk"},
        {"no data", Riff(fmt), "no 'data' chunk"},
        {"short format", Riff(Chunk("fmt ", U16(1) + U16(1)) + data), "'fmt ' chunk of 4 bytes"},
        {"two formats", Riff(fmt + fmt + data), "more than one 'fmt ' chunk"},
        {"two data chunks", Riff(fmt + data + data), "more than one 'data' chunk"},
        {"data past the end", truncated, "chunk 'data' at byte 36 claims 8 bytes but only 5 remain"},
        {"size past the end", overlong, "claims 1000 bytes"},
        {"garbled chunk id", garbled, "chunk '?bad' at byte"},
        {"float samples", Riff(Fmt(1, 44100, 32, 3) + data), "sample format 3 is not PCM"},
        {"short extensible format", extensibleShort, "extensible 'fmt ' chunk of 16 bytes"},
        {"three channels", Riff(Fmt(3, 44100, 16) + Chunk("data", Pcm16({1, 2, 3}))), "3 channels"},
        {"24-bit", Riff(Fmt(1, 44100, 24) + Chunk("data", "abc")), "24-bit samples"},
        {"zero rate", Riff(Fmt(1, 0, 16) + data), "sample rate 0 Hz"},
        {"block align", Riff(Fmt(2, 44100, 16, 1, 2) + data), "block align 2 does not match 2 channels of 16 bits"},
        {"no samples", Riff(fmt + Chunk("data", "")), "holds no samples"},
        {"partial frame", Riff(Fmt(2, 44100, 16) + Chunk("data", Pcm16({1, 2, 3}))),
         "not a whole number of 4-byte frames"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(AudioClip::FromWav(c.bytes, "audio/bad.wav", error), nullptr) << c.name;
        // rfind from position 0 can match at the start alone, so this is a prefix test. The error
        // string is new in each pass, so a message left by an earlier case cannot satisfy it.
        EXPECT_EQ(error.rfind("'audio/bad.wav': ", 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

// ---- loading through the asset database ------------------------------------------------------------------------

class AudioClipLoadTest : public AudioTest {};

TEST_F(AudioClipLoadTest, LoadsWavAndDescriptionsOnceAndReportsBadFiles) {
    folder.Write("audio/step.wav", Riff(Fmt(1, 44100, 16) + Chunk("data", Pcm16({0, 100}))));
    folder.Write("audio/broken.wav", "RIFF");
    folder.Write("audio/notes.txt", "la la");
    auto wav = assets->Load<AudioClip>("audio/step.wav");
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples(), 2);
    // Equal addresses prove sharing; equal samples would also fit two separate loads.
    EXPECT_EQ(assets->Load<AudioClip>("audio/step.wav").get(), wav.get()) << "loaded once, shared";
    auto synth = assets->Load<AudioClip>("audio/second.json");
    ASSERT_TRUE(synth);
    EXPECT_EQ(synth->name(), "second");
    EXPECT_EQ(synth->frequency(), 44100);

    std::string error;
    EXPECT_FALSE(assets->Load<AudioClip>("audio/broken.wav", &error));
    EXPECT_NE(error.find("'audio/broken.wav': too short"), std::string::npos) << error;
    EXPECT_FALSE(assets->Load<AudioClip>("audio/notes.txt", &error));
    EXPECT_NE(error.find("a .wav file or a .json"), std::string::npos) << error;

    // A scene naming a broken clip still loads, with one warning; its source has no clip and Play does nothing.
    LogCapture logs;
    // The same clip already failed in the direct load above, yet the scene must still report the
    // reason, prefixed with the scene, object, component and field.
    Load(
        R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": {"asset": "audio/broken.wav"}}]}]})",
        nullptr);
    EXPECT_EQ(logs.Texts(LogLevel::Warning),
              std::vector<std::string>{
                  "scenes/Test.json: S:AudioSource.clip: 'audio/broken.wav': too short for a RIFF header (4 bytes)"});
    AudioSource& s = Source("S");
    EXPECT_FALSE(s.clip);
    s.Play();
    EXPECT_FALSE(s.isPlaying());
}

// ---- synthesized clips -----------------------------------------------------------------------------------------

std::pair<float, float> Range(const AudioClip& clip) {
    // Needs at least one sample: on empty data both iterators equal end() and must not be
    // dereferenced.
    auto [lo, hi] = std::minmax_element(clip.data().begin(), clip.data().end());
    return {*lo, *hi};
}

TEST(AudioClipSynthTest, RendersTheAskedLengthWithinRange) {
    // Expected frames are seconds times 44100, so 0.1 s gives 4410. In the sequence the first note
    // takes the outer 0.25 s: 0.25 + 0.25 + 0.5 = 1 s, or 44100 frames. The mix takes its longest
    // track, 0.5 s, not the sum of them.
    struct Case {
        const char* text;
        int frames;
    } cases[] = {
        {R"({"synth": {"wave": "sine", "frequency": 440, "duration": 0.1}})", 4410},
        {R"({"synth": {"wave": "square", "frequency": 100, "duration": 0.5, "volume": 1, "sweep": 2000}})", 22050},
        {R"({"synth": {"wave": "noise", "frequency": 80, "duration": 0.3, "volume": 1}})", 13230},
        {R"({"synth": {"wave": "noise", "duration": 0.3, "volume": 1, "attack": 0, "release": 0}})", 13230},
        // A sequence: each note after the last, a rest as silence; the notes take the sequence's wave.
        {R"({"synth": {"wave": "triangle", "duration": 0.25,
             "notes": [{"frequency": 440}, {"rest": 0.25}, {"frequency": 660, "duration": 0.5}]}})",
         44100},
        // A mix: as long as its longest track, loud tracks summed and clamped.
        {R"({"synth": {"volume": 1, "attack": 0, "release": 0,
             "tracks": [{"wave": "square", "duration": 0.2}, {"wave": "square", "duration": 0.5},
                        {"notes": [{"wave": "noise", "duration": 0.1}]}]}})",
         22050},
        // Envelopes longer than their note are squeezed to fit.
        {R"({"synth": {"duration": 0.01, "attack": 0.5, "release": 0.5}})", 441},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::FromDescription(c.text, "audio/x.json", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->samples(), c.frames) << c.text;
        // With one channel, a frame is one float, so the reported count and the rendered vector
        // must agree exactly.
        EXPECT_EQ(clip->data().size(), static_cast<size_t>(c.frames)) << "rendered as sized at load: " << c.text;
        auto [lo, hi] = Range(*clip);
        EXPECT_GE(lo, -1.0f) << c.text;
        EXPECT_LE(hi, 1.0f) << c.text;
        // Silence would pass both range checks above, so the spread is tested as well.
        EXPECT_GT(hi - lo, 0.1f) << "not silent: " << c.text;
    }
}

TEST(AudioClipSynthTest, EnvelopesStartAndEndInSilenceSoLoopsJoinCleanly) {
    std::string error;
    auto clip = AudioClip::FromDescription(
        R"({"synth": {"wave": "square", "frequency": 300, "duration": 0.2, "volume": 0.8, "attack": 0.01,
            "release": 0.05}})",
        "audio/x.json", error);
    ASSERT_TRUE(clip) << error;
    // A square wave jumps straight to full level, so without the attack ramp the first sample
    // would not be zero and a loop would click at the joint.
    EXPECT_FLOAT_EQ(clip->data().front(), 0.0f);
    EXPECT_FLOAT_EQ(clip->data().back(), 0.0f);
    // Attack and release take 0.06 s of the 0.2 s, which leaves a stretch at full level where the
    // peak equals the volume.
    EXPECT_NEAR(*std::max_element(clip->data().begin(), clip->data().end()), 0.8f, 1e-6f);

    // The two descriptions match but their file names differ, so the noise may depend neither on
    // the name nor on what was rendered before.
    auto again = AudioClip::FromDescription(R"({"synth": {"wave": "noise", "duration": 0.05}})", "a.json", error);
    auto other = AudioClip::FromDescription(R"({"synth": {"wave": "noise", "duration": 0.05}})", "b.json", error);
    EXPECT_EQ(again->data(), other->data()) << "noise is the same on every load";
}

TEST(AudioClipSynthTest, BadDescriptionsAreRejectedNamingTheEntry) {
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"{not json", "not valid JSON"},
        {R"({"wave": "sine"})", "with a \"synth\" entry"},
        {R"({"synth": {}, "extra": 1})", "holds only \"synth\""},
        {R"({"synth": {"wave": "saw"}})", "synth.wave: expected \"sine\""},
        {R"({"synth": {"duration": -1}})", "synth.duration: expected a number from 0.001 to 120"},
        {R"({"synth": {"frequency": "high"}})", "synth.frequency: expected a number"},
        {R"({"synth": {"volume": 2}})", "synth.volume: expected a number from 0 to 1"},
        {R"({"synth": {"frequncy": 440}})", "synth: unknown key 'frequncy'"},
        {R"({"synth": {"notes": {"frequency": 440}}})", "synth.notes: expected a list"},
        {R"({"synth": {"notes": [{"frequency": 440}, 3]}})", "synth.notes[1]: expected an object"},
        {R"({"synth": {"notes": [{"rest": 0.1, "frequency": 440}]}})", "synth.notes[0]: a rest takes no other keys"},
        {R"({"synth": {"notes": [], "tracks": []}})", "not several"},
        {R"({"synth": {"notes": []}})", "renders no samples"},
        {R"({"synth": {"notes": [{"rest": 100}, {"rest": 30}]}})",
         "synth.notes[1]: the clip would be longer than 120 s"},
    };
    // Each pass wraps the text in one more "tracks" list, ten in total, which is past the limit of
    // 8.
    std::string nested = "{}";
    for (int i = 0; i < 10; ++i) {
        nested = R"({"tracks": [)" + nested + "]}";
    }
    nested = R"({"synth": )" + nested + "}";
    // Copied to a vector so that generated cases can join the fixed ones. Case holds bare
    // pointers, so the strings behind c_str() must stay alive and unchanged until the loop below
    // has run.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({nested.c_str(), "nested more than 8 deep"});
    // A mix is as long as its longest track, so the clip's length alone does not bound the work.
    std::string tracks = R"({"synth": {"duration": 120, "tracks": [{})";
    // Makes 10000 tracks, each taking the outer 120 s. Five of them reach 5 * 120 = 600 s, which
    // is still allowed; the sixth, index 5, goes over, and the error names it.
    for (int i = 1; i < 10000; ++i) {
        tracks += ", {}";
    }
    tracks += "]}}";
    all.push_back({tracks.c_str(), "synth.tracks[5]: the description renders more than 600 s of sound in all"});
    // This limit concerns the brackets of the JSON text itself, separate from the limit of 8 on
    // nested tracks.
    const std::string deep = R"({"synth": {"notes": )" + std::string(100000, '[') + std::string(100000, ']') + "}}";
    all.push_back({deep.c_str(), "nested deeper than 256 levels"});
    for (const Case& c : all) {
        std::string error;
        EXPECT_EQ(AudioClip::FromDescription(c.text, "audio/bad.json", error), nullptr) << c.text;
        EXPECT_EQ(error.rfind("'audio/bad.json': ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(AudioClipSynthTest, EveryShippedClipDescriptionLoads) {
    // The game's sources name these clips; the looping ones must hold whole steps or bars.
    struct Expect {
        const char* name;
        double minLength;
        double maxLength;
    } expected[] = {
        {"ui_click", 0.01, 0.1},
        {"pour_liquid", 2.5, 3.5},
        {"music_restaurant_loop", 4.0, 60.0},
        {"footsteps_walk_loop", 0.5, 2.0},
        {"footsteps_run_loop", 0.3, 1.5},
        {"footsteps_crouch_loop", 0.5, 3.0},
        {"jump_1", 0.05, 0.5},
        {"jump_2", 0.05, 0.5},
        {"land_1", 0.05, 0.5},
        {"land_2", 0.05, 0.5},
        {"crouch_down_1", 0.05, 0.5},
        {"crouch_up_1", 0.05, 0.5},
    };
    // This test has no AudioTest fixture, whose constructor would otherwise register the module.
    RegisterAudioModule();
    AssetDatabase shipped(TestGame::ShippedAssets());
    for (const Expect& e : expected) {
        std::string error;
        auto clip = shipped.Load<AudioClip>(std::string("audio/") + e.name + ".json", &error);
        ASSERT_TRUE(clip) << e.name << ": " << error;
        EXPECT_GE(clip->length(), e.minLength) << e.name;
        EXPECT_LE(clip->length(), e.maxLength) << e.name;
        // Comparing floats with frames also requires the shipped clips to be mono, since stereo
        // data would be twice as long.
        EXPECT_EQ(clip->data().size(), static_cast<size_t>(clip->samples())) << e.name << " renders as sized";
        auto [lo, hi] = Range(*clip);
        EXPECT_GE(lo, -1.0f) << e.name;
        EXPECT_LE(hi, 1.0f) << e.name;
        EXPECT_GT(hi, 0.05f) << e.name << " is audible";
    }
    // The table's ranges are loose; these two loops are held to their length within a millisecond,
    // about 44 frames.
    EXPECT_NEAR(shipped.Load<AudioClip>("audio/footsteps_walk_loop.json")->length(), 1.0, 1e-3);
    EXPECT_NEAR(shipped.Load<AudioClip>("audio/music_restaurant_loop.json")->length(), 8.0, 1e-3);
}

} // namespace
} // namespace bistro::testing
