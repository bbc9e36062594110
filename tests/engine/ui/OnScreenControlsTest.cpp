#include <functional>
#include <string>
#include <vector>

#include "engine/ui/HoldButton.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LookPad.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/TestGame.h"

namespace bistro::testing {
namespace {

/// What the game's readers see of the controls in one frame, taken in the late step (the latest reader).
struct Sample {
    float horizontal = 0, vertical = 0, horizontalRaw = 0, verticalRaw = 0;
    float mouseX = 0, mouseY = 0, scroll = 0;
    bool jumpDown = false, jump = false, run = false, runDown = false, crouch = false;
};

class ControlProbe : public Component {
public:
    std::vector<Sample> samples;

    void LateUpdate() override {
        samples.push_back(Sample{Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"),
                                 Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical"),
                                 Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"), Input::mouseScrollDelta().y,
                                 Input::GetButtonDown("Jump"), Input::GetButton("Jump"),
                                 Input::GetKey(KeyCode::LeftShift), Input::GetKeyDown(KeyCode::LeftShift),
                                 Input::GetKey(KeyCode::LeftControl)});
    }
};

// The movement controls as the game lays them out (reference units from the screen centre; the screen is 1280x720,
// so a reference unit is 2/3 of a pixel): the look pad covers the right half under the buttons; the stick's centre
// is at (-600, -250) with a radius of 100.
class ControlsTest : public UiTest {
protected:
    ControlsTest() {
        Types::Register<ControlProbe>();
        Load(R"({"objects": [
            {"name": "Game", "components": [{"type": "ControlProbe"}]},
            {"name": "UI", "components": [{"type": "Canvas"}], "children": [
                {"name": "MovementUI", "children": [
                    {"name": "LookPad", "components": [)" +
             Rt(0, 0, 0, 0, R"("anchorMin": [0.5, 0], "anchorMax": [1, 1])") +
             R"(, {"type": "Image", "color": [1, 1, 1, 0]}, {"type": "LookPad"}]},
                    {"name": "Joystick", "components": [)" +
             Rt(-600, -250, 300, 300) +
             R"(, {"type": "Image"}, {"type": "Joystick", "knob": "UI/MovementUI/Joystick/Knob:RectTransform"}],
                     "children": [{"name": "Knob", "components": [)" +
             Rt(0, 0, 120, 120) + R"(, {"type": "Image", "raycastTarget": false}]}]},
                    {"name": "JumpButton", "components": [)" +
             Rt(750, -380, 160, 160) + R"(, {"type": "Image"}, {"type": "HoldButton", "buttonName": "Jump"}]},
                    {"name": "RunButton", "components": [)" +
             Rt(550, -380, 160, 160) + R"(, {"type": "Image"}, {"type": "HoldButton", "key": "LeftShift"}]},
                    {"name": "CrouchButton", "components": [)" +
             Rt(750, -180, 160, 160) + R"(, {"type": "Image"}, {"type": "HoldButton", "key": "LeftControl"}]}]}]}
        ]})");
    }

    /// Runs one frame and returns what the late step saw.
    Sample Step() {
        world.Frame(1.0 / 60.0);
        return probe().samples.back();
    }
    ControlProbe& probe() { return Get<ControlProbe>("Game"); }
    Vec2 Centre(const std::string& path) { return WidgetCentre(world, path).value_or(Vec2{-1, -1}); }
    InputSystem& system() { return world.System<InputSystem>(); }
    Joystick& stick() { return Get<Joystick>("UI/MovementUI/Joystick"); }
    Vec2 knob() { return Get<RectTransform>("UI/MovementUI/Joystick/Knob").anchoredPosition; }
};

TEST_F(ControlsTest, TheStickSetsTheSmoothedAxesWhichEaseTowardItAndBackToRestOnRelease) {
    input.Down(0, P(-550, -250)); // half a radius right of the centre: steers at once
    Sample first = Step();
    EXPECT_FLOAT_EQ(first.horizontalRaw, 0.5f);
    EXPECT_FLOAT_EQ(first.horizontal, 0.0f); // the axes eased before the interface saw the finger
    std::vector<float> ramp;
    for (int i = 0; i < 12; ++i) {
        ramp.push_back(Step().horizontal);
    }
    EXPECT_NEAR(ramp[0], 0.05f, 1e-4f); // 3 units per second at 60 frames per second
    for (size_t i = 1; i < ramp.size(); ++i) {
        EXPECT_GE(ramp[i], ramp[i - 1]);
        EXPECT_LE(ramp[i], 0.5f + 1e-5f);
    }
    EXPECT_NEAR(ramp.back(), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(probe().samples.back().vertical, 0.0f);

    // Past the rim the deflection stays on the unit circle, in the finger's direction; the knob shows it.
    input.Move(0, P(-600 + 300, -250 + 400));
    Sample far = Step();
    EXPECT_NEAR(far.horizontalRaw, 0.6f, 1e-4f);
    EXPECT_NEAR(far.verticalRaw, 0.8f, 1e-4f);
    EXPECT_NEAR(knob().x, 60.0f, 1e-2f);
    EXPECT_NEAR(knob().y, 80.0f, 1e-2f);

    input.Up(0);
    Sample released = Step();
    EXPECT_FLOAT_EQ(released.horizontalRaw, 0.0f);
    EXPECT_FLOAT_EQ(released.verticalRaw, 0.0f);
    EXPECT_GT(released.vertical, 0.0f); // still easing back
    EXPECT_EQ(knob(), Vec2::Zero());
    for (int i = 0; i < 30; ++i) {
        Step();
    }
    EXPECT_FLOAT_EQ(probe().samples.back().horizontal, 0.0f);
    EXPECT_FLOAT_EQ(probe().samples.back().vertical, 0.0f);
}

TEST_F(ControlsTest, TheLookPadGivesRawDragPixelsTimesTheScaleForTheFrameOnly) {
    input.Down(0, Vec2{900, 400});
    Sample down = Step();
    EXPECT_FLOAT_EQ(down.mouseX, 0.0f);
    input.Move(0, Vec2{930, 390});
    input.Move(0, Vec2{940, 390}); // every move of the frame counts
    Sample dragged = Step();
    EXPECT_FLOAT_EQ(dragged.mouseX, 40 * 0.05f);
    EXPECT_FLOAT_EQ(dragged.mouseY, -10 * 0.05f);
    Sample still = Step(); // raw: nothing carries into a frame without a move
    EXPECT_FLOAT_EQ(still.mouseX, 0.0f);
    EXPECT_FLOAT_EQ(still.mouseY, 0.0f);
    input.Move(0, Vec2{600, 390}); // off the pad, still its finger
    EXPECT_FLOAT_EQ(Step().mouseX, -340 * 0.05f);
    input.Up(0);
    EXPECT_FLOAT_EQ(Step().mouseX, 0.0f);
    EXPECT_FLOAT_EQ(probe().samples.back().horizontal, 0.0f); // the look feeds no movement
}

TEST_F(ControlsTest, ASecondFingerOnTheLookPadPinchesIntoTheScrollDeltaSpreadingPositive) {
    input.Down(0, Vec2{800, 450});
    input.Down(1, Vec2{1000, 450});
    Step();
    EXPECT_EQ(Get<LookPad>("UI/MovementUI/LookPad").fingerCount(), 2);
    input.Move(1, Vec2{1100, 450}); // spread from 200 to 300 pixels apart
    Sample spread = Step();
    EXPECT_FLOAT_EQ(spread.scroll, 100 * 0.05f);
    EXPECT_FLOAT_EQ(spread.mouseX, 0.0f); // pinching does not turn the view
    input.Move(0, Vec2{900, 450});
    input.Move(1, Vec2{1050, 450}); // both pinch in, to 150 apart
    EXPECT_FLOAT_EQ(Step().scroll, -150 * 0.05f);
    EXPECT_FLOAT_EQ(Step().scroll, 0.0f);

    // Once one lifts, the other looks again from where it is.
    input.Up(1);
    Step();
    input.Move(0, Vec2{910, 450});
    Sample look = Step();
    EXPECT_FLOAT_EQ(look.mouseX, 10 * 0.05f);
    EXPECT_FLOAT_EQ(look.scroll, 0.0f);
}

TEST_F(ControlsTest, HoldButtonsHoldTheirKeysWhilePressed) {
    struct Case {
        const char* path;
        KeyCode key;
    };
    for (const Case& c : {Case{"UI/MovementUI/RunButton", KeyCode::LeftShift},
                          Case{"UI/MovementUI/CrouchButton", KeyCode::LeftControl}}) {
        SCOPED_TRACE(c.path);
        input.Down(0, Centre(c.path));
        Step();
        EXPECT_TRUE(system().GetKey(c.key));
        for (int i = 0; i < 3; ++i) {
            Step();
            EXPECT_TRUE(system().GetKey(c.key));
            EXPECT_FALSE(system().GetKeyDown(c.key));
        }
        input.Move(0, P(0, 0)); // sliding off keeps the hold: the finger is the button's until it lifts
        Step();
        EXPECT_TRUE(system().GetKey(c.key));
        input.Up(0);
        Step();
        EXPECT_FALSE(system().GetKey(c.key));
    }
    // A tap within one frame still reads as held in that frame.
    input.Tap(Centre("UI/MovementUI/RunButton"));
    Sample tap = Step();
    EXPECT_TRUE(tap.run);
    EXPECT_TRUE(tap.runDown);
    EXPECT_FALSE(Step().run);
}

TEST_F(ControlsTest, TheJumpButtonGoesDownOncePerPress) {
    input.Down(0, Centre("UI/MovementUI/JumpButton"));
    std::vector<Sample> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(Step());
    }
    EXPECT_TRUE(held[0].jumpDown);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(held[i].jump);
        EXPECT_EQ(held[i].jumpDown, i == 0);
    }
    // A second finger on it while held is no new press.
    input.Down(1, Centre("UI/MovementUI/JumpButton"));
    EXPECT_FALSE(Step().jumpDown);
    input.Up(0);
    EXPECT_TRUE(Step().jump);
    input.Up(1);
    EXPECT_FALSE(Step().jump);

    input.Tap(Centre("UI/MovementUI/JumpButton"));
    EXPECT_TRUE(Step().jumpDown);
    EXPECT_FALSE(Step().jumpDown);
}

// The game hides the controls around every prompt: whatever they held must let go at once, however they go away.
TEST_F(ControlsTest, ControlsSwitchedOffOrCanceledWhileHeldReleaseWhatTheyHold) {
    struct Case {
        const char* how;
        std::function<void()> release;
    };
    const Case cases[] = {
        {"movementUI off", [this] { Object("UI/MovementUI").SetActive(false); }},
        {"each control's component off",
         [this] {
             stick().SetEnabled(false);
             Get<HoldButton>("UI/MovementUI/RunButton").SetEnabled(false);
             Get<HoldButton>("UI/MovementUI/CrouchButton").SetEnabled(false);
             Get<HoldButton>("UI/MovementUI/JumpButton").SetEnabled(false);
         }},
        {"each control's object off",
         [this] {
             for (const char* name : {"Joystick", "RunButton", "CrouchButton", "JumpButton"}) {
                 Object(std::string("UI/MovementUI/") + name).SetActive(false);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        input.Down(0, P(-600, -250 + 100)); // the stick fully up
        input.Down(1, Centre("UI/MovementUI/RunButton"));
        input.Down(2, Centre("UI/MovementUI/CrouchButton"));
        input.Down(3, Centre("UI/MovementUI/JumpButton"));
        Step();
        Sample held = Step();
        ASSERT_FLOAT_EQ(held.verticalRaw, 1.0f);
        ASSERT_TRUE(held.run && held.crouch && held.jump);

        c.release();
        EXPECT_FLOAT_EQ(system().GetAxisRaw("Vertical"), 0.0f);
        EXPECT_FALSE(system().GetKey(KeyCode::LeftShift));
        EXPECT_FALSE(system().GetKey(KeyCode::LeftControl));
        EXPECT_FALSE(system().GetButton("Jump"));
        EXPECT_EQ(knob(), Vec2::Zero());

        // Shown again under the same fingers: they hold nothing until pressed anew.
        Object("UI/MovementUI").SetActive(true);
        for (const char* name : {"Joystick", "RunButton", "CrouchButton", "JumpButton"}) {
            Object(std::string("UI/MovementUI/") + name).SetActive(true);
            for (const auto& component : Object(std::string("UI/MovementUI/") + name).components()) {
                component->SetEnabled(true);
            }
        }
        input.Move(0, P(-600, -250 - 100));
        Sample after = Step();
        EXPECT_FLOAT_EQ(after.verticalRaw, 0.0f);
        EXPECT_FALSE(after.run || after.crouch || after.jump);
        for (int finger = 0; finger < 4; ++finger) {
            input.Up(finger);
        }
        for (int i = 0; i < 30; ++i) {
            Step();
        }
        EXPECT_FLOAT_EQ(probe().samples.back().vertical, 0.0f);
    }

    // The platform taking the fingers away (focus lost) lets go the same way.
    input.Down(0, P(-700, -250));
    input.Down(1, Centre("UI/MovementUI/RunButton"));
    Step();
    ASSERT_FLOAT_EQ(system().GetAxisRaw("Horizontal"), -1.0f);
    input.Cancel(0);
    input.Cancel(1);
    Sample canceled = Step();
    EXPECT_FLOAT_EQ(canceled.horizontalRaw, 0.0f);
    EXPECT_FALSE(canceled.run);
}

TEST_F(ControlsTest, EachControlFollowsItsOwnFinger) {
    input.Down(0, P(-600, -250));  // the stick, at rest
    input.Down(1, Vec2{900, 400}); // the look pad
    Step();
    input.Move(0, P(-600 + 100, -250));
    input.Move(1, Vec2{920, 400});
    Sample both = Step();
    EXPECT_FLOAT_EQ(both.horizontalRaw, 1.0f);
    EXPECT_FLOAT_EQ(both.mouseX, 20 * 0.05f);

    // The stick's finger dragged across the look pad still steers the stick and turns nothing.
    input.Move(0, P(500, -250));
    Sample across = Step();
    EXPECT_FLOAT_EQ(across.horizontalRaw, 1.0f);
    EXPECT_FLOAT_EQ(across.mouseX, 0.0f);

    // A second finger on the stick does not take it over, nor does it hold it once the first lifts.
    input.Down(2, P(-600, -250 - 50));
    Sample second = Step();
    EXPECT_FLOAT_EQ(second.horizontalRaw, 1.0f);
    EXPECT_FLOAT_EQ(second.verticalRaw, 0.0f);
    input.Up(0);
    input.Move(1, Vec2{910, 400});
    Sample lifted = Step();
    EXPECT_FLOAT_EQ(lifted.horizontalRaw, 0.0f);
    EXPECT_FLOAT_EQ(lifted.mouseX, -10 * 0.05f); // the look pad's finger looks on
    EXPECT_FALSE(stick().steering());
}

// The desktop stand-in drives the same controls from the keyboard and mouse, so they stop with the controls.
TEST_F(ControlsTest, BackendStandInsDriveTheControlsOnlyWhileTheyAreShown) {
    auto& run = Get<HoldButton>("UI/MovementUI/RunButton");
    auto& look = Get<LookPad>("UI/MovementUI/LookPad");
    stick().SetVirtualInput(Vec2{0, 1});
    run.SetVirtualHeld(true);
    look.AddVirtualLook(Vec2{10, 0});
    look.AddVirtualScroll(Vec2{0, 2});
    Sample driven = Step();
    EXPECT_NEAR(driven.verticalRaw, 1.0f, 1e-4f);
    EXPECT_TRUE(driven.run);
    EXPECT_FLOAT_EQ(driven.mouseX, 10 * 0.05f);
    EXPECT_FLOAT_EQ(driven.scroll, 2.0f);

    // A finger cannot take the stick from the keys, and the keys cannot take it from a finger.
    input.Down(0, P(-700, -250));
    EXPECT_NEAR(Step().verticalRaw, 1.0f, 1e-4f);
    input.Up(0);
    Step();

    stick().SetVirtualInput(Vec2{3, 4}); // beyond full deflection: kept on the circle
    EXPECT_NEAR(Step().horizontalRaw, 0.6f, 1e-4f);

    Object("UI/MovementUI").SetActive(false);
    EXPECT_FLOAT_EQ(system().GetAxisRaw("Vertical"), 0.0f);
    EXPECT_FALSE(system().GetKey(KeyCode::LeftShift));
    stick().SetVirtualInput(Vec2{1, 0});
    run.SetVirtualHeld(true);
    look.AddVirtualLook(Vec2{10, 0});
    look.AddVirtualScroll(Vec2{0, 2});
    Sample hidden = Step();
    EXPECT_FLOAT_EQ(hidden.horizontalRaw, 0.0f);
    EXPECT_FALSE(hidden.run);
    EXPECT_FLOAT_EQ(hidden.mouseX, 0.0f);
    EXPECT_FLOAT_EQ(hidden.scroll, 0.0f);

    Object("UI/MovementUI").SetActive(true);
    EXPECT_FALSE(Step().run); // keys held through the hiding press again to count
    run.SetVirtualHeld(true);
    EXPECT_TRUE(Step().runDown);
    run.SetVirtualHeld(false);
    stick().SetVirtualInput(Vec2::Zero());
    Sample idle = Step();
    EXPECT_FALSE(idle.run);
    EXPECT_FLOAT_EQ(idle.horizontalRaw, 0.0f);
}

// The shipped controls, under a canvas like the Gameplay interface's: every control takes the touches over its own
// area (the buttons over the look pad) and feeds what the player rig reads.
TEST_F(ControlsTest, TheShippedMovementControlsFeedTheirInputsWhereTheyAreLaidOut) {
    world.Find("UI")->SetActive(false);
    assets = std::make_unique<AssetDatabase>(TestGame::ShippedAssets());
    Load(R"({"objects": [{"name": "Shipped", "components": [
            {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 1}],
        "children": [{"name": "GameplayPanel", "children": [
            {"prefab": "prefabs/MovementUI.json", "name": "MovementUI", "active": true}]}]}]})");
    const std::string root = "Shipped/GameplayPanel/MovementUI/";
    UiSystem& ui = world.System<UiSystem>();
    auto handlerAt = [&](Vec2 p) -> const Component* { return ui.HitTest(p).handler; };

    const Vec2 stickCentre = Centre(root + "Joystick");
    EXPECT_LT(stickCentre.x, 1280 / 3.0f);
    EXPECT_LT(stickCentre.y, 720 / 2.0f);
    EXPECT_EQ(handlerAt(stickCentre), world.Find(root + "Joystick")->GetComponent<Joystick>());
    for (Vec2 p : {Vec2{660, 700}, Vec2{1270, 10}, Vec2{960, 360}}) {
        EXPECT_EQ(handlerAt(p), world.Find(root + "LookPad")->GetComponent<LookPad>()) << p.x << ", " << p.y;
    }
    EXPECT_EQ(handlerAt(Vec2{320, 600}), nullptr); // the left half above the stick is the world's
    const Graphic* pad = world.Find(root + "LookPad")->GetComponent<Image>();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->color.a, 0.0f);

    struct Case {
        const char* name;
        KeyCode key;
        const char* button;
    };
    for (const Case& c : {Case{"JumpButton", KeyCode::None, "Jump"}, Case{"RunButton", KeyCode::LeftShift, ""},
                          Case{"CrouchButton", KeyCode::LeftControl, ""}}) {
        SCOPED_TRACE(c.name);
        const Vec2 centre = Centre(root + c.name);
        EXPECT_GT(centre.x, 640.0f);
        EXPECT_EQ(handlerAt(centre), world.Find(root + c.name)->GetComponent<HoldButton>());
        input.Down(0, centre);
        Step();
        EXPECT_TRUE(c.key == KeyCode::None || system().GetKey(c.key));
        EXPECT_TRUE(*c.button == '\0' || system().GetButton(c.button));
        input.Up(0);
        Step();
    }

    input.Down(0, stickCentre);
    Step();
    input.Move(0, stickCentre + Vec2{0, 200});
    EXPECT_FLOAT_EQ(Step().verticalRaw, 1.0f);
    world.Find("Shipped/GameplayPanel/MovementUI")->SetActive(false);
    EXPECT_FLOAT_EQ(system().GetAxisRaw("Vertical"), 0.0f);
}

} // namespace
} // namespace bistro::testing
