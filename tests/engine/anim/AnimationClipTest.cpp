#include "tests/engine/anim/AnimFixture.h"

#include "tests/support/TestGame.h"

namespace bistro::testing {
namespace {

TEST(AnimationCurve, HoldsTheEndKeysOutsideAndInterpolatesLinearlyBetween) {
    // Keys are {time, value} in ascending time; equal times are allowed. Halfway from 0.5 to 1.5
    // gives (2 + 4) / 2 = 3, and 1.75 lies halfway down from 4 to 0, giving 2. The value 0 at time
    // 2 is approached but never returned there, since the second key at that time takes over.
    const AnimationCurve curve{{{0.5f, 2.0f}, {1.5f, 4.0f}, {2.0f, 0.0f}, {2.0f, 10.0f}, {3.0f, 10.0f}}};
    const std::pair<float, float> cases[] = {
        {0.0f, 2.0f},  {0.5f, 2.0f},  {1.0f, 3.0f},
        {1.5f, 4.0f},  {1.75f, 2.0f}, {2.0f, 10.0f}, // two keys at one time make a step: the later one holds from there
        {2.5f, 10.0f}, {9.0f, 10.0f},
    };
    for (const auto& [time, value] : cases) {
        EXPECT_FLOAT_EQ(curve.Evaluate(time), value) << "at " << time;
    }
}

TEST_F(AnimTest, TheShippedFadeClipLoadsAsTheOverlayNeedsIt) {
    // A separate database rooted at the shipped assets, because the fixture's own one reads the
    // test folder.
    AssetDatabase shipped(TestGame::ShippedAssets());
    std::string error;
    AssetRef<AnimationClip> fade = shipped.Load<AnimationClip>("anim/FadeEffect.json", &error);
    ASSERT_TRUE(fade) << error;
    EXPECT_EQ(fade->name, "FadeEffect");
    EXPECT_FLOAT_EQ(fade->length, 0.5f);
    EXPECT_EQ(fade->wrapMode, WrapMode::Once);
    ASSERT_EQ(fade->curves.size(), 1u);
    const ClipCurve& alpha = fade->curves[0];
    EXPECT_EQ(alpha.path, "");
    // The curve's target must be the very field entry that the registered Image type holds, so an
    // equal name on another type would not pass.
    EXPECT_EQ(alpha.target.field, Types::Find("Image")->FindField("color"));
    // Elements count from zero in the order r, g, b, a, so 3 is the alpha channel.
    EXPECT_EQ(alpha.target.element, 3);
    EXPECT_FLOAT_EQ(alpha.curve.Evaluate(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(alpha.curve.Evaluate(0.5f), 0.0f);
    ASSERT_EQ(fade->events.size(), 1u);
    EXPECT_EQ(fade->events[0].method, "DisableSelf");
    // An event exactly at the clip's length is accepted; only a later one is refused as past the
    // end.
    EXPECT_FLOAT_EQ(fade->events[0].time, 0.5f);
}

TEST_F(AnimTest, DefaultsNameAndLengthFromTheFileAndItsLastKeyOrEvent) {
    // Keys may be written as objects or as [time, value] pairs, and both forms are mixed here. The
    // last key is at 1.5 and the event at 2.25, so the length becomes the later of the two, 2.25.
    WriteClip("Glow", R"({"curves": [{"property": "Lamp.intensity", "keys": [{"time": 0, "value": 0}, [1.5, 2]]}],
                         "events": [{"time": 2.25, "method": "Mark"}]})");
    std::string error;
    AssetRef<AnimationClip> clip = assets->Load<AnimationClip>("anim/Glow.json", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "Glow");
    EXPECT_FLOAT_EQ(clip->length, 2.25f);
}

TEST_F(AnimTest, RejectsABadClipWithItsFileNameAndTheFault) {
    struct Case {
        const char* body;
        const char* fault;
    };
    // Each body carries one fault, so the expected text can come from no other check. The last
    // row's arg is one more than the largest 32-bit int, 2147483647.
    const Case cases[] = {
        {R"("curves": [{"property": "Widget.alpha", "keys": [[0, 1]]}])", "no component type 'Widget'"},
        {R"("curves": [{"property": "Image.colour.a", "keys": [[0, 1]]}])", "Image has no field 'colour'"},
        {R"("curves": [{"property": "Image.color", "keys": [[0, 1]]}])", "takes one of .r, .g, .b, .a"},
        {R"("curves": [{"property": "Image.color.w", "keys": [[0, 1]]}])", "takes one of .r, .g, .b, .a"},
        {R"("curves": [{"property": "Lamp.intensity.x", "keys": [[0, 1]]}])", "float has no elements"},
        {R"("curves": [{"property": "Lamp.label", "keys": [[0, 1]]}])", "string cannot be animated"},
        {R"("curves": [{"property": "localPosition.w", "keys": [[0, 1]]}])", "localPosition takes .x, .y or .z"},
        {R"("curves": [{"property": "position", "keys": [[0, 1]]}])", "unknown property 'position'"},
        {R"("curves": [{"path": "Arm//Hand", "property": "localScale.x", "keys": [[0, 1]]}])", "bad path"},
        {R"("curves": [{"path": "/Arm", "property": "localScale.x", "keys": [[0, 1]]}])", "bad path"},
        {R"("curves": [{"path": "../Arm", "property": "localScale.x", "keys": [[0, 1]]}])", "bad path"},
        {R"("curves": [{"path": "Arm:Lamp", "property": "localScale.x", "keys": [[0, 1]]}])", "bad path"},
        {R"("curves": [{"property": "localScale.x", "keys": [[1, 0], [0.5, 1]]}])", "in order"},
        {R"("curves": [{"property": "localScale.x", "keys": []}])", "non-empty"},
        {R"("events": [{"time": 0.5, "method": "DisableSelff"}])", "unknown method 'DisableSelff'"},
        {R"("length": 0.5, "events": [{"time": 0.75, "method": "Mark"}])", "after the clip's end"},
        {R"("wrapMode": "PingPong")", "wrapMode must be Once, Loop or ClampForever"},
        {R"("lenght": 1)", "unknown key 'lenght'"},
        // Finite as a double, not as the float a clip keeps: such a clip never ends.
        {R"("length": 1e39)", "length must be a non-negative number"},
        {R"("curves": [{"property": "localScale.x", "keys": [[0, 1e39]]}])", "a key must be [time, value]"},
        {R"("curves": [{"property": "localScale.x", "keys": [[1e308, 1]]}])", "a key must be [time, value]"},
        {R"("events": [{"time": 1e39, "method": "Mark"}])", "time must be a non-negative number"},
        {R"("events": [{"time": 0.5, "method": "Mark", "arg": 2147483648}])", "arg must be a 32-bit int"},
    };
    // The brackets balance, so depth is the only fault: 100000 levels against a limit of 256. The
    // string must outlive the case list, which keeps just a pointer into it.
    const std::string deep = R"("curves": )" + std::string(100000, '[') + std::string(100000, ']');
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({deep.c_str(), "nested deeper than 256 levels"});
    for (const Case& c : all) {
        WriteClip("Bad", std::string("{") + c.body + "}");
        AssetDatabase fresh(folder.path()); // a failed load is not cached, but a good one would be
        std::string error;
        EXPECT_FALSE(fresh.Load<AnimationClip>("anim/Bad.json", &error)) << c.body;
        // rfind with start position 0 can match only at the beginning, so this requires the
        // message to open with the file name.
        EXPECT_EQ(error.rfind("anim/Bad.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

TEST_F(AnimTest, ValidationNamesTheSceneObjectAndTheClipFile) {
    WriteClip("Bad", R"({"curves": [{"property": "Image.colr.a", "keys": [[0, 1]]}]})");
    // Every name here exists on a registered type, so the clip itself loads. Its faults appear
    // only against object B, which has a child Hand but no Arm, no Image on either object, and no
    // component with OnEnd.
    WriteClip("Stray", R"({"curves": [{"path": "Arm", "property": "localPosition.y", "keys": [[0, 1]]},
                                      {"path": "Hand", "property": "Image.color.a", "keys": [[0, 1]]},
                                      {"property": "Image.color.a", "keys": [[0, 1]]}],
                           "events": [{"time": 0, "method": "OnEnd"}]})");
    ValidationReport report;
    auto roots = SceneLoader::BuildSceneFromText(world, *assets, R"({"objects": [
        {"name": "A", "components": [{"type": "Animation", "clip": {"asset": "anim/Bad.json"}}]},
        {"name": "B", "components": [{"type": "CutscenePlayer", "clip": {"asset": "anim/Stray.json"}}],
         "children": [{"name": "Hand"}]}
    ]})",
                                                 "scenes/Test.json", &report);
    for (GameObject* root : roots) {
        SceneLoader::CheckData(*root, "scenes/Test.json", report);
    }
    const std::vector<std::string> expected = {
        "scenes/Test.json: A:Animation.clip: anim/Bad.json: curve 0 ('Image.colr.a' at ''): unknown property "
        "'Image.colr.a': Image has no field 'colr'",
        "scenes/Test.json: B:CutscenePlayer: anim/Stray.json: curve 'localPosition.y' at 'Arm': no object at that "
        "path below this object",
        "scenes/Test.json: B:CutscenePlayer: anim/Stray.json: curve 'Image.color.a' at 'Hand': no Image on 'Hand'",
        "scenes/Test.json: B:CutscenePlayer: anim/Stray.json: curve 'Image.color.a' at '': no Image on this object",
        "scenes/Test.json: B:CutscenePlayer: anim/Stray.json: event 'OnEnd': no component of this object has that "
        "method",
    };
    // The whole list is compared in order, so an extra, missing or repeated line fails too.
    EXPECT_EQ(report.Lines(), expected);
}

} // namespace
} // namespace bistro::testing
