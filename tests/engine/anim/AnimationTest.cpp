/*
 * Checks the Animation component by writing small JSON clips, loading a scene that plays them,
 * stepping the world with Run and reading back the driven fields, the playing flag and the event
 * counters. FadeTest adds a fade clip and an overlay scene; the plain AnimTest cases write their
 * own clips, apart from one that loads the shipped fade. A clip file has to be written before the
 * scene that names it is loaded, and Play comes before the frames it is to move through. Expected
 * values lie on straight lines between keys, so they can be worked out by hand.
 */
#include "tests/engine/anim/AnimFixture.h"

#include "tests/support/TestGame.h"

namespace bistro::testing {
namespace {

/// A fade like the shipped one, with its switch-off handler, on a chosen clock.
class FadeTest : public AnimTest {
protected:
    // The last key and the event share time 0.5, which is also the length, so the frame that
    // reaches the end has to write alpha 0, call the handler and stop the clip. In between alpha
    // falls by 2 per second: after 0.2 s it is 1 - 0.2 / 0.5 = 0.6.
    FadeTest() {
        WriteClip("Fade", R"({"name": "Fade", "length": 0.5,
                              "curves": [{"property": "Image.color.a", "keys": [[0, 1], [0.5, 0]]}],
                              "events": [{"time": 0.5, "method": "DisableSelf"}]})");
    }
    // Loads a scene holding the overlay and returns its player. Nothing plays until a test calls
    // Play, because playAutomatically is false; `active` sets the object's starting switch and
    // `unscaled` picks real time over game time. The reference points into the loaded scene and
    // must not be used once that scene is unloaded.
    Animation& Overlay(bool active = true, bool unscaled = false) {
        Load(std::string(R"({"objects": [{"name": "Overlay", "active": )") + (active ? "true" : "false") +
             R"(, "components": [{"type": "Image"}, {"type": "FadeOff"},
                {"type": "Animation", "clip": {"asset": "anim/Fade.json"}, "playAutomatically": false,
                 "unscaledTime": )" +
             (unscaled ? "true" : "false") + "}]}]}");
        return Get<Animation>("Overlay");
    }
    // Both helpers look the overlay up by name on each call, and tests also use them after the
    // fade has switched the object off.
    float Alpha() { return Get<Image>("Overlay").color.a; }
    int Disables() { return Get<FadeOff>("Overlay").calls; }
};

// Playing twice shows that each Play arms the end event again. The count is compared with the pass
// number: in pass 2 it is still 1 before the end and 2 after it.
TEST_F(FadeTest, TheEndEventRunsOncePerPlayAndTheLastValuesStay) {
    Animation& fade = Overlay();
    GameObject& overlay = fade.gameObject();
    EXPECT_FALSE(fade.isPlaying()); // not played automatically
    for (int play = 1; play <= 2; ++play) {
        // The handler switched the overlay off at the end of the first pass, and a clip on an
        // inactive object refuses to play, so the object has to come back on before Play.
        overlay.SetActive(true);
        ASSERT_TRUE(fade.Play("Fade"));
        EXPECT_FLOAT_EQ(Alpha(), 1.0f) << "the first key applies at once";
        Run(0.2);
        EXPECT_NEAR(Alpha(), 0.6f, 1e-5f);
        EXPECT_EQ(Disables(), play - 1);
        Run(0.3);
        EXPECT_EQ(Disables(), play) << "at the end, in the frame that reaches it";
        EXPECT_FLOAT_EQ(Alpha(), 0.0f);
        EXPECT_FALSE(overlay.activeSelf());
        EXPECT_FALSE(fade.isPlaying());
        // Another second past the end shows that a finished clip does not fire its event again.
        Run(1.0);
        EXPECT_EQ(Disables(), play);
    }
}

TEST_F(FadeTest, AClipOnAnInactiveObjectDoesNotPlay) {
    Animation& fade = Overlay(false);
    // 0.25 differs from the first key's 1 and the last key's 0, so a refused Play that still
    // applied a pose would show.
    Get<Image>("Overlay").color.a = 0.25f;
    EXPECT_FALSE(fade.Play());
    EXPECT_FALSE(fade.Play("Fade"));
    EXPECT_FLOAT_EQ(Alpha(), 0.25f);
    // Time passes both before and after the switch-on. A play held back until activation would
    // have run to its end by the checks, leaving alpha 0 and one handler call.
    Run(1.0);
    fade.gameObject().SetActive(true);
    Run(1.0);
    EXPECT_FALSE(fade.isPlaying()) << "a refused play is not remembered for later";
    EXPECT_FLOAT_EQ(Alpha(), 0.25f);
    EXPECT_EQ(Disables(), 0);
}

// Deactivation ends the play for good: coming back on neither resumes nor rewinds it. Alpha stays
// at 1 - 0.2 / 0.5 = 0.6, and the end event is lost with the play.
TEST_F(FadeTest, SwitchingTheObjectOffStopsTheClipWhereItIs) {
    Animation& fade = Overlay();
    fade.Play();
    Run(0.2);
    fade.gameObject().SetActive(false);
    EXPECT_FALSE(fade.isPlaying());
    fade.gameObject().SetActive(true);
    Run(1.0);
    EXPECT_FALSE(fade.isPlaying());
    EXPECT_NEAR(Alpha(), 0.6f, 1e-5f);
    EXPECT_EQ(Disables(), 0);
}

TEST_F(FadeTest, PlayWhilePlayingRestartsFromTheStart) {
    Animation& fade = Overlay();
    fade.Play();
    Run(0.3);
    ASSERT_TRUE(fade.Play());
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(fade.time(), 0.0f);
    // 0.3 + 0.3 = 0.6 s is past the first play's end at 0.5, so a Play that was ignored would have
    // called the handler by now. Counted from the restart the playhead is at 0.3, which gives 1 -
    // 0.3 / 0.5 = 0.4, and the next 0.2 s reach the end.
    Run(0.3);
    EXPECT_EQ(Disables(), 0) << "the first play's end never comes";
    EXPECT_NEAR(Alpha(), 0.4f, 1e-5f);
    Run(0.2);
    EXPECT_EQ(Disables(), 1);
}

// Runs the same fade for 0.6 s, longer than its 0.5 s, with game time stopped. On the real clock
// it finishes. On game time the playhead stays at 0, and alpha is 1 because Play applies the first
// key without needing a frame.
TEST_F(FadeTest, TheRealClockRunsThroughAPauseAndGameTimeStandsStill) {
    struct Case {
        bool unscaled;
        float alphaAfter;
        int disables;
    };
    for (const Case c : {Case{true, 0.0f, 1}, Case{false, 1.0f, 0}}) {
        Animation& fade = Overlay(true, c.unscaled);
        world.time.timeScale = 0.0f;
        fade.Play();
        Run(0.6);
        EXPECT_FLOAT_EQ(Alpha(), c.alphaAfter) << "unscaled " << c.unscaled;
        EXPECT_EQ(Disables(), c.disables) << "unscaled " << c.unscaled;
        EXPECT_EQ(fade.isPlaying(), !c.unscaled);
        // Both passes share one world, so the time scale is restored and the scene removed before
        // the next pass loads its own overlay under the same name. `fade` must not be used after
        // the unload.
        world.time.timeScale = 1.0f;
        world.UnloadScene();
    }
}

// The clip comes from the shipped assets while the scene is written here, so a change to that
// clip's timing, keys or event shows up: alpha must be halfway at 0.25 s and 0 at 0.5 s, with one
// handler call.
TEST_F(AnimTest, TheShippedFadePlaysOnTheRealClockAndSwitchesTheOverlayOff) {
    // The scene has to find its clip in this database, so it is built through the loader directly
    // and its root is spawned by hand below.
    AssetDatabase shipped(TestGame::ShippedAssets());
    auto roots = SceneLoader::BuildSceneFromText(world, shipped, R"({"objects": [
        {"name": "FadeOverlay", "components": [{"type": "Image", "color": [0, 0, 0, 1]}, {"type": "FadeOff"},
            {"type": "Animation", "clip": {"asset": "anim/FadeEffect.json"}, "playAutomatically": false,
             "unscaledTime": true}]}
    ]})",
                                                 "scenes/Test.json");
    ASSERT_EQ(roots.size(), 1u);
    world.Spawn(*roots[0]);
    // With game time stopped before Play, the fade can move on the real clock alone. Each quarter
    // second is 15 frames of 1/60 s.
    world.time.timeScale = 0.0f;
    ASSERT_TRUE(Get<Animation>("FadeOverlay").Play("FadeEffect"));
    Run(0.25, 1.0 / 60.0);
    EXPECT_NEAR(Get<Image>("FadeOverlay").color.a, 0.5f, 1e-3f);
    Run(0.25, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(Get<Image>("FadeOverlay").color.a, 0.0f);
    EXPECT_EQ(Get<FadeOff>("FadeOverlay").calls, 1);
    EXPECT_FALSE(roots[0]->activeSelf());
}

// One clip drives a child, a grandchild and the playing object's own components, with float, int
// and bool fields among them. A path is relative to the object that has the player, and a curve
// without a path targets that object itself.
TEST_F(AnimTest, CurvesDriveTransformChannelsAndComponentFieldsAtTheirTimes) {
    WriteClip("Swing", R"({"length": 2, "curves": [
        {"path": "Arm", "property": "localPosition.y", "keys": [[0, 0], [2, 4]]},
        {"path": "Arm", "property": "localEulerAngles.y", "keys": [[0, 0], [1, 90], [2, 90]]},
        {"path": "Arm/Hand", "property": "localScale.z", "keys": [[1, 1], [2, 3]]},
        {"property": "Image.color.a", "keys": [[0, 0], [2, 1]]},
        {"property": "Lamp.intensity", "keys": [[0, 10], [2, 0]]},
        {"property": "Lamp.level", "keys": [[0, 0], [2, 4]]},
        {"property": "Lamp.lit", "keys": [[0, 0], [0.4, 1]]},
        {"property": "Lamp.offset.z", "keys": [[0, -1], [2, 1]]}]})");
    // The undriven neighbours of the driven channels get values of their own, such as arm position
    // 5 and 6, pitch 30 and offset x 7, so a curve that overwrote the whole vector would show.
    Load(R"({"objects": [{"name": "Rig", "components": [{"type": "Image", "color": [0.5, 0.25, 1, 1]},
        {"type": "Lamp", "offset": [7, 8, 9]}, {"type": "Animation", "clip": {"asset": "anim/Swing.json"}}],
        "children": [{"name": "Arm", "position": [5, 0, 6], "rotation": [30, 0, 0],
                      "children": [{"name": "Hand", "scale": [2, 2, 2]}]}]}]})");
    Transform& arm = world.Find("Rig/Arm")->transform();
    Transform& hand = world.Find("Rig/Arm/Hand")->transform();
    const Image& image = Get<Image>("Rig");
    const Lamp& lamp = Get<Lamp>("Rig");
    ASSERT_TRUE(Get<Animation>("Rig").isPlaying()) << "played automatically at enable";

    // The expected state at one moment. `at` counts seconds from the start of the play, and rows
    // must be in rising order because the loop runs just the difference from the row before.
    struct Sample {
        double at;
        float y, yaw, handZ, alpha, intensity;
        int level;
        bool lit;
        float offsetZ;
    };
    // At 0.5 s, for example, y is 4 * 0.5 / 2 = 1, yaw 90 * 0.5 = 45, intensity 10 - 10 * 0.5 / 2
    // = 7.5 and offset z -1 + 2 * 0.5 / 2 = -0.5. The level rows fall on whole numbers and lit is
    // read at 0 and past its last key, so the table does not settle how values in between are
    // rounded.
    const Sample samples[] = {
        {0.0, 0.0f, 0.0f, 1.0f, 0.0f, 10.0f, 0, false, -1.0f}, // applied at the play, before any frame
        {0.5, 1.0f, 45.0f, 1.0f, 0.25f, 7.5f, 1, true, -0.5f}, // before its first key a curve holds that key
        {1.5, 3.0f, 90.0f, 2.0f, 0.75f, 2.5f, 3, true, 0.5f},  {2.0, 4.0f, 90.0f, 3.0f, 1.0f, 0.0f, 4, true, 1.0f},
        {3.0, 4.0f, 90.0f, 3.0f, 1.0f, 0.0f, 4, true, 1.0f}, // a Once clip holds its last values
    };
    double now = 0.0;
    for (const Sample& s : samples) {
        Run(s.at - now);
        now = s.at;
        SCOPED_TRACE("at " + std::to_string(s.at));
        EXPECT_NEAR(arm.localPosition().y, s.y, 1e-4f);
        EXPECT_NEAR(arm.localEulerAngles().y, s.yaw, 1e-3f);
        EXPECT_NEAR(hand.localScale().z, s.handZ, 1e-4f);
        EXPECT_NEAR(image.color.a, s.alpha, 1e-5f);
        EXPECT_NEAR(lamp.intensity, s.intensity, 1e-4f);
        EXPECT_EQ(lamp.level, s.level);
        EXPECT_EQ(lamp.lit, s.lit);
        EXPECT_NEAR(lamp.offset.z, s.offsetZ, 1e-5f);
        // What the clip does not animate stays as the scene set it.
        EXPECT_NEAR(arm.localPosition().x, 5.0f, 1e-5f);
        EXPECT_NEAR(arm.localPosition().z, 6.0f, 1e-5f);
        EXPECT_NEAR(arm.localEulerAngles().x, 30.0f, 1e-3f);
        EXPECT_NEAR(hand.localScale().x, 2.0f, 1e-5f);
        EXPECT_FLOAT_EQ(image.color.r, 0.5f);
        EXPECT_FLOAT_EQ(lamp.offset.x, 7.0f);
    }
    EXPECT_FALSE(Get<Animation>("Rig").isPlaying());
}

TEST_F(AnimTest, EventsReachEveryComponentThatHasTheMethodAndPassTheirArgument) {
    WriteClip("Blink", R"({"length": 1, "events": [{"time": 0.25, "method": "Mark"},
                                                   {"time": 0.55, "method": "MarkWith", "arg": 7}]})");
    Load(R"({"objects": [{"name": "A", "components": [{"type": "Lamp"}, {"type": "Image"}, {"type": "Lamp"},
        {"type": "Animation", "clip": {"asset": "anim/Blink.json"}}],
        "children": [{"name": "Child", "components": [{"type": "Lamp"}]}]}]})");
    // Entries 0 and 1 are the two lamps on A itself, and entry 2 is the child's.
    std::vector<Lamp*> lamps = world.Find("A")->GetComponentsInChildren<Lamp>();
    ASSERT_EQ(lamps.size(), 3u);
    Run(0.2);
    EXPECT_TRUE(lamps[0]->markTimes.empty());
    // The playhead moves in steps of 0.1, so no frame lands on 0.25. The event waits for the step
    // from 0.2 to 0.3, and 0.3 is the time recorded.
    Run(0.2);
    ASSERT_EQ(lamps[0]->markTimes.size(), 1u);
    EXPECT_NEAR(lamps[0]->markTimes[0], 0.3f, 1e-5f) << "in the frame whose playhead crosses 0.25";
    EXPECT_EQ(lamps[1]->markTimes.size(), 1u);
    EXPECT_TRUE(lamps[2]->markTimes.empty()) << "only the playing object's components";
    // Runs on to 1.0, past the second event at 0.55. The child's lamp still shows -1, since no
    // event reached it.
    Run(0.6);
    EXPECT_EQ(lamps[0]->lastArg, 7);
    EXPECT_EQ(lamps[1]->lastArg, 7);
    EXPECT_EQ(lamps[2]->lastArg, -1);
}

TEST_F(AnimTest, LoopingClipsFireTheirEventsEachCycleAndClampedOnesOnce) {
    WriteClip("Loop", R"({"length": 1, "wrapMode": "Loop", "events": [{"time": 0, "method": "Mark"},
                                                                    {"time": 1, "method": "MarkWith", "arg": 1}]})");
    WriteClip("Clamp", R"({"length": 1, "wrapMode": "ClampForever", "events": [{"time": 1, "method": "Mark"}],
                           "curves": [{"property": "Lamp.intensity", "keys": [[0, 0], [1, 5]]}]})");
    Load(R"({"objects": [
        {"name": "L", "components": [{"type": "Lamp"}, {"type": "Animation", "clip": {"asset": "anim/Loop.json"}}]},
        {"name": "C", "components": [{"type": "Lamp"}, {"type": "Animation", "clip": {"asset": "anim/Clamp.json"}}]}
    ]})");
    Lamp& loop = Get<Lamp>("L");
    // With 0 here, the first entry means that no end event has come yet. The handler puts it back
    // to 0 each time, so a later 1 shows that an end event came since the previous start.
    loop.lastArg = 0;
    std::vector<int> endSeenAtStart;
    // Setting the handler after the load is early enough: the event at time 0 waits for the first
    // frame.
    loop.onMark = [&](Lamp& l) {
        endSeenAtStart.push_back(l.lastArg);
        l.lastArg = 0;
    };
    Run(2.4, 0.3); // the steps to 1.2 and 2.1 each cross a cycle's end and the next one's start
    EXPECT_EQ(endSeenAtStart, (std::vector<int>{0, 1, 1})) << "each cycle's end event fires before the next start";
    EXPECT_TRUE(Get<Animation>("L").isPlaying());

    Lamp& clamp = Get<Lamp>("C");
    // The frame that crosses the end steps from 0.9 to 1.2, but the recorded time is held at the
    // length, 1.0. The remaining frames up to 2.4 s add no second mark.
    EXPECT_EQ(clamp.markTimes, std::vector<float>{1.0f});
    EXPECT_FLOAT_EQ(clamp.intensity, 5.0f);
    EXPECT_TRUE(Get<Animation>("C").isPlaying()) << "ClampForever keeps playing at its end";
}

TEST_F(AnimTest, AnEventMayStopRestartOrSwitchOffItsOwnPlayer) {
    // Both events share time 0.5 and come in file order, so Mark runs while MarkWith is still
    // pending in the same frame.
    WriteClip("Twice", R"({"length": 1, "events": [{"time": 0.5, "method": "Mark"},
                                                   {"time": 0.5, "method": "MarkWith", "arg": 3}]})");
    Load(R"({"objects": [{"name": "A", "components": [{"type": "Lamp"},
        {"type": "Animation", "clip": {"asset": "anim/Twice.json"}}]}]})");
    Lamp& lamp = Get<Lamp>("A");
    Animation& anim = Get<Animation>("A");

    // Calls 1 and 2 restart the clip and call 3 switches the object off. Each run needs 0.5 s to
    // reach the event, about 1.5 s in all, so 3 s leave room for further calls if the switch-off
    // did not hold.
    int restarts = 0;
    lamp.onMark = [&](Lamp& l) {
        if (++restarts < 3) {
            l.GetComponent<Animation>()->Play();
        } else {
            l.gameObject().SetActive(false);
        }
    };
    Run(3.0);
    EXPECT_EQ(restarts, 3) << "each restart plays the clip again from 0";
    EXPECT_EQ(lamp.lastArg, -1) << "events after the one that restarted or stopped the play do not fire";
    EXPECT_FALSE(anim.isPlaying());

    // Now the object is destroyed from inside its own event. No Play call is needed, because the
    // clip plays automatically when the object comes back on. `lamp` and `anim` must not be used
    // afterwards, so the last check goes by name.
    lamp.onMark = [](Lamp& l) { l.world().Destroy(l.gameObject()); };
    lamp.gameObject().SetActive(true);
    Run(1.0);
    EXPECT_EQ(world.Find("A"), nullptr);
}

TEST_F(AnimTest, PlayByNameChoosesAmongTheClipsAndWarnsOnAnUnknownName) {
    // Up gives no name and is addressed by its file's name, while Down.json calls itself Sink.
    WriteClip("Up", R"({"curves": [{"property": "localPosition.y", "keys": [[0, 0], [1, 1]]}]})");
    WriteClip("Down", R"({"name": "Sink", "curves": [{"property": "localPosition.y", "keys": [[0, 0], [1, -1]]}]})");
    Load(R"({"objects": [{"name": "A", "components": [{"type": "Animation", "playAutomatically": false,
        "clip": {"asset": "anim/Up.json"}, "clips": [{"asset": "anim/Down.json"}]}]}]})");
    Animation& anim = Get<Animation>("A");
    Transform& t = anim.transform();
    ASSERT_TRUE(anim.Play("Sink"));
    EXPECT_TRUE(anim.IsPlaying("Sink"));
    Run(0.5);
    ASSERT_TRUE(anim.Play("Up"));
    EXPECT_FALSE(anim.IsPlaying("Sink"));
    EXPECT_TRUE(anim.IsPlaying("Up"));
    Run(0.5);
    // Sink had taken y down to -0.5. Up starts from its own first key and reaches 0.5 after 0.5 s,
    // so Sink no longer writes this channel.
    EXPECT_NEAR(t.localPosition().y, 0.5f, 1e-5f);

    LogCapture log;
    EXPECT_FALSE(anim.Play("Down")) << "clips are addressed by their own names, not their files";
    EXPECT_TRUE(anim.IsPlaying("Up")) << "a refused play leaves the current one alone";
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"Animation on 'A': no clip named 'Down'"});
}

// The curve and the event without a target each warn on the first play and stay silent on the
// second. The rest still works: y ends at 2, and two plays give two marks although OnEnd stands
// before Mark at the same time.
TEST_F(AnimTest, AClipMissingItsTargetsWarnsOncePerClipAndAnimatesTheRest) {
    WriteClip("Stray", R"({"length": 1, "curves": [{"path": "Gone", "property": "localPosition.x", "keys": [[0, 1]]},
                                                   {"property": "localPosition.y", "keys": [[0, 0], [1, 2]]}],
                           "events": [{"time": 0.5, "method": "OnEnd"}, {"time": 0.5, "method": "Mark"}]})");
    Load(R"({"objects": [{"name": "A", "components": [{"type": "Lamp"},
        {"type": "Animation", "clip": {"asset": "anim/Stray.json"}, "playAutomatically": false}]}]})");
    Animation& anim = Get<Animation>("A");
    // The scene is already loaded here and the warnings are still caught, so they come from
    // playing the clip. That is why playAutomatically is off.
    LogCapture log;
    for (int i = 0; i < 2; ++i) {
        anim.Play();
        Run(1.0);
    }
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Animation on 'A': anim/Stray.json: curve 'localPosition.x' at 'Gone': no "
                                        "object at that path below this object (skipped)",
                                        "Animation on 'A': anim/Stray.json: event 'OnEnd': no component of this "
                                        "object has that method (skipped)"}));
    EXPECT_FLOAT_EQ(anim.transform().localPosition().y, 2.0f);
    EXPECT_EQ(Get<Lamp>("A").markTimes.size(), 2u);
}

} // namespace
} // namespace bistro::testing
