/*
 * Plays a two-second clip on the camera below a cutscene object and checks when play starts, stops
 * and reports its end. The scene loads with the cutscene off; switching the object on starts play
 * at time 0, and switching it off stops play without an end event. The event goes to a listener on
 * a separate object, which counts it and, if so configured, switches the cutscene off from within
 * the handler.
 */
#include "tests/engine/anim/AnimFixture.h"

namespace bistro::testing {
namespace {

/// A cutscene that flies its own camera 10 m forward in 2 s, off at load, and a director that hears its end.
class CutsceneTest : public AnimTest {
protected:
    // The clip's z keys are absolute: they replace the camera's own z of -3 instead of adding to
    // it, so z is 0 at the start and 10 at the end. A null "switchOff" leaves the cutscene active
    // after its end.
    void Build(bool endSwitchesOff, bool unscaled = false) {
        WriteClip("Fly", R"({"length": 2, "curves": [
            {"path": "CutsceneCamera", "property": "localPosition.z", "keys": [[0, 0], [2, 10]]}]})");
        Load(std::string(R"({"objects": [
            {"name": "Director", "components": [{"type": "EndListener", "switchOff": )") +
             (endSwitchesOff ? R"("Cutscene")" : "null") + R"(}]},
            {"name": "Cutscene", "active": false,
             "components": [{"type": "CutscenePlayer", "clip": {"asset": "anim/Fly.json"}, "unscaledTime": )" +
             (unscaled ? "true" : "false") + R"(,
                             "onEnd": [{"target": "Director:EndListener", "method": "OnEnd"}]}],
             "children": [{"name": "CutsceneCamera", "position": [1, 2, -3]}]}
        ]})");
        cutscene = world.Find("Cutscene");
        player = &Get<CutscenePlayer>("Cutscene");
        camera = &world.Find("Cutscene/CutsceneCamera")->transform();
        listener = &Get<EndListener>("Director");
    }

    // These point into the scene loaded last; Build must run again after an unload before they are
    // used.
    GameObject* cutscene = nullptr;
    CutscenePlayer* player = nullptr;
    Transform* camera = nullptr;
    EndListener* listener = nullptr;
};

TEST_F(CutsceneTest, PlaysEachTimeItIsSwitchedOnAndRaisesItsEndOncePerPlay) {
    Build(true);
    Run(1.0);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FLOAT_EQ(camera->localPosition().z, -3.0f);

    for (int play = 1; play <= 2; ++play) {
        SCOPED_TRACE("play " + std::to_string(play));
        cutscene->SetActive(true);
        EXPECT_TRUE(player->isPlaying());
        EXPECT_FLOAT_EQ(player->time(), 0.0f);
        // The first pose is already applied inside SetActive, before any frame runs, so the camera
        // never shows a frame at its old place.
        EXPECT_FLOAT_EQ(camera->localPosition().z, 0.0f);
        Run(1.0);
        EXPECT_NEAR(camera->localPosition().z, 5.0f, 1e-4f);
        EXPECT_EQ(camera->localPosition().x, 1.0f) << "only the animated axis moves";
        // One second into the second play only the first play's end has been counted: play 2
        // expects 1.
        EXPECT_EQ(listener->ends, play - 1);
        Run(1.0);
        EXPECT_EQ(listener->ends, play);
        EXPECT_FLOAT_EQ(camera->localPosition().z, 10.0f);
        EXPECT_FALSE(cutscene->activeSelf()) << "the end handler switched it off";
        EXPECT_FALSE(player->isPlaying());
        Run(2.0);
        EXPECT_EQ(listener->ends, play);
    }
}

TEST_F(CutsceneTest, SwitchedOffBeforeItsEndItRaisesNothingAndStartsOverWhenSwitchedOn) {
    Build(false);
    cutscene->SetActive(true);
    Run(1.0);
    cutscene->SetActive(false);
    EXPECT_FALSE(player->isPlaying());
    Run(2.0);
    EXPECT_EQ(listener->ends, 0);
    EXPECT_NEAR(camera->localPosition().z, 5.0f, 1e-4f) << "left where it was";

    cutscene->SetActive(true);
    EXPECT_FLOAT_EQ(player->time(), 0.0f);
    // Needs the full two seconds again, because play restarted at 0 and did not resume from the
    // one second reached before.
    Run(2.0);
    EXPECT_EQ(listener->ends, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(cutscene->activeSelf());
    Run(1.0);
    EXPECT_EQ(listener->ends, 1);
    // The time stays at the clip's length although another second has run.
    EXPECT_FLOAT_EQ(player->time(), 2.0f);

    // The object is still active here, so there is no switching on to start the clip; Play has to
    // do it.
    EXPECT_TRUE(player->Play()) << "and plays again on request";
    Run(2.0);
    EXPECT_EQ(listener->ends, 2);
}

TEST_F(CutsceneTest, RunsOnGameTimeUnlessToldToUseTheRealClock) {
    for (const bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled ? "unscaled" : "game time");
        Build(false, unscaled);
        world.time.timeScale = 0.0f;
        cutscene->SetActive(true);
        Run(2.0);
        EXPECT_FLOAT_EQ(camera->localPosition().z, unscaled ? 10.0f : 0.0f);
        EXPECT_EQ(listener->ends, unscaled ? 1 : 0);
        // On game time the clip stood still so far and now plays its two seconds to the end. On
        // the real clock it has already ended, and the extra time must not raise a second end.
        // Both passes therefore expect 1.
        world.time.timeScale = 1.0f;
        Run(2.0);
        EXPECT_EQ(listener->ends, 1);
        world.UnloadScene();
    }
}

} // namespace
} // namespace bistro::testing
