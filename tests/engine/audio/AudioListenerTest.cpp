/*
 * Checks which audio listener is the live one as objects are switched on and off or destroyed, and
 * when having several is reported. Scenes are loaded through the AudioTest fixture, and the audio
 * system is asked for its listener right after a change, mostly without running a frame. The
 * warning about several listeners belongs to the audio step, so those checks run a frame first.
 */
#include "tests/engine/audio/AudioFixture.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"

namespace bistro::testing {
namespace {

class AudioListenerTest : public AudioTest {
protected:
    // The path must name an existing object, since the result of Find is used unchecked. Inactive
    // objects are found too, which lets a test switch them on.
    AudioListener* ListenerOf(const std::string& path) { return world.Find(path)->GetComponent<AudioListener>(); }
    AudioListener* Live() { return world.System<AudioSystem>().Listener(); }
};

TEST_F(AudioListenerTest, TheMostRecentlyEnabledListenerHears) {
    // The main camera hears until the cutscene's camera comes on, and again once it goes off.
    Load(R"({"objects": [
        {"name": "MainCamera", "components": [{"type": "AudioListener"}]},
        {"name": "CutsceneCamera", "active": false, "components": [{"type": "AudioListener"}]},
        )" +
         SourceObject("Music", "") + "]}");
    LogCapture logs;
    EXPECT_EQ(Live(), ListenerOf("MainCamera"));

    world.Find("CutsceneCamera")->SetActive(true);
    EXPECT_EQ(Live(), ListenerOf("CutsceneCamera"));
    EXPECT_TRUE(ListenerOf("CutsceneCamera")->isLive());
    // Both cameras were on for a moment, but no frame ran in between, so the audio step sees one
    // listener and stays quiet.
    world.Find("MainCamera")->SetActive(false);
    world.Frame(0.1);
    EXPECT_TRUE(logs.Texts(LogLevel::Warning).empty()) << "one listener at the audio step";

    world.Find("MainCamera")->SetActive(true);
    EXPECT_EQ(Live(), ListenerOf("MainCamera"));
    world.Find("CutsceneCamera")->SetActive(false);
    EXPECT_EQ(Live(), ListenerOf("MainCamera"));
    world.Find("CutsceneCamera")->SetActive(true);
    world.Find("CutsceneCamera")->SetActive(false);
    EXPECT_EQ(Live(), ListenerOf("MainCamera")) << "the sound goes back to the one still enabled";

    world.Destroy(*world.Find("MainCamera"));
    EXPECT_EQ(Live(), nullptr);
    world.Frame(0.1);
    // The music does not loop; it is still there because the two frames add up to 0.2 s of a
    // one-second clip.
    ASSERT_EQ(Voices().size(), 1u);
    EXPECT_FLOAT_EQ(Voices()[0].gain, 1.0f) << "with no listener the 2D sound is still heard";
}

TEST_F(AudioListenerTest, TwoActiveListenersWarnOnce) {
    Load(R"({"objects": [{"name": "A", "components": [{"type": "AudioListener"}]},
                         {"name": "B", "components": [{"type": "AudioListener"}]}]})");
    LogCapture logs;
    world.Frame(0.1);
    // Switching B off and on makes it the latest again while A stays on, so the second frame meets
    // two listeners again and must not repeat the warning.
    world.Find("B")->SetActive(false);
    world.Find("B")->SetActive(true);
    world.Frame(0.1);
    EXPECT_EQ(logs.Count("More than one audio listener is active; the one enabled last is heard"), 1);
    EXPECT_EQ(Live(), ListenerOf("B"));
}

} // namespace
} // namespace bistro::testing
