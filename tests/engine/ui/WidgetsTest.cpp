/*
 * Exercises the slider, toggle and image widgets in small scenes loaded from JSON. Simulated
 * fingers or direct calls change a widget, frames run to dispatch queued touches, and the tests
 * then compare the widget's state with the lines its bindings wrote to the Clicks component on the
 * "Game" object. Those lines are compared as whole lists, so a missing, extra or reordered call
 * fails. The image tests also drive fills through tweens, and the last test covers the data checks
 * run on a built scene.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/data/Validation.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/ImageTweens.h"
#include "tests/engine/ui/UiFixture.h"

namespace bistro::testing {
namespace {

using Lines = std::vector<std::string>;

// A settings panel as the game builds it: the slider's track is its handle's slide area, 10 units in from each end,
// so the value runs over x -190..190 from the screen centre.
class SliderTest : public UiTest {
protected:
    // MusicSlider has two bindings, so each notified change writes two lines, "volume" and then
    // the value in percent. Steps has neither a fill nor a handle, so its own 400 unit rectangle
    // serves as the track, and its loaded value of 70 lies beyond its maximum of 10.
    SliderTest() {
        Load(R"({"objects": [
            {"name": "Game", "components": [{"type": "Clicks"}]},
            {"name": "UI", "components": [{"type": "Canvas"}], "children": [
                {"name": "MusicSlider", "components": [)" +
             Rt(0, 0, 400, 40) + R"(, {"type": "Image"},
                    {"type": "Slider", "value": 0.5,
                     "fillRect": "UI/MusicSlider/FillArea/Fill", "handleRect": "UI/MusicSlider/HandleArea/Handle",
                     "onValueChanged": [{"target": "Game:Clicks", "method": "OnVolume"},
                                        {"target": "Game:Clicks", "method": "OnVolumeValue"}]}],
                 "children": [
                    {"name": "FillArea", "components": [)" +
             Rt(0, 0, 0, 0, R"("anchorMin": [0, 0], "anchorMax": [1, 1])") + R"(], "children": [
                        {"name": "Fill", "components": [)" +
             Rt(0, 0, 0, 0, R"("anchorMin": [0, 0], "anchorMax": [0.5, 1])") + R"(, {"type": "Image"}]}]},
                    {"name": "HandleArea", "components": [)" +
             Rt(0, 0, -20, 0, R"("anchorMin": [0, 0], "anchorMax": [1, 1])") + R"(], "children": [
                        {"name": "Handle", "components": [)" +
             Rt(0, 0, 20, 0, R"("anchorMin": [0.5, 0], "anchorMax": [0.5, 1])") + R"(, {"type": "Image"}]}]}]},
                {"name": "Steps", "components": [)" +
             Rt(0, -200, 400, 40) + R"(, {"type": "Image"},
                    {"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 70,
                     "direction": "RightToLeft"}]}]}
        ]})");
    }
    Slider& music() { return Get<Slider>("UI/MusicSlider"); }
};

TEST_F(SliderTest, DraggingMovesTheValueAlongTheTrackAndEachChangeCallsTheBindings) {
    EXPECT_FLOAT_EQ(music().value(), 0.5f);
    input.Down(0, P(-190 + 0.25f * 380, 0)); // a press jumps to the finger
    Frames(1);
    input.Move(0, P(-190 + 0.75f * 380, 5));
    Frames(1);
    // 600 is far outside the slider's own rectangle, which ends at 200, so this also shows that
    // the drag is not tied to hovering over it.
    input.Move(0, P(600, 0)); // past the end: clamped, and the finger keeps the slider
    Frames(1);
    input.Move(0, P(700, 0)); // no change: no call
    input.Up(0);
    Frames(1);
    EXPECT_EQ(Clicked(), (Lines{"volume", "volume 25", "volume", "volume 75", "volume", "volume 100"}));
    EXPECT_FLOAT_EQ(music().value(), 1.0f);
    // The fill and the handle show the value through their anchors: the fill's right anchor and
    // the handle's anchor both sit at the normalized value.
    EXPECT_FLOAT_EQ(Get<RectTransform>("UI/MusicSlider/FillArea/Fill").anchorMax.x, 1.0f);
    EXPECT_FLOAT_EQ(Get<RectTransform>("UI/MusicSlider/HandleArea/Handle").anchorMin.x, 1.0f);

    // Not interactable: the touch is swallowed, the value stays.
    Clicked().clear();
    // The tap below lands on the left end of the track, which would set the value to 0 if the
    // slider still reacted.
    music().interactable = false;
    TapScreen(world, P(-190, 0));
    Frames(1);
    EXPECT_TRUE(Clicked().empty());
    EXPECT_FLOAT_EQ(music().value(), 1.0f);
}

TEST_F(SliderTest, CodeSetsTheValueWithinRangeWithOrWithoutNotifying) {
    music().SetValue(0.3f);
    // Stores 0.6 silently, so the SetValue(0.6f) that follows finds nothing to change and writes
    // no lines either. Only 0.3 and the clamped 5.0 show up in the list.
    music().SetValueWithoutNotify(0.6f);
    music().SetValue(0.6f); // no change
    music().SetValue(5.0f);
    EXPECT_EQ(Clicked(), (Lines{"volume", "volume 30", "volume", "volume 100"}));
    EXPECT_FLOAT_EQ(music().value(), 1.0f);
    music().SetValueWithoutNotify(0.25f);
    // Skipping the notification must not skip the visuals: the fill still follows the value.
    EXPECT_FLOAT_EQ(Get<RectTransform>("UI/MusicSlider/FillArea/Fill").anchorMax.x, 0.25f);

    // Loaded out of range, whole numbers, growing right to left.
    Slider& steps = Get<Slider>("UI/Steps");
    EXPECT_FLOAT_EQ(steps.value(), 10.0f);
    // 3.6 rounds to the whole number 4, which is 0.4 of the range 0 to 10.
    steps.SetValue(3.6f);
    EXPECT_FLOAT_EQ(steps.value(), 4.0f);
    EXPECT_FLOAT_EQ(steps.normalizedValue(), 0.4f);
    TapScreen(world, P(-200 + 0.3f * 400, -200)); // 30% from the left is 70% of a right-to-left track
    Frames(1);
    EXPECT_FLOAT_EQ(steps.value(), 7.0f);
}

class ToggleTest : public UiTest {
protected:
    // The toggle starts off because the scene gives it no state. The check mark sits over its
    // centre, where the tests tap, and is no raycast target, so it cannot take the touch.
    ToggleTest() {
        Load(R"({"objects": [
            {"name": "Game", "components": [{"type": "Clicks"}]},
            {"name": "UI", "components": [{"type": "Canvas"}], "children": [
                {"name": "Ready", "components": [)" +
             Rt(0, 0, 100, 100) + R"(, {"type": "Image"},
                    {"type": "Toggle", "graphic": "UI/Ready/Check:Image",
                     "onValueChanged": [{"target": "Game:Clicks", "method": "OnToggle"}]}],
                 "children": [{"name": "Check", "components": [)" +
             Rt(0, 0, 50, 50) + R"(, {"type": "Image", "raycastTarget": false}]}]}]}
        ]})");
    }
    Toggle& toggle() { return Get<Toggle>("UI/Ready"); }
    // The toggle shows its mark by enabling the Image component, so this reads the component's
    // state and not whether the object is active.
    bool checkShown() { return Get<Image>("UI/Ready/Check").enabled(); }
};

TEST_F(ToggleTest, AClickFlipsItAndItsCheckMarkFollowsTheState) {
    EXPECT_FALSE(toggle().isOn());
    EXPECT_FALSE(checkShown());
    TapScreen(world, P(0, 0));
    Frames(1);
    EXPECT_TRUE(toggle().isOn());
    EXPECT_TRUE(checkShown());

    toggle().SetIsOnWithoutNotify(false);
    EXPECT_FALSE(checkShown());
    toggle().SetIsOn(false); // no change
    toggle().interactable = false;
    TapScreen(world, P(0, 0));
    Frames(1);
    EXPECT_FALSE(toggle().isOn());
    toggle().SetIsOn(true); // code still sets it: the order display's ready marks
    // One "on" comes from the first tap and one from the last SetIsOn. The silent reset, the call
    // that changes nothing and the tap on the non-interactable toggle add no line.
    EXPECT_EQ(Clicked(), (Lines{"on", "on"}));
}

class ImageTest : public UiTest {
protected:
    ImageTest() {
        // The UI fixture registers only the input and UI modules, so the tween module has to be
        // added here.
        RegisterTweenModule();
        Load(R"({"objects": [
            {"name": "UI", "components": [{"type": "Canvas"}], "children": [
                {"name": "Fill", "components": [)" +
             Rt(0, 0, 300, 20) +
             R"(, {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25,
                   "color": [1, 0.5, 0, 1]}]}]}
        ]})");
    }
    Image& fill() { return Get<Image>("UI/Fill"); }
};

TEST_F(ImageTest, FillAmountStaysWithinZeroAndOne) {
    EXPECT_EQ(fill().imageType, ImageType::Filled);
    EXPECT_EQ(fill().fillMethod, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(fill().fillAmount(), 0.25f);
    EXPECT_EQ(fill().color, (Color{1, 0.5f, 0, 1}));
    // The order matters: NAN is ignored and leaves the previous value, so its expected 0.4 comes
    // from the case before it.
    const std::pair<float, float> cases[] = {{1.5f, 1.0f}, {-2.0f, 0.0f}, {0.4f, 0.4f}, {NAN, 0.4f}};
    for (auto [set, read] : cases) {
        fill().SetFillAmount(set);
        EXPECT_FLOAT_EQ(fill().fillAmount(), read) << "set " << set;
    }
}

TEST_F(ImageTest, FillTweenRunsOnGameTimeToAClampedEndAndDiesWithTheImage) {
    // The owner is the canvas and not the image, so destroying the image later leaves the owner
    // alive and tests that the tweens end with their target.
    Component* owner = &Get<Canvas>("UI");
    ImageTweens::FillAmount(owner, fill(), 3.0f, 1.0f).SetEase(Ease::Linear);
    Frames(1, 0.0); // the tween's first update takes its start value
    Frames(2, 0.25);
    // Half of the one second has passed. The end value 3 is clamped to 1, so the fill is 0.25 +
    // 0.5 * 0.75 = 0.625; an unclamped end would already have filled the bar.
    EXPECT_NEAR(fill().fillAmount(), 0.625f, 1e-4f);
    world.time.timeScale = 0.0f;
    // These 0.6 seconds would finish the tween if it ignored the time scale.
    Frames(3, 0.2);
    EXPECT_NEAR(fill().fillAmount(), 0.625f, 1e-4f);
    world.time.timeScale = 1.0f;
    Frames(2, 0.3);
    EXPECT_FLOAT_EQ(fill().fillAmount(), 1.0f);

    ImageTweens::FillAmount(owner, fill(), 0.0f, 1.0f);
    ImageTweens::Fade(owner, fill(), 0.0f, 1.0f);
    // Lets both tweens start on the live image before it is destroyed.
    Frames(1);
    world.Destroy(Object("UI/Fill"));
    Frames(3, 0.25); // the tweens die silently with their image
    EXPECT_EQ(world.Find("UI/Fill"), nullptr);
}

TEST_F(UiTest, DataChecksReportWidgetValuesOutOfRange) {
    auto roots = SceneLoader::BuildSceneFromText(world, *assets, R"({"objects": [
        {"name": "UI", "components": [{"type": "Canvas", "referenceResolution": [0, 1080]}], "children": [
            {"name": "Bar", "components": [{"type": "Image", "fillAmount": 1.5, "fillMethod": "Vertical",
                                            "fillOrigin": 3}]},
            {"name": "Label", "components": [{"type": "Text", "fontSize": 0}]}]}
    ]})",
                                                 "scenes/Test.json");
    ASSERT_EQ(roots.size(), 1u);
    ValidationReport report;
    // The check runs on the built objects before they are spawned. It reports every bad value
    // instead of stopping at the first, parents before children.
    SceneLoader::CheckData(*roots[0], "scenes/Test.json", report);
    EXPECT_EQ(report.Lines(), (Lines{
                                  "scenes/Test.json: UI:Canvas: referenceResolution must be positive",
                                  "scenes/Test.json: UI/Bar:Image: fillAmount must lie between 0 and 1",
                                  "scenes/Test.json: UI/Bar:Image: fillOrigin is out of range for the fill method",
                                  "scenes/Test.json: UI/Label:Text: fontSize must be positive",
                              }));
    // The engine still runs on such data: the canvas falls back to a scale of 1.
    world.Spawn(*roots[0]);
    EXPECT_FLOAT_EQ(roots[0]->GetComponent<Canvas>()->scaleFactor(), 1.0f);
    // The 1.5 reported above reads back clamped to 1.
    EXPECT_FLOAT_EQ(world.Find("UI/Bar")->GetComponent<Image>()->fillAmount(), 1.0f);
}

} // namespace
} // namespace bistro::testing
