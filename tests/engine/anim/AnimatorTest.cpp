/*
 * Runs Animator controllers over a small rig and checks which state is current, where the bones
 * end up and what is logged or reported for faulty data. RigTest writes the clips up front; a test
 * hands controller JSON to Rig, which stores and loads it, then sets parameters and steps the
 * world so that transitions are taken and poses written. A frame has to run between setting a
 * parameter and checking the state. The later cases leave the rig aside and look at load errors
 * and validation reports.
 */
#include "tests/engine/anim/AnimatorFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/SceneLoader.h"
#include "engine/data/Validation.h"

namespace bistro::testing {
namespace {

/// A rig of two bones under an animator whose controller the test writes.
class RigTest : public AnimatorTest {
protected:
    // A single-key curve holds one value throughout, so blends can be worked out by hand. High and
    // Wave leave out the leg that Low drives, which lets tests see what becomes of a bone that one
    // clip moves and another does not. Ramp moves 1 unit per second, so the arm's x equals the
    // clip time.
    RigTest() {
        Write("anim/Ramp.json", R"({"length": 1, "wrapMode": "Loop",
            "curves": [{"path": "Arm", "property": "localPosition.x", "keys": [[0, 0], [1, 1]]}]})");
        Write("anim/Low.json", R"({"length": 1, "wrapMode": "Loop", "curves": [
            {"path": "Arm", "property": "localPosition.x", "keys": [[0, 0]]},
            {"path": "Arm", "property": "localEulerAngles.y", "keys": [[0, 0]]},
            {"path": "Leg", "property": "localPosition.x", "keys": [[0, 1]]}]})");
        Write("anim/High.json", R"({"length": 1, "wrapMode": "Loop", "curves": [
            {"path": "Arm", "property": "localPosition.x", "keys": [[0, 2]]},
            {"path": "Arm", "property": "localEulerAngles.y", "keys": [[0, 90]]}]})");
        Write("anim/Wave.json", R"({"length": 1, "wrapMode": "Loop",
            "curves": [{"path": "Arm", "property": "localPosition.x", "keys": [[0, 4]]}]})");
    }

    // Writes the controller to a fixed path, then loads the scene that names it; the file has to
    // be there before the load. A test that calls this again with other text replaces the asset
    // database first, so that the new text is read.
    Animator& Rig(const std::string& controller) {
        Write("anim/Rig.json", controller);
        Load(R"({"objects": [{"name": "Rig",
            "components": [{"type": "Animator", "controller": {"asset": "anim/Rig.json"}}],
            "children": [{"name": "Arm"}, {"name": "Leg"}]}]})");
        return Get<Animator>("Rig");
    }
    // Bones are direct children of the rig and are looked up by path on each call.
    Transform& Bone(const std::string& name) { return Object("Rig/" + name).transform(); }
    float ArmX() { return Bone("Arm").localPosition().x; }
};

TEST_F(RigTest, TheFirstMatchingTransitionInFileOrderWins) {
    struct Transition {
        const char* from;
        const char* to;
        const char* conditions; ///< the entries of its condition list
    };
    struct Case {
        Transition first, second; ///< in file order
        const char* expected;
    };
    const char* const positive = R"({"parameter": "n", "greater": 0})";
    const char* const isOne = R"({"parameter": "n", "equals": 1})";
    // With n = 1 both transitions hold in the first three rows, so file order decides, even
    // between AnyState and a named state. In the fourth, the one that holds leaves from B and the
    // other needs 2, so A stays. In the fifth, n < 0 fails, while 1 is above 0 and below 2 and so
    // meets both conditions of the second.
    const Case cases[] = {
        {{"A", "B", positive}, {"A", "C", isOne}, "B"},
        {{"A", "C", isOne}, {"A", "B", positive}, "C"},
        {{"AnyState", "C", isOne}, {"A", "B", R"({"parameter": "n", "notEqual": 0})"}, "C"},
        {{"B", "C", isOne}, {"A", "B", R"({"parameter": "n", "equals": 2})"}, "A"},
        {{"A", "B", R"({"parameter": "n", "less": 0})"},
         {"A", "C", R"({"parameter": "n", "greater": 0}, {"parameter": "n", "less": 2})"},
         "C"},
    };
    // Conditions are pasted in as ready JSON, so one transition can carry several, separated by
    // commas, and all of them must hold.
    const auto json = [](const Transition& t) {
        return std::string(R"({"from": ")") + t.from + R"(", "to": ")" + t.to + R"(", "conditions": [)" + t.conditions +
               "]}";
    };
    for (const Case& c : cases) {
        const std::string transitions = json(c.first) + ", " + json(c.second);
        SCOPED_TRACE(transitions);
        // The old scene goes before the database that served it is replaced. A new database is
        // needed because each case rewrites the same controller path.
        world.UnloadScene();
        assets = std::make_unique<AssetDatabase>(folder.path());
        Animator& a = Rig(std::string(R"({"parameters": [{"name": "n", "type": "int"}], "layers": [{
            "defaultState": "A", "states": [{"name": "A"}, {"name": "B"}, {"name": "C"}],
            "transitions": [)") +
                          transitions + "]}]}");
        // The file gives n no default and it starts at 0. These frames show that no transition
        // fires by itself, so a later change of state comes from SetInteger.
        Run(0.2);
        EXPECT_EQ(a.CurrentStateName(), "A") << "nothing holds at n = 0";
        a.SetInteger("n", 1);
        world.Frame(0.05);
        EXPECT_EQ(a.CurrentStateName(), c.expected);
    }
}

TEST_F(RigTest, ACrossFadeBlendsPositionAndRotationOverItsDuration) {
    Animator& a = Rig(R"({"parameters": [{"name": "go", "type": "bool"}], "layers": [{
        "defaultState": "Low", "states": [{"name": "Low", "clip": "anim/Low.json"}, {"name": "High", "clip": "anim/High.json"}],
        "transitions": [{"from": "Low", "to": "High", "duration": 1, "conditions": [{"parameter": "go", "equals": true}]}]}]})");
    Run(0.2);
    EXPECT_FLOAT_EQ(ArmX(), 0.0f);
    a.SetBool("go", true);
    world.Frame(0.1); // the fade starts from the outgoing pose
    // The state name is the target's from the first frame of the fade, while the pose is still the
    // old one. If this frame's 0.1 s counted towards the fade, the arm would already be at 2 * 0.1
    // = 0.2.
    EXPECT_EQ(a.CurrentStateName(), "High");
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_NEAR(ArmX(), 0.0f, 1e-5f);
    // Five steps of 0.1 s are half of the 1 s fade: x is 0 + (2 - 0) * 0.5 = 1, and the yaw is
    // half of 90. The leg moves from Low's 1 towards its place in the scene, 0, and stands at 0.5.
    Run(0.5, 0.1);
    EXPECT_NEAR(ArmX(), 1.0f, 1e-4f);
    EXPECT_NEAR(Angle(Bone("Arm").localRotation(), Quat::Euler(0, 45, 0)), 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(Bone("Leg").localPosition().x, 0.5f) << "a bone only the outgoing clip drives fades to its rest";
    Run(0.5, 0.1);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_NEAR(ArmX(), 2.0f, 1e-4f);
    EXPECT_NEAR(Angle(Bone("Arm").localRotation(), Quat::Euler(0, 90, 0)), 0.0f, 0.05f);
}

TEST_F(RigTest, AHigherLayerOverridesOnlyTheBonesItsClipDrivesByItsWeight) {
    // Empty has no clip, so while the upper layer is in it the lower layer's pose comes through
    // unchanged. The transitions give no duration and are finished within the frames run before
    // each check.
    Animator& a = Rig(R"({"parameters": [{"name": "wave", "type": "bool"}], "layers": [
        {"defaultState": "Low", "states": [{"name": "Low", "clip": "anim/Low.json"}]},
        {"weight": 0.5, "defaultState": "Empty", "states": [{"name": "Empty"}, {"name": "Wave", "clip": "anim/Wave.json"}],
         "transitions": [{"from": "Empty", "to": "Wave", "conditions": [{"parameter": "wave", "equals": true}]},
                         {"from": "Wave", "to": "Empty", "conditions": [{"parameter": "wave", "equals": false}]}]}]})");
    Run(0.2);
    EXPECT_FLOAT_EQ(ArmX(), 0.0f);
    a.SetBool("wave", true);
    Run(0.2);
    EXPECT_EQ(a.CurrentStateName(0), "Low");
    EXPECT_EQ(a.CurrentStateName(1), "Wave");
    // Low's 0 and Wave's 4 at weight 0.5 give 0 + (4 - 0) * 0.5 = 2. Wave has no curve for the
    // leg, which keeps Low's full 1.
    EXPECT_FLOAT_EQ(ArmX(), 2.0f);
    EXPECT_FLOAT_EQ(Bone("Leg").localPosition().x, 1.0f);
    a.SetBool("wave", false);
    Run(0.2);
    EXPECT_FLOAT_EQ(ArmX(), 0.0f);
}

TEST_F(RigTest, StatesLoopTheirClipsOnGameTimeAndStandStillWhenStoppedOrSwitchedOff) {
    Animator& a = Rig(R"({"layers": [{"defaultState": "Ramp",
        "states": [{"name": "Ramp", "clip": "anim/Ramp.json", "speed": 0.5}]}]})");
    Run(0.6);
    EXPECT_NEAR(ArmX(), 0.3f, 1e-4f) << "at half speed";
    world.time.timeScale = 0.0f;
    Run(1.0);
    EXPECT_NEAR(ArmX(), 0.3f, 1e-4f) << "time scale 0";
    world.time.timeScale = 1.0f;
    // 1.6 s at half speed add 0.8 to the 0.3 reached before; the second spent at time scale 0 adds
    // nothing.
    Run(1.6);
    EXPECT_NEAR(ArmX(), 0.1f, 1e-4f) << "1.1 clip seconds wrap to 0.1";
    a.SetEnabled(false);
    Run(0.4);
    EXPECT_NEAR(ArmX(), 0.1f, 1e-4f) << "disabled";
    a.SetEnabled(true);
    // The last check covers the inactive spell too: 0.1 + 0.4 * 0.5 = 0.3. Counting the inactive
    // 0.4 s as well would give 0.5, and starting over from 0 would give 0.2.
    Object("Rig").SetActive(false);
    Run(0.4);
    Object("Rig").SetActive(true);
    Run(0.4);
    EXPECT_NEAR(ArmX(), 0.3f, 1e-4f) << "it carries on from where it stood";
}

TEST_F(RigTest, AnUnknownParameterWarnsOncePerNamePerAnimator) {
    const std::string controller = R"({"parameters": [{"name": "n", "type": "int", "default": 3}],
        "layers": [{"defaultState": "A", "states": [{"name": "A"}]}]})";
    Animator& a = Rig(controller);
    LogCapture log;
    // Three different calls on 'nope' give one warning, because the name is remembered and not the
    // call. Reading an unknown bool gives false. The wrong type on 'n' is a fault of another name
    // and gets its own warning.
    a.SetBool("nope", true);
    a.SetInteger("nope", 1);
    EXPECT_FALSE(a.GetBool("nope"));
    a.SetBool("n", true);
    EXPECT_EQ(a.GetInteger("n"), 3) << "the default, untouched by the refused set";
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Animator on 'Rig': no parameter 'nope' in anim/Rig.json",
                                        "Animator on 'Rig': parameter 'n' is an int, not a bool"}));
    log.Clear();
    // The second animator uses the same controller file, so its warning shows that the names
    // already reported are kept per animator and not with the controller.
    Load(
        R"({"objects": [{"name": "Other", "components": [{"type": "Animator", "controller": {"asset": "anim/Rig.json"}}]}]})");
    Get<Animator>("Other").SetBool("nope", true);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u) << "each animator warns for itself";
}

TEST_F(RigTest, ControllerFaultsNameTheFileAndTheFault) {
    // A controller text and a part of the message that loading it must give.
    struct Case {
        const char* text;
        const char* fault;
    };
    // Each text breaks one rule and is otherwise complete, so the message can be tied to that
    // rule. A state may go without a clip, which keeps the rows short.
    const Case cases[] = {
        {R"({"layers": [{"defaultState": "A", "states": [{"name": "A", "clip": "anim/Missing.json"}]}]})",
         "state 'A': unknown clip 'anim/Missing.json'"},
        {R"({"layers": [{"defaultState": "A", "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "ghost", "equals": true}]}]}]})",
         "condition on unknown parameter 'ghost'"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A"}]}]})", "layer 'Base': no default state"},
        {R"({"layers": [{"name": "Base", "defaultState": "Z", "states": [{"name": "A"}]}]})",
         "the default state 'Z' is not one of its states"},
        {R"({"parameters": [{"name": "b", "type": "bool"}], "layers": [{"defaultState": "A", "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "b", "greater": 0}]}]}]})",
         "a bool parameter tests equals true or false"},
        {R"({"layers": [{"defaultState": "A", "states": [{"name": "A"}], "transitions": [{"from": "Q", "to": "A"}]}]})",
         "from names no state of the layer (or AnyState): 'Q'"},
        {R"({"layers": []})", "layers must be a non-empty list"},
        {"{not json", "not an animator controller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case writes the same path, so it gets its own database and no earlier result for
        // that path can answer the load.
        AssetDatabase fresh(folder.path());
        Write("anim/Bad.json", c.text);
        std::string error;
        EXPECT_FALSE(fresh.Load<AnimatorController>("anim/Bad.json", &error));
        // A search from the right that starts at position 0 can match only at the very beginning,
        // so the file name has to lead the message. The fault may stand anywhere in it.
        EXPECT_EQ(error.rfind("anim/Bad.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

TEST_F(RigTest, ValidationReportsAControllerThatDoesNotLoadAndClipsThatFindNoBone) {
    Write("anim/Bad.json", R"({"layers": [{"states": [{"name": "A"}]}]})");
    Write("anim/Rig.json",
          R"({"layers": [{"defaultState": "R", "states": [{"name": "R", "clip": "anim/Ramp.json"}]}]})");
    // The build and the check below write into this one report, so the lines can be tested in
    // order.
    ValidationReport report;
    auto roots = SceneLoader::BuildSceneFromText(world, *assets, R"({"objects": [
        {"name": "Broken", "components": [{"type": "Animator", "controller": {"asset": "anim/Bad.json"}}]},
        {"name": "Boneless", "components": [{"type": "Animator", "controller": {"asset": "anim/Rig.json"}}]}]})",
                                                 "scenes/Test.json", &report);
    // The roots are checked as built; they are not spawned and no frame runs.
    for (GameObject* root : roots) {
        SceneLoader::CheckData(*root, "scenes/Test.json", report);
    }
    // Broken accounts for two lines: the failed load with its cause, then the controller it is
    // left without. Boneless has a good controller but no child named Arm for Ramp's curve. A
    // layer without a name is reported by its index, as 'layer 0'.
    ASSERT_EQ(report.Lines().size(), 3u) << ::testing::PrintToString(report.Lines());
    EXPECT_NE(report.Lines()[0].find("Broken"), std::string::npos);
    EXPECT_NE(report.Lines()[0].find("anim/Bad.json: layer 'layer 0': no default state"), std::string::npos);
    EXPECT_NE(report.Lines()[1].find("no controller"), std::string::npos);
    EXPECT_NE(report.Lines()[2].find("anim/Ramp.json: curve 'localPosition.x' at 'Arm': no object at that path"),
              std::string::npos)
        << report.Lines()[2];
}

TEST_F(RigTest, ValidationLoadsEveryControllerAndClipOfTheAnimFolder) {
    Write("project.json", "{}");
    // No scene refers to this controller, so it is found by going through the folder. It has two
    // separate faults, a missing clip and an undeclared parameter, and both must be reported: the
    // check may not stop at the first.
    Write("anim/Unused.json", R"({"parameters": [{"name": "b", "type": "bool"}],
        "layers": [{"defaultState": "A", "states": [{"name": "A", "clip": "anim/Gone.json"}],
                    "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "c", "equals": true}]}]}]})");
    // A position has the channels x, y and z, so `w` names none and the curve is refused. The
    // message points to it by index, counted from 0.
    Write("anim/BadClip.json", R"({"curves": [{"property": "localPosition.w", "keys": [[0, 1]]}]})");
    const ValidationReport report = ValidateAssets(folder.path());
    // Looks for a text anywhere in any line, so the test depends neither on the order of the lines
    // nor on what else the folder's check reports.
    const auto has = [&](const std::string& text) {
        return std::any_of(report.Lines().begin(), report.Lines().end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("anim/Unused.json: layer 'layer 0', state 'A': unknown clip 'anim/Gone.json'"))
        << ::testing::PrintToString(report.Lines());
    EXPECT_TRUE(has("condition on unknown parameter 'c'"));
    EXPECT_TRUE(has("anim/BadClip.json: curve 0"));
    // The clips written by the constructor lie in the same folder and are checked along with the
    // bad files.
    EXPECT_FALSE(has("Ramp.json")) << "the good clips pass";
}

} // namespace
} // namespace bistro::testing
