/*
 * Drives the on-screen stick, hold buttons and look pad from device keys, mouse and wheel, and
 * checks what game code then reads through Input. A test queues device input, runs a frame with
 * Step, and judges the Reading that KeyReader took in that frame's Update. Switching the controls'
 * common parent decides whether the keys reach them. Keys stay held across frames, so tests that
 * run through several cases call LetGo between them to start each from rest.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/DesktopControls.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LookPad.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/TestGame.h"

namespace bistro::testing {
namespace {

/// The stick's keys give full deflection, up to the float error of going through the stick's rectangle.
bool Full(float value, float expected) { return std::abs(value - expected) < 1e-4f; }

/// What game code reads in one frame's per-frame step.
struct Reading {
    // Update fills these by position, so the order here has to match its list. Two fields of the
    // same type swapped on one side would still compile and silently read the wrong input.
    float horizontal = 0, vertical = 0, mouseX = 0, mouseY = 0, scroll = 0;
    bool jumpDown = false, jump = false, run = false, crouch = false, w = false, escape = false;
};

class KeyReader : public Component {
public:
    Reading last;
    void Update() override {
        last = Reading{
            Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical"),     Input::GetAxisRaw("Mouse X"),
            Input::GetAxisRaw("Mouse Y"),    Input::mouseScrollDelta().y,       Input::GetButtonDown("Jump"),
            Input::GetButton("Jump"),        Input::GetKey(KeyCode::LeftShift), Input::GetKey(KeyCode::LeftControl),
            Input::GetKey(KeyCode::W),       Input::GetKey(KeyCode::Escape)};
    }
};

/// The movement controls with the keys they answer to in their data, under Controls; the look pad scales pointer
/// pixels by 0.05.
class DesktopControlsTest : public UiTest {
protected:
    // The three hold buttons lie on the look pad's half of the screen and are listed after it. Run
    // and crouch hold the very key that presses them: a device Shift reaches the game only by way
    // of its button, so hiding the controls silences it.
    DesktopControlsTest() {
        // The scene below names KeyReader by type, so the type has to be registered before Load
        // reads it.
        Types::Register<KeyReader>();
        Load(R"({"objects": [
            {"name": "Game", "components": [{"type": "KeyReader"}]},
            {"name": "UI", "components": [{"type": "Canvas"}], "children": [
                {"name": "Controls", "children": [
                    {"name": "LookPad", "components": [)" +
             Rt(0, 0, 0, 0, R"("anchorMin": [0.5, 0], "anchorMax": [1, 1])") +
             R"(, {"type": "Image", "color": [0, 0, 0, 0]},
                        {"type": "LookPad", "lookKey": "Mouse1", "wheelScrolls": true}]},
                    {"name": "Stick", "components": [)" +
             Rt(-600, -250, 200, 200) + R"(, {"type": "Image"}, {"type": "Joystick",
                        "upKeys": ["W", "UpArrow"], "downKeys": ["S", "DownArrow"], "leftKeys": ["A", "LeftArrow"],
                        "rightKeys": ["D", "RightArrow"]}]},
                    {"name": "Jump", "components": [)" +
             Rt(750, -380, 100, 100) +
             R"(, {"type": "Image"}, {"type": "HoldButton", "buttonName": "Jump", "pressKey": "Space"}]},
                    {"name": "Run", "components": [)" +
             Rt(550, -380, 100, 100) +
             R"(, {"type": "Image"}, {"type": "HoldButton", "key": "LeftShift", "pressKey": "LeftShift"}]},
                    {"name": "Crouch", "components": [)" +
             Rt(350, -380, 100, 100) +
             R"(, {"type": "Image"}, {"type": "HoldButton", "key": "LeftControl", "pressKey": "LeftControl"}]}
                ]}]}
        ]})");
    }

    // Returns a reference into the component, overwritten by the next Step. Checking two fields of
    // one frame needs a copy or a look at last, because each call runs another frame.
    const Reading& Step() {
        world.Frame(1.0 / 60.0);
        return Get<KeyReader>("Game").last;
    }
    void ShowControls(bool on) { Object("UI/Controls").SetActive(on); }
    // The frame after the release lets the readers see everything up, so the next case's press
    // counts as a new one, which jumpDown depends on.
    void LetGo() {
        world.System<InputSystem>().ReleaseAll();
        Step();
    }

    DesktopControls& desktop = world.System<DesktopControls>();
};

// Each case runs twice, hidden then shown, and the same check must fail the first time and pass
// the second. A key that leaked past the controls would break the hidden run.
TEST_F(DesktopControlsTest, KeysMouseLookAndWheelDriveTheOnScreenControlsOnlyWhileTheyShow) {
    struct Case {
        const char* name;
        std::function<void(ScriptedInput&)> act;
        std::function<bool(const Reading&)> moved;
    };
    const std::vector<Case> cases = {
        {"W walks forward", [](ScriptedInput& in) { in.HoldDeviceKey(KeyCode::W); },
         [](const Reading& r) { return Full(r.vertical, 1.0f); }},
        {"left arrow walks left", [](ScriptedInput& in) { in.HoldDeviceKey(KeyCode::LeftArrow); },
         [](const Reading& r) { return Full(r.horizontal, -1.0f); }},
        {"S and D walk back and right at full deflection",
         [](ScriptedInput& in) {
             // Back and right together ask for (1, -1), of length 1.414. The stick keeps the
             // deflection on the unit circle, so each axis reads 1 / 1.414 = 0.7071 in size,
             // vertical negative.
             in.HoldDeviceKey(KeyCode::S);
             in.HoldDeviceKey(KeyCode::D);
         },
         [](const Reading& r) {
             return std::abs(r.horizontal - 0.7071f) < 1e-3f && std::abs(r.vertical + 0.7071f) < 1e-3f;
         }},
        {"Space jumps", [](ScriptedInput& in) { in.HoldDeviceKey(KeyCode::Space); },
         [](const Reading& r) { return r.jumpDown && r.jump; }},
        {"left Shift holds the run key", [](ScriptedInput& in) { in.HoldDeviceKey(KeyCode::LeftShift); },
         [](const Reading& r) { return r.run; }},
        {"left Ctrl holds the crouch key", [](ScriptedInput& in) { in.HoldDeviceKey(KeyCode::LeftControl); },
         [](const Reading& r) { return r.crouch; }},
        {"the pointer looks while the right button is held",
         [](ScriptedInput& in) {
             in.HoldDeviceKey(KeyCode::Mouse1);
             // The pad scales this to 40 * 0.05 = 2.0 and 20 * 0.05 = 1.0. The wheel in the next
             // case is not scaled: a turn of 2 reads as 2.0.
             in.MovePointer(Vec2{40, 20});
         },
         [](const Reading& r) { return r.mouseX == 2.0f && r.mouseY == 1.0f; }},
        {"the wheel scrolls",
         [](ScriptedInput& in) {
             in.TurnWheel(Vec2{0, 2});
         },
         [](const Reading& r) { return r.scroll == 2.0f; }},
    };
    for (const Case& c : cases) {
        for (bool shown : {false, true}) {
            ShowControls(shown);
            Step();
            c.act(input);
            EXPECT_EQ(c.moved(Step()), shown) << c.name << (shown ? " with" : " without") << " the controls";
            LetGo();
        }
    }
    // Without the look key held the pointer looks nowhere.
    input.MovePointer(Vec2{40, 20});
    // The loop ended with the controls shown, so this zero comes from the missing look key and not
    // from a hidden pad.
    EXPECT_EQ(Step().mouseX, 0.0f);
}

// A key named in a control's data no longer reads as itself, whether or not the control shows;
// other keys go straight through to the game.
TEST_F(DesktopControlsTest, KeysNoControlNamesReadAsThemselvesAndClaimedOnesDoNot) {
    ShowControls(false);
    input.HoldDeviceKey(KeyCode::Escape);
    input.HoldDeviceKey(KeyCode::W);
    const Reading hidden = Step();
    EXPECT_TRUE(hidden.escape);
    EXPECT_FALSE(hidden.w) << "W belongs to the stick, shown or not";
    LetGo();

    // The data decides: a stick pushed up by I leaves W to the game.
    Get<Joystick>("UI/Controls/Stick").upKeys = {KeyCode::I};
    ShowControls(true);
    input.HoldDeviceKey(KeyCode::W);
    input.HoldDeviceKey(KeyCode::I);
    const Reading remapped = Step();
    EXPECT_TRUE(remapped.w);
    EXPECT_NEAR(remapped.vertical, 1.0f, 1e-4f);
}

// Controls follow whether a key is down, not just the moment it goes down: one pressed while they
// were hidden starts to work when they appear, with no new press.
TEST_F(DesktopControlsTest, AHeldKeyTakesHoldOfControlsThatAppearAndLetsGoWhenReleased) {
    ShowControls(false);
    input.HoldDeviceKey(KeyCode::W);
    input.HoldDeviceKey(KeyCode::LeftShift);
    EXPECT_EQ(Step().vertical, 0.0f);
    EXPECT_FALSE(Step().run);
    ShowControls(true);
    EXPECT_NEAR(Step().vertical, 1.0f, 1e-4f);
    EXPECT_TRUE(Get<KeyReader>("Game").last.run);
    input.ReleaseDeviceKey(KeyCode::W);
    input.ReleaseDeviceKey(KeyCode::LeftShift);
    const Reading released = Step();
    EXPECT_EQ(released.vertical, 0.0f);
    EXPECT_FALSE(released.run);
    // Hiding the controls under a held key lets go of them.
    input.HoldDeviceKey(KeyCode::A);
    input.HoldDeviceKey(KeyCode::LeftControl);
    const Reading held = Step();
    EXPECT_NEAR(held.horizontal, -1.0f, 1e-4f);
    EXPECT_TRUE(held.crouch);
    // The keys are still down on the device here; the hiding alone ends the deflection and the
    // crouch.
    ShowControls(false);
    const Reading hidden = Step();
    EXPECT_EQ(hidden.horizontal, 0.0f);
    EXPECT_FALSE(hidden.crouch);
}

// Press and release are both queued before a frame runs, so looking only at the key's state in
// that frame would find it up and miss the jump.
TEST_F(DesktopControlsTest, ATapOfSpaceBetweenTwoFramesStillJumpsOnce) {
    input.HoldDeviceKey(KeyCode::Space);
    input.ReleaseDeviceKey(KeyCode::Space);
    EXPECT_TRUE(Step().jumpDown);
    EXPECT_FALSE(Get<HoldButton>("UI/Controls/Jump").held()) << "the press ended in the frame it began";
    const Reading after = Step();
    EXPECT_FALSE(after.jumpDown);
    EXPECT_FALSE(after.jump);
}

TEST_F(DesktopControlsTest, AFingerOnTheStickKeepsItWhileKeysArePressed) {
    const Vec2 centre = WidgetCentre(world, "UI/Controls/Stick").value_or(Vec2{-1, -1});
    // A unit is 2/3 of a pixel here, so 40 pixels are 60 units. The stick is 200 units wide, which
    // makes the radius 100, and 60 / 100 gives -0.6, down being negative.
    input.Down(0, centre + Vec2{0, -40}); // 60 reference units below the centre, radius 100
    EXPECT_NEAR(Step().vertical, -0.6f, 1e-4f);
    input.HoldDeviceKey(KeyCode::W);
    EXPECT_NEAR(Step().vertical, -0.6f, 1e-4f);
    input.Up(0);
    EXPECT_EQ(Step().vertical, 0.0f) << "the interface sees the finger lift after the keys were applied";
    EXPECT_NEAR(Step().vertical, 1.0f, 1e-4f) << "the key takes the stick once the finger has lifted";
}

// The shipped controls carry their keys in their data: the desktop drives them all.
TEST_F(DesktopControlsTest, TheShippedMovementControlsAnswerToTheDesktopKeys) {
    // The fixture's own controls name the same keys, so they are switched off; otherwise they
    // could satisfy the checks in place of the shipped ones.
    world.Find("UI")->SetActive(false);
    assets = std::make_unique<AssetDatabase>(TestGame::ShippedAssets());
    Load(R"({"objects": [{"name": "Shipped", "components": [
            {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 1}],
        "children": [{"prefab": "prefabs/MovementUI.json", "name": "MovementUI"}]}]})");
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        std::function<bool(const Reading&)> moved;
    };
    const std::vector<Case> cases = {
        {"W", {KeyCode::W}, [](const Reading& r) { return Full(r.vertical, 1.0f); }},
        {"up arrow", {KeyCode::UpArrow}, [](const Reading& r) { return Full(r.vertical, 1.0f); }},
        {"S", {KeyCode::S}, [](const Reading& r) { return Full(r.vertical, -1.0f); }},
        {"down arrow", {KeyCode::DownArrow}, [](const Reading& r) { return Full(r.vertical, -1.0f); }},
        {"A", {KeyCode::A}, [](const Reading& r) { return Full(r.horizontal, -1.0f); }},
        {"left arrow", {KeyCode::LeftArrow}, [](const Reading& r) { return Full(r.horizontal, -1.0f); }},
        {"D", {KeyCode::D}, [](const Reading& r) { return Full(r.horizontal, 1.0f); }},
        {"right arrow", {KeyCode::RightArrow}, [](const Reading& r) { return Full(r.horizontal, 1.0f); }},
        {"Space", {KeyCode::Space}, [](const Reading& r) { return r.jumpDown; }},
        {"left Shift", {KeyCode::LeftShift}, [](const Reading& r) { return r.run; }},
        {"left Ctrl", {KeyCode::LeftControl}, [](const Reading& r) { return r.crouch; }},
    };
    for (const Case& c : cases) {
        for (KeyCode key : c.keys) {
            input.HoldDeviceKey(key);
        }
        EXPECT_TRUE(c.moved(Step())) << c.name;
        LetGo();
    }
    input.HoldDeviceKey(KeyCode::Mouse1);
    input.MovePointer(Vec2{20, 0});
    input.TurnWheel(Vec2{0, 1});
    const Reading looked = Step();
    EXPECT_FLOAT_EQ(looked.mouseX, 20 * 0.05f);
    EXPECT_FLOAT_EQ(looked.scroll, 1.0f);
}

} // namespace
} // namespace bistro::testing
