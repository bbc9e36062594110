/*
 * Sends scripted touches and keys at small scenes and checks which widget, if any, ends up with
 * them. DispatchTest asks UiSystem what lies under a point, then goes the full way from a touch
 * through frames to the lines in Clicked. HoldControlTest reads one pad's own log of presses,
 * drags and releases, and the key test sends keys in place of touches. Queued input takes effect
 * when frames run, and the click log outlives a case, so looping tests clear it first.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Transform.h"
#include "tests/engine/ui/UiFixture.h"

namespace bistro::testing {
namespace {

using Lines = std::vector<std::string>;

class DispatchTest : public UiTest {
protected:
    DispatchTest() { Load(DispatchScene()); }

    // Names a widget by its full path so that table rows can compare plain strings. It walks up
    // from the object and puts each parent in front: Label, then ButtonA/Label, then
    // UI/ButtonA/Label. A null component, meaning nothing was hit, gives "-".
    std::string PathOf(const Component* c) {
        if (!c) {
            return "-";
        }
        std::string path = c->gameObject().name();
        for (const GameObject* o = c->gameObject().parent(); o; o = o->parent()) {
            path = o->name() + "/" + path;
        }
        return path;
    }
    UiSystem& ui() { return world.System<UiSystem>(); }
};

TEST_F(DispatchTest, HitTestingTakesTheTopmostActiveRaycastTargetAndItsWidget) {
    // graphic is the image that was hit and handler the widget that gets the touch; they differ
    // where a label lies on its button. A graphic without a handler still ends the search, so a
    // button under the panel stays out of reach.
    struct Case {
        Vec2 point;
        const char* graphic;
        const char* handler;
    };
    const Case cases[] = {
        {P(100, -50), "UI/ButtonA", "UI/ButtonA"},
        {P(150, 0), "UI/ButtonA/Label", "UI/ButtonA"}, // a label passes the touch to its button
        {P(-300, 0), "UI/ButtonB", "UI/ButtonB"},      // a later sibling draws over an earlier one
        {P(300, 0), "Top/TopButton", "Top/TopButton"}, // a higher sorting order beats hierarchy order
        {P(0, 100), "UI/Disabled", "UI/Disabled"},     // not interactable, still the topmost
        {P(-100, 0), "UI/ButtonA", "UI/ButtonA"},      // the inactive popup is not there
        {P(0, -300), "UI/Panel", "-"},                 // a plain image blocks what lies below it
        {P(0, 400), "-", "-"},                         // the overlay is no raycast target
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.point.x << ", " << c.point.y);
        const UiHit hit = ui().HitTest(c.point);
        EXPECT_EQ(PathOf(hit.graphic), c.graphic);
        EXPECT_EQ(PathOf(hit.handler), c.handler);
    }
}

TEST_F(DispatchTest, ATapClicksTheWidgetUnderItOnce) {
    struct Case {
        const char* what;
        Vec2 point;
        Lines clicks;
    };
    const std::vector<Case> cases = {
        {"button", P(100, -50), {"click 1"}},
        {"its label", P(150, 0), {"click 1"}},
        {"overlapping sibling", P(-300, 0), {"click 2"}},
        {"higher canvas", P(300, 0), {"click 9"}},
        {"nested canvas", P(-200, 50), {"click 7"}},
        {"non-interactable button over A", P(0, 100), {}},
        {"panel over a button", P(0, -300), {}},
        {"inactive popup over A", P(-100, 0), {"click 1"}},
        {"nothing", P(0, 400), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clicked().clear();
        TapScreen(world, c.point);
        // Three frames, though the tap needs one: a click that fired again in a later frame would
        // add a second line.
        Frames(3);
        EXPECT_EQ(Clicked(), c.clicks);
    }
    Object("UI/Popup").SetActive(true);
    Clicked().clear();
    TapScreen(world, P(-100, 0));
    Frames(1);
    EXPECT_EQ(Clicked(), (Lines{"click 4"}));
}

TEST_F(DispatchTest, AClickNeedsTheTouchToBeginAndEndOnTheSameWidget) {
    struct Case {
        const char* what;
        std::vector<Vec2> path; ///< down at the first point, moves through the middle ones, up at the last
        Lines clicks;
    };
    const std::vector<Case> cases = {
        {"ends off the button", {P(100, -50), P(0, 400)}, {}},
        {"begins off the button", {P(0, 400), P(100, -50)}, {}},
        {"ends on another button", {P(100, -50), P(-300, 0)}, {}},
        {"leaves and comes back", {P(100, -50), P(0, 400), P(120, 0)}, {"click 1"}},
        {"ends on the button's label", {P(100, -50), P(150, 0)}, {"click 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clicked().clear();
        input.Down(0, c.path.front());
        Frames(1);
        // Only the points between the first and the last are moves. A path of two has none, so the
        // lift itself carries the finger to its end. A path needs at least one point, because
        // front and back are read unchecked.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) {
            input.Move(0, c.path[i]);
            Frames(1);
        }
        input.Up(0, c.path.back());
        Frames(1);
        EXPECT_EQ(Clicked(), c.clicks);
    }
}

// Dispatch must not depend on scaled time, or menus would be dead while the game is paused this
// way.
TEST_F(DispatchTest, ClicksWorkAtTimeScaleZero) {
    world.time.timeScale = 0.0f;
    TapScreen(world, P(100, -50));
    Frames(1);
    EXPECT_EQ(Clicked(), (Lines{"click 1"}));
}

TEST_F(DispatchTest, RawTouchesStillReachTheGameOverButtons) {
    TapScreen(world, P(100, -50));
    Frames(1);
    EXPECT_EQ(Clicked(), (Lines{"click 1"}));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, P(100, -50));
    // The tap went down and up before a single frame, and its click came in that frame. The game
    // still sees the touch spread over two: Began in the first, Ended in the second.
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

// The change falls between the frame of the press and the lift. A button switched off and on again
// looks the same at the lift as before, so the press has to be dropped when the button goes, not
// judged at the end.
TEST_F(DispatchTest, AWidgetSwitchedOffOrMadeNonInteractableDuringAPressDoesNotClick) {
    struct Case {
        const char* what;
        std::function<void()> meddle;
        Lines clicks;
    };
    const std::vector<Case> cases = {
        {"untouched", [] {}, {"click 1"}},
        {"switched off and on again",
         [this] {
             Object("UI/ButtonA").SetActive(false);
             Object("UI/ButtonA").SetActive(true);
         },
         {}},
        {"its parent switched off and on again",
         [this] {
             Object("UI").SetActive(false);
             Object("UI").SetActive(true);
         },
         {}},
        {"made non-interactable", [this] { Get<Button>("UI/ButtonA").interactable = false; }, {}},
        {"canvas switched off", [this] { Get<Canvas>("UI").SetEnabled(false); }, {}},
        {"destroyed", [this] { world.Destroy(Object("UI/ButtonA")); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clicked().clear();
        input.Down(0, P(100, -50));
        Frames(1);
        c.meddle();
        input.Up(0);
        Frames(1);
        EXPECT_EQ(Clicked(), c.clicks);
        // Later cases need a working button, so both switches are set back. The destroying case
        // leaves no button to restore, hence the lookup first and its place at the end of the
        // table.
        if (world.Find("UI/ButtonA")) {
            Get<Button>("UI/ButtonA").interactable = true;
            Get<Canvas>("UI").SetEnabled(true);
        }
    }
}

TEST_F(DispatchTest, CanvasesSwitchedOffAndWorldSpaceCanvasesTakeNoTouches) {
    Get<Canvas>("UI").SetEnabled(false);
    EXPECT_FALSE(ui().HitTest(P(100, -50)));
    Get<Canvas>("UI").SetEnabled(true);
    Object("Top").SetActive(false);
    EXPECT_EQ(PathOf(ui().HitTest(P(300, 0)).handler), "UI/ButtonA");
    // The world canvas's huge button covers the whole screen on its plane, yet it is never hit.
    EXPECT_FALSE(ui().HitTest(P(0, 400)));
}

// One pad under a parent that tests can hide. Its log keeps events in order, so a test sees both
// what arrived and when.
class HoldControlTest : public UiTest {
protected:
    HoldControlTest() {
        Load(R"({"objects": [
            {"name": "UI", "components": [{"type": "Canvas"}], "children": [
                {"name": "MovementUI", "children": [
                    {"name": "RunButton", "components": [)" +
             Rt(0, 0, 200, 200) + R"(, {"type": "Image"}, {"type": "HoldPad"}]}]}]}
        ]})");
    }
    HoldPad& pad() { return Get<HoldPad>("UI/MovementUI/RunButton"); }
};

TEST_F(HoldControlTest, APressIsOwnedUntilLiftedAndReleasedWhenTheControlIsSwitchedOff) {
    input.Down(0, P(0, 0));
    Frames(1);
    input.Move(0, P(600, 0)); // far off the control: still its finger
    Frames(1);
    EXPECT_TRUE(pad().pressed());
    input.Up(0);
    Frames(1);
    // The drag is logged in pixels: 600 reference units at 2/3 of a pixel each make 400.
    EXPECT_EQ(pad().lines, (Lines{"down 0", "drag 400", "up"}));
    EXPECT_FALSE(pad().pressed());

    pad().lines.clear();
    input.Down(3, P(10, 10));
    Frames(1);
    Object("UI/MovementUI").SetActive(false); // the game hides the controls around a prompt
    // No frame runs between the switch and this check, so the release has to happen within
    // SetActive itself.
    EXPECT_EQ(pad().lines, (Lines{"down 3", "released"}));
    EXPECT_FALSE(pad().pressed());
    Object("UI/MovementUI").SetActive(true);
    // Showing the pad again does not give it the finger back: the rest of a press begun before the
    // hiding adds no lines.
    input.Move(3, P(50, 10));
    input.Up(3);
    Frames(1);
    EXPECT_EQ(pad().lines, (Lines{"down 3", "released"}));
}

TEST_F(HoldControlTest, ANonInteractableControlSwallowsTheTouchSilently) {
    pad().interactable = false;
    input.Down(0, P(0, 0));
    Frames(1);
    // The pad takes the touch even though it logs none of it, so the touch counts as used.
    EXPECT_EQ(world.System<UiSystem>().PressedBy(0), &pad());
    input.Up(0);
    Frames(1);
    EXPECT_TRUE(pad().lines.empty());
}

using KeyDispatchTest = UiTest;

// A key clicks the topmost shown button that names it, once per press, as the back key closes whatever is on top:
// the open panel's close button before the pause button under it, the pause button once the panel is gone.
TEST_F(KeyDispatchTest, AKeyClicksTheTopmostShownButtonWithThatKey) {
    // Four buttons name Escape, each with its own click number, so the log tells which one
    // answered. The one in Closed is inactive and Far is on a world-space canvas; neither may take
    // the key.
    Load(R"({"objects": [
        {"name": "Game", "components": [{"type": "Clicks"}]},
        {"name": "UI", "components": [{"type": "Canvas"}], "children": [)" +
         ButtonJson("Pause", 800, 450, 100, 100, 1, R"("key": "Escape")") + R"(,
            {"name": "Panel", "children": [)" +
         ButtonJson("Close", 0, 0, 200, 100, 2, R"("key": "Escape")") + "," +
         ButtonJson("Ok", 0, -200, 200, 100, 4, R"("key": "Return")") + R"(]},
            {"name": "Closed", "active": false, "children": [)" +
         ButtonJson("Close", 0, 0, 200, 100, 3, R"("key": "Escape")") + R"(]}]},
        {"name": "World", "components": [{"type": "Canvas", "renderMode": "WorldSpace"}], "children": [)" +
         ButtonJson("Far", 0, 0, 100, 100, 5, R"("key": "Escape")") + R"(]}
    ]})");
    // Holds the key for three frames to show that it clicks once, then spends a frame on the
    // release so that the next Hold is a new press. The exchange hands back the lines and empties
    // the log for the next call.
    const auto press = [&](KeyCode key) {
        input.Hold(key);
        Frames(3);
        input.Release(key);
        Frames(1);
        return std::exchange(Clicked(), {});
    };
    EXPECT_EQ(press(KeyCode::Escape), (Lines{"click 2"}));
    EXPECT_EQ(press(KeyCode::Return), (Lines{"click 4"}));
    EXPECT_EQ(press(KeyCode::Space), (Lines{}));
    // Not interactable: the key still goes to it, and does nothing.
    Get<Button>("UI/Panel/Close").interactable = false;
    // The empty result also rules out "click 1": the key does not fall through to the pause
    // button.
    EXPECT_EQ(press(KeyCode::Escape), (Lines{}));
    Object("UI/Panel").SetActive(false);
    EXPECT_EQ(press(KeyCode::Escape), (Lines{"click 1"}));
}

} // namespace
} // namespace bistro::testing
