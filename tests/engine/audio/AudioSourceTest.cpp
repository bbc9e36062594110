/*
 * Checks the playback state of an audio source: playing, pausing, stopping, looping, ending,
 * changing clips, one-shots and voice ids. A test loads a scene, advances it in fixed frames and
 * compares the source's position with the time that passed, and reads the audio system's voices
 * for what is actually heard. Positions move with the frames, while Play, Pause and Stop change
 * the state at once. Most frames last 0.25 s, which binary floating point holds exactly, so sums
 * can be compared without a tolerance.
 */
#include "tests/engine/audio/AudioFixture.h"

#include "engine/core/GameObject.h"

namespace bistro::testing {
namespace {

class AudioSourceTest : public AudioTest {};

TEST_F(AudioSourceTest, PlayAfterPauseResumesWherePaused) {
    Load(R"({"objects": [)" + SourceObject("S", R"(, "playOnAwake": false)") + "]}");
    AudioSource& s = Source("S");
    s.Play();
    Frames(2, 0.25);
    EXPECT_DOUBLE_EQ(s.time(), 0.5);

    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    Frames(3, 0.25);
    EXPECT_DOUBLE_EQ(s.time(), 0.5) << "a paused clip holds its place";
    EXPECT_TRUE(Voices().empty()) << "a paused clip is not heard";

    s.Play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.time(), 0.5) << "Play after Pause resumes";
    Frames(1, 0.25);
    EXPECT_DOUBLE_EQ(s.time(), 0.75);

    // UnPause resumes the same way; Stop forgets the place; Play while playing starts over.
    s.Pause();
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.time(), 0.75);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
    s.Play();
    Frames(1, 0.25);
    // There is no pause before this Play, so it rewinds from 0.25 to 0 instead of resuming.
    s.Play();
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
}

TEST_F(AudioSourceTest, PauseInsideAFrameCountsTheTimeSinceTheLastAudioStep) {
    // The movement sounds pause from fixed steps, before the frame's audio step: the time of that frame up to
    // its sample has been played and must not be lost or played twice.
    Load(R"({"objects": [)" + SourceObject("S", R"(, "playOnAwake": false)") + "]}");
    AudioSource& s = Source("S");
    s.Play();
    Frames(1, 0.25);
    // The hook runs inside the frame, ahead of its audio step. The 0.5 expected below is 0.25 s
    // from the first frame plus 0.25 s of this one, which the pause has to count itself because
    // the audio step then finds the source paused.
    int hook = world.AddPhaseHook(Phase::PlatformEvents, [&] { s.Pause(); });
    Frames(1, 0.25);
    // Without this the hook would pause the source again in the next frame, and the position would
    // not reach 0.75.
    world.RemovePhaseHook(hook);
    EXPECT_DOUBLE_EQ(s.time(), 0.5);
    s.Play();
    Frames(1, 0.25);
    EXPECT_DOUBLE_EQ(s.time(), 0.75);
}

TEST_F(AudioSourceTest, ANonLoopingClipEndsAndALoopingOneGoesOn) {
    Load(R"({"objects": [)" + SourceObject("Once", R"(, "playOnAwake": false)") + ", " +
         SourceObject("Loop", R"(, "playOnAwake": false, "loop": true)") + "]}");
    AudioSource& once = Source("Once");
    AudioSource& looped = Source("Loop");
    once.Play();
    looped.Play();
    // 0.3 has no exact binary form, so the positions here are compared with a tolerance. Three
    // frames make 0.9 s, short of the one-second clip; the fourth makes 1.2 s, which ends one
    // source and wraps the other to 0.2.
    Frames(3, 0.3);
    EXPECT_TRUE(once.isPlaying());
    EXPECT_NEAR(once.time(), 0.9, 1e-9);

    Frames(1, 0.3);
    EXPECT_FALSE(once.isPlaying()) << "a one-second clip has ended at 1.2 s";
    EXPECT_DOUBLE_EQ(once.time(), 0.0);
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_NEAR(looped.time(), 0.2, 1e-9);
    // The ended clip has left the list, so the looping source is the single voice.
    ASSERT_EQ(Voices().size(), 1u);
    EXPECT_EQ(Voices()[0].source, &looped);

    Frames(10, 0.3);
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_NEAR(looped.time(), 0.2, 1e-9) << "4.2 s into a one-second loop";
    once.Play();
    EXPECT_TRUE(once.isPlaying()) << "an ended clip plays again from the start";
}

TEST_F(AudioSourceTest, PitchScalesTheRate) {
    Load(R"({"objects": [)" + SourceObject("S", R"(, "pitch": 2)") + "]}");
    // The source started by itself at load; 0.25 s at double rate moves it by 0.5 s.
    Frames(1, 0.25);
    EXPECT_DOUBLE_EQ(Source("S").time(), 0.5);
}

TEST_F(AudioSourceTest, GivingTheSourceAnotherClipStopsItSoPlayStartsTheNewOne) {
    // The movement audio pauses a source, gives it another clip and plays it: the new clip starts at 0.
    Load(R"({"objects": [)" + SourceObject("S", "") + "]}");
    AudioSource& s = Source("S");
    Frames(1, 0.25);
    s.Pause();
    s.clip = assets->Load<AudioClip>("audio/half.json");
    EXPECT_FALSE(s.isPlaying());
    // If it still counted as paused, the next Play would resume at the old clip's 0.25 s instead
    // of starting at 0.
    EXPECT_FALSE(s.isPaused());
    s.Play();
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
    // Two frames add up to exactly the clip's half second, and reaching the length already counts
    // as the end.
    Frames(2, 0.25);
    EXPECT_FALSE(s.isPlaying()) << "the half-second clip has ended";

    // Replaced while playing: no longer playing, and the old clip is no longer heard.
    s.Play();
    // Assigning the member is enough: the source reports that it is not playing before any frame
    // has run.
    s.clip = assets->Load<AudioClip>("audio/second.json");
    EXPECT_FALSE(s.isPlaying());
    Frames(1, 0.1);
    EXPECT_TRUE(Voices().empty());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsAtEveryEnable) {
    Load(R"({"objects": [)" + SourceObject("On", "") + ", " + SourceObject("Off", "", false) + ", " +
         SourceObject("Manual", R"(, "playOnAwake": false)") + "]}");
    EXPECT_TRUE(Source("On").isPlaying()) << "plays at scene load";
    EXPECT_FALSE(Source("Manual").isPlaying());
    GameObject& off = *world.Find("Off");
    EXPECT_FALSE(off.GetComponent<AudioSource>()->isPlaying());

    // Time passes before the object is switched on, so a position of 0 afterwards shows that the
    // clip started at the enable and not at scene load.
    Frames(1, 0.25);
    off.SetActive(true);
    EXPECT_TRUE(off.GetComponent<AudioSource>()->isPlaying());
    EXPECT_DOUBLE_EQ(off.GetComponent<AudioSource>()->time(), 0.0);
}

TEST_F(AudioSourceTest, AnInactiveSourceStopsAndCannotPlay) {
    Load(R"({"objects": [)" + SourceObject("S", R"(, "playOnAwake": false, "loop": true)") + "]}");
    AudioSource& s = Source("S");
    s.Play();
    Frames(1, 0.25);
    world.Find("S")->SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    // Going inactive acts as a stop and not as a pause, so the position is lost.
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
    s.Play();
    // One-shots are refused as well, which the empty voice list below confirms.
    s.PlayOneShot(s.clip);
    EXPECT_FALSE(s.isPlaying()) << "Play on an inactive source does nothing";
    EXPECT_TRUE(Voices().empty());

    world.Find("S")->SetActive(true);
    EXPECT_FALSE(s.isPlaying()) << "without playOnAwake nothing resumes";
    s.Play();
    Frames(1, 0.25);
    EXPECT_DOUBLE_EQ(s.time(), 0.25) << "starts again from the beginning";

    s.SetEnabled(false);
    EXPECT_FALSE(s.isPlaying()) << "disabling the component stops it too";

    s.SetEnabled(true);
    s.Play();
    // The voice must be gone at once, before any frame. s refers to the destroyed source from here
    // on and must not be used.
    world.Destroy(*world.Find("S"));
    EXPECT_TRUE(Voices().empty()) << "a destroyed source is not heard";
    // Runs an audio step after the destruction, to show that the system no longer reaches for the
    // source.
    Frames(1, 0.25);
}

TEST_F(AudioSourceTest, AudioRunsOnRealTimeAtTimeScaleZero) {
    Load(R"({"objects": [)" + SourceObject("S", "") + "]}");
    world.time.timeScale = 0.0f;
    // Frame time still reaches the audio with game time stopped: three frames give 0.75 s, and the
    // fourth reaches the one-second end.
    Frames(3, 0.25);
    EXPECT_TRUE(Source("S").isPlaying());
    EXPECT_DOUBLE_EQ(Source("S").time(), 0.75);
    Frames(1, 0.25);
    EXPECT_FALSE(Source("S").isPlaying()) << "and ends on real time too";
}

TEST_F(AudioSourceTest, OneShotsPlayBesideTheClipAndEndOnTheirOwn) {
    Load(R"({"objects": [)" + SourceObject("S", R"(, "volume": 0.5)") + "]}");
    AudioSource& s = Source("S");
    s.PlayOneShot(assets->Load<AudioClip>("audio/half.json"), 0.5f);
    std::vector<AudioVoice> voices = Voices();
    ASSERT_EQ(voices.size(), 2u);
    // The one-shot's own 0.5 multiplies the source volume of 0.5. The source's clip comes first in
    // the list and the one-shot after it.
    EXPECT_FLOAT_EQ(voices[1].gain, 0.25f);
    EXPECT_NE(voices[0].id, voices[1].id);

    // 0.75 s outlasts the half-second one-shot but not the one-second clip.
    Frames(3, 0.25);
    EXPECT_EQ(s.OneShotCount(), 0u);
    EXPECT_TRUE(s.isPlaying());
    s.PlayOneShot(assets->Load<AudioClip>("audio/half.json"));
    s.Stop();
    EXPECT_EQ(s.OneShotCount(), 0u) << "Stop ends one-shots";
}

TEST_F(AudioSourceTest, AVoiceKeepsItsIdOnlyWhilePlayingWithoutABreak) {
    Load(R"({"objects": [)" + SourceObject("S", R"(, "loop": true)") + "]}");
    AudioSource& s = Source("S");
    // at() throws on an empty list, so a missing voice fails the test instead of reading past the
    // end.
    const uint64_t first = Voices().at(0).id;
    // 1.25 s takes the one-second loop past its end once.
    Frames(5, 0.25);
    EXPECT_EQ(Voices().at(0).id, first) << "looping round is no break";
    // No frame runs between the two calls, so even a pause of no length counts as a break and
    // gives a new id.
    s.Pause();
    s.Play();
    EXPECT_NE(Voices().at(0).id, first) << "a resume restarts the device's voice at its place";
}

} // namespace
} // namespace bistro::testing
