/*
 * Feeds hand-made SDL events to SdlInput, runs a frame and checks what game code reads from Input
 * in its per-frame step. The fixture loads a small scene with a button and on-screen controls, so
 * an event's whole path is covered: from SDL through touches, keys and controls to axes, buttons
 * and clicks. Events go in before the frame that should see them, and a Reader component in the
 * scene copies the results into one Reading per frame. The last test takes its events from SDL's
 * own queue instead.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputSystem.h"
#include "engine/input/sdl/SdlInput.h"
#include "engine/ui/UiModule.h"
#include "tests/support/TempDir.h"

namespace bistro::testing {
namespace {

/// Runs test code inside the per-frame step, where game code reads its input.
class Reader : public Component {
public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) {
            onUpdate();
        }
    }
};

/// Records clicks of the scene's button.
class Clicks : public Component {
public:
    // Stays at zero unless the scene's button fires, so tests can check for exactly one click as
    // well as for none.
    int count = 0;
    void Click() { ++count; }
    // The scene's onClick entry names its method as text, and this registration is what ties the
    // text "Click" to the function.
    static void Reflect(Reflector<Clicks>& r) { r.Method("Click", &Clicks::Click); }
};

/// The game's interface in small, on a 1280x720 screen (1920x1080 reference, so 2/3 pixel per unit): a button at the
/// screen centre (200x100 units), and under Controls (the game's movement interface) a stick at the bottom left, the
/// look pad over the right half, and the jump, run and crouch buttons.
const char* kScene = R"({"objects": [
    {"name": "Game", "components": [{"type": "Clicks"}, {"type": "Reader"}]},
    {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Button", "components": [
            {"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "Game:Clicks", "method": "Click"}]}]},
        {"name": "Controls", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}], "children": [
            {"name": "LookPad", "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "color": [0, 0, 0, 0]}, {"type": "LookPad"}]},
            {"name": "Stick", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [200, 200],
                 "sizeDelta": [200, 200]},
                {"type": "Image"}, {"type": "Joystick"}]},
            {"name": "Jump", "components": [
                {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-100, 100]},
                {"type": "Image"}, {"type": "HoldButton", "buttonName": "Jump"}]},
            {"name": "Run", "components": [
                {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-250, 100]},
                {"type": "Image"}, {"type": "HoldButton", "key": "LeftShift"}]},
            {"name": "Crouch", "components": [
                {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-400, 100]},
                {"type": "Image"}, {"type": "HoldButton", "key": "LeftControl"}]}
        ]}
    ]}
]})";

// Only the scancode is filled in and the key symbol stays zero, so these tests pass only if keys
// are recognised by scancode.
SDL_Event KeyEvent(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, with y growing downwards. The
// default device id just has to differ from SDL_MOUSE_TOUCHID, which marks touches that SDL makes
// from the mouse.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Positions are window pixels from the top left. Passing SDL_TOUCH_MOUSEID as the source marks the
// event as one SDL made from a finger.
SDL_Event MouseButtonEvent(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The relative values are passed separately and are not worked out from x and y, so a test has to
// keep both in step. A negative dy means the mouse moved up.
SDL_Event MouseMotionEvent(int x, int y, int dx, int dy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

SDL_Event WheelEvent(float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // The whole-number field drops any fraction, 0.5 becoming 0, while preciseY keeps it.
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.preciseY = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}

SDL_Event FocusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

/// What game code reads in one frame's per-frame step.
struct Reading {
    // Touches in view order joined by " | ", each as id, phase and whole-pixel position; empty
    // when there are none.
    std::string touches;
    float horizontal = 0, vertical = 0, mouseX = 0, mouseY = 0, scroll = 0;
    bool jumpDown = false, jump = false, run = false, crouch = false, escape = false, escapeDown = false;
};

class SdlInputTest : public ::testing::Test {
protected:
    SdlInputTest() {
        // The modules and the two test components are registered before the scene text is built,
        // because the scene names its components by type.
        RegisterInputModule();
        RegisterUiModule();
        Types::Register<Reader>();
        Types::Register<Clicks>();
        Screen::SetSize(1280, 720);
        Log::SetConsole(false);
        LogCapture capture;
        auto roots = SceneLoader::BuildSceneFromText(world, *assets, kScene, "scenes/Test.json");
        // A scene that loads with a warning fails whichever test is running, so a slip in the
        // scene text shows up here and not as a puzzling input result.
        EXPECT_EQ(capture.Texts(LogLevel::Warning), std::vector<std::string>{});
        for (GameObject* r : roots) {
            world.Spawn(*r);
        }
        // The callback is set once the scene is spawned, and from then on every frame refills the
        // reading.
        world.Find("Game")->GetComponent<Reader>()->onUpdate = [this] { Read(); };
    }
    ~SdlInputTest() override { Log::SetConsole(true); }

    void Read() {
        // Starting from a fresh reading keeps the previous frame's touches from piling up in the
        // text.
        last = Reading{};
        for (int i = 0; i < Input::touchCount(); ++i) {
            const Touch t = Input::GetTouch(i);
            last.touches += (i ? " | " : "") + std::to_string(t.fingerId) + " " + ToText(t.phase) + " " +
                            std::to_string(static_cast<int>(t.position.x)) + "," +
                            std::to_string(static_cast<int>(t.position.y));
        }
        // Raw axes are read because the smoothed ones take several frames to reach a key's full
        // value.
        last.horizontal = Input::GetAxisRaw("Horizontal");
        last.vertical = Input::GetAxisRaw("Vertical");
        last.mouseX = Input::GetAxisRaw("Mouse X");
        last.mouseY = Input::GetAxisRaw("Mouse Y");
        last.scroll = Input::mouseScrollDelta().y;
        last.jumpDown = Input::GetButtonDown("Jump");
        last.jump = Input::GetButton("Jump");
        last.run = Input::GetKey(KeyCode::LeftShift);
        last.crouch = Input::GetKey(KeyCode::LeftControl);
        last.escape = Input::GetKey(KeyCode::Escape);
        last.escapeDown = Input::GetKeyDown(KeyCode::Escape);
    }
    /// Hands the events over, then runs one frame.
    const Reading& Frame(std::vector<SDL_Event> events = {}) {
        for (const SDL_Event& e : events) {
            sdl.HandleEvent(e);
        }
        world.Frame(1.0 / 60.0);
        // The reference is to the shared reading, so the next frame overwrites what the caller
        // holds. Check it first, or copy it.
        return last;
    }
    // Hides or shows the stick, look pad and hold buttons together; the clickable button lies
    // outside this object and stays.
    void ShowControls(bool on) { world.Find("UI/Controls")->SetActive(on); }
    int Clicked() { return world.Find("Game")->GetComponent<Clicks>()->count; }

    // Members are built in this order: the asset database needs the folder's path, and the
    // SdlInput reference needs the world.
    TempDir folder;
    World world;
    std::unique_ptr<AssetDatabase> assets = std::make_unique<AssetDatabase>(folder.path());
    SdlInput& sdl = world.System<SdlInput>();
    Reading last;
};

TEST_F(SdlInputTest, FingerEventsAreTouchesInPixelsFromTheBottomLeft) {
    // On the 1280x720 screen 0.25 across is 320, and 0.25 down is 540 counted from the bottom.
    // SDL's finger 11 becomes touch 1.
    EXPECT_EQ(Frame({FingerEvent(SDL_FINGERDOWN, 11, 0.25f, 0.25f)}).touches, "1 Began 320,540");
    EXPECT_EQ(
        Frame({FingerEvent(SDL_FINGERMOTION, 11, 0.5f, 0.75f), FingerEvent(SDL_FINGERDOWN, 12, 0.0f, 1.0f)}).touches,
        "1 Moved 640,180 | 2 Began 0,0");
    // A lifted finger is still listed for one frame as Ended, at its last position. Its id is free
    // for the next press, but the new touch 1 is listed after touch 2 because it came later.
    EXPECT_EQ(Frame({FingerEvent(SDL_FINGERUP, 11, 0.5f, 0.75f)}).touches, "1 Ended 640,180 | 2 Stationary 0,0");
    // The next finger down takes the lowest id free; touch 0 stays the mouse's.
    EXPECT_EQ(Frame({FingerEvent(SDL_FINGERDOWN, 13, 1.0f, 0.0f)}).touches, "2 Stationary 0,0 | 1 Began 1280,720");
    // Fingers of another touch device are fingers of their own; the mouse's made-up touches are not fingers.
    EXPECT_EQ(Frame({FingerEvent(SDL_FINGERUP, 12, 0.0f, 1.0f), FingerEvent(SDL_FINGERUP, 13, 1.0f, 0.0f),
                     FingerEvent(SDL_FINGERDOWN, 11, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)})
                  .touches,
              "2 Ended 0,0 | 1 Ended 1280,720");
    // An empty frame confirms that both ended touches are gone and that the made-up one has not
    // turned up late.
    EXPECT_EQ(Frame().touches, "");
}

TEST_F(SdlInputTest, TheLeftMouseButtonIsTouchZeroAndClicksButtons) {
    // The button's left half (x 573..640, y 326..393 in pixels) shows beside the look pad; the mouse speaks in
    // top-left coordinates.
    EXPECT_EQ(Frame({MouseButtonEvent(SDL_BUTTON_LEFT, true, 620, 380)}).touches, "0 Began 620,340");
    // The drag goes 20 pixels left and 10 up but stays on the button's left half, so the release
    // still counts as a click.
    EXPECT_EQ(Frame({MouseMotionEvent(600, 370, -20, -10)}).touches, "0 Moved 600,350");
    EXPECT_EQ(Frame({MouseButtonEvent(SDL_BUTTON_LEFT, false, 600, 370)}).touches, "0 Ended 600,350");
    EXPECT_EQ(Clicked(), 1);
    // Motion without the button is no touch; mouse events SDL makes up from fingers are dropped.
    EXPECT_EQ(
        Frame({MouseMotionEvent(10, 10, 1, 1), MouseButtonEvent(SDL_BUTTON_LEFT, true, 640, 360, SDL_TOUCH_MOUSEID)})
            .touches,
        "");
    EXPECT_EQ(Clicked(), 1);
}

TEST_F(SdlInputTest, OtherKeysReachTheInputSystemByKeyCodeWithoutRepeats) {
    Frame({KeyEvent(SDL_SCANCODE_ESCAPE, true)});
    EXPECT_TRUE(last.escape && last.escapeDown);
    // The second argument pair marks a repeat: SDL sends these while a key is held down. The key
    // stays held, but the press must not be reported again.
    Frame({KeyEvent(SDL_SCANCODE_ESCAPE, true, true)});
    EXPECT_TRUE(last.escape);
    EXPECT_FALSE(last.escapeDown) << "a repeat is no new press";
    Frame({KeyEvent(SDL_SCANCODE_ESCAPE, false)});
    EXPECT_FALSE(last.escape);

    // The reading has no fields for these keys, so the loop asks the input system directly.
    InputSystem& input = world.System<InputSystem>();
    const std::vector<std::pair<SDL_Scancode, KeyCode>> keys = {
        {SDL_SCANCODE_Q, KeyCode::Q},           {SDL_SCANCODE_0, KeyCode::Alpha0},
        {SDL_SCANCODE_7, KeyCode::Alpha7},      {SDL_SCANCODE_F3, KeyCode::F3},
        {SDL_SCANCODE_RETURN, KeyCode::Return}, {SDL_SCANCODE_RSHIFT, KeyCode::RightShift},
        {SDL_SCANCODE_LALT, KeyCode::LeftAlt}};
    for (const auto& [code, key] : keys) {
        sdl.HandleEvent(KeyEvent(code, true));
        // The press can be read straight after the event, before any frame has run; the release is
        // checked after a frame.
        EXPECT_TRUE(input.GetKey(key)) << ToText(key);
        sdl.HandleEvent(KeyEvent(code, false));
        Frame();
        EXPECT_FALSE(input.GetKey(key)) << ToText(key);
    }
}

TEST_F(SdlInputTest, KeysMouseLookAndWheelDriveTheOnScreenControlsOnlyWhileTheyShow) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::function<bool(const Reading&)> moved;
    };
    // Each case has the events for a single frame and a test of whether they had their effect.
    // Forward and right are positive, back and left negative. The right-button drag starts at x
    // 900, on the look pad, and its 40 pixels right and 20 up read as 2 and 1, which is 0.05 per
    // pixel on this screen.
    const std::vector<Case> cases = {
        {"W walks forward", {KeyEvent(SDL_SCANCODE_W, true)}, [](const Reading& r) { return r.vertical == 1.0f; }},
        {"left arrow walks left",
         {KeyEvent(SDL_SCANCODE_LEFT, true)},
         [](const Reading& r) { return r.horizontal == -1.0f; }},
        {"S and D walk back and right at full deflection",
         {KeyEvent(SDL_SCANCODE_S, true), KeyEvent(SDL_SCANCODE_D, true)},
         [](const Reading& r) {
             // Two keys at once keep the stick at length 1: each axis gets 1/√2, about 0.7071, so
             // walking diagonally is no faster.
             return std::abs(r.horizontal - 0.7071f) < 1e-3f && std::abs(r.vertical + 0.7071f) < 1e-3f;
         }},
        {"Space jumps", {KeyEvent(SDL_SCANCODE_SPACE, true)}, [](const Reading& r) { return r.jumpDown && r.jump; }},
        {"left Shift holds the run key", {KeyEvent(SDL_SCANCODE_LSHIFT, true)}, [](const Reading& r) { return r.run; }},
        {"left Ctrl holds the crouch key",
         {KeyEvent(SDL_SCANCODE_LCTRL, true)},
         [](const Reading& r) { return r.crouch; }},
        {"dragging with the right button looks",
         {MouseButtonEvent(SDL_BUTTON_RIGHT, true, 900, 300), MouseMotionEvent(940, 280, 40, -20)},
         [](const Reading& r) { return r.mouseX == 2.0f && r.mouseY == 1.0f; }},
        {"the wheel scrolls", {WheelEvent(2.0f)}, [](const Reading& r) { return r.scroll == 2.0f; }},
    };
    for (const Case& c : cases) {
        for (bool shown : {false, true}) {
            ShowControls(shown);
            // A frame without events runs after the switch, so the controls have been shown or
            // hidden for a frame before the input arrives.
            Frame();
            const Reading& r = Frame(c.events);
            // With the controls hidden the effect has to be absent, with them shown present, so
            // one comparison covers both.
            EXPECT_EQ(c.moved(r), shown) << c.name << (shown ? " with" : " without") << " the controls";
            // The cases send no release events, so everything is let go here, and a frame runs, to
            // keep held keys out of the next pass.
            sdl.ReleaseAll();
            Frame();
        }
    }
}

TEST_F(SdlInputTest, AHeldKeyTakesHoldOfControlsThatAppearAndLetsGoWhenReleased) {
    ShowControls(false);
    // Both keys go down while there is nothing to drive, so neither the axis nor the run key
    // reacts.
    Frame({KeyEvent(SDL_SCANCODE_W, true), KeyEvent(SDL_SCANCODE_LSHIFT, true)});
    EXPECT_EQ(last.vertical, 0.0f);
    EXPECT_FALSE(last.run);
    ShowControls(true);
    // No event is sent here. The keys are still down from before, and that alone has to move the
    // stick and hold the run button once they appear.
    Frame();
    EXPECT_EQ(last.vertical, 1.0f);
    EXPECT_TRUE(last.run);
    Frame({KeyEvent(SDL_SCANCODE_W, false), KeyEvent(SDL_SCANCODE_LSHIFT, false)});
    EXPECT_EQ(last.vertical, 0.0f);
    EXPECT_FALSE(last.run);
    // Hiding the controls under a held key lets go of them.
    Frame({KeyEvent(SDL_SCANCODE_A, true), KeyEvent(SDL_SCANCODE_LCTRL, true)});
    EXPECT_EQ(last.horizontal, -1.0f);
    EXPECT_TRUE(last.crouch);
    // Neither key has been released at this point; hiding the controls is what has to bring the
    // axis and the crouch key back to rest.
    ShowControls(false);
    Frame();
    EXPECT_EQ(last.horizontal, 0.0f);
    EXPECT_FALSE(last.crouch);
}

TEST_F(SdlInputTest, ATapOfSpaceWithinOneFrameStillJumps) {
    // Press and release both arrive before the frame, so checking only whether the key is down at
    // frame time would miss the jump. The press lasts exactly this one frame.
    Frame({KeyEvent(SDL_SCANCODE_SPACE, true), KeyEvent(SDL_SCANCODE_SPACE, false)});
    EXPECT_TRUE(last.jumpDown);
    Frame();
    EXPECT_FALSE(last.jumpDown);
    EXPECT_FALSE(last.jump);
}

TEST_F(SdlInputTest, LosingFocusLetsGoOfEverything) {
    // One of each kind of input is held: keys that drive controls, a plain key, a finger and the
    // mouse. The finger lands at 0.9 * 1280 = 1152 and is listed ahead of the mouse's touch 0
    // because it was pressed first.
    Frame({KeyEvent(SDL_SCANCODE_W, true), KeyEvent(SDL_SCANCODE_LSHIFT, true), KeyEvent(SDL_SCANCODE_ESCAPE, true),
           FingerEvent(SDL_FINGERDOWN, 5, 0.9f, 0.5f), MouseButtonEvent(SDL_BUTTON_LEFT, true, 640, 360)});
    EXPECT_EQ(last.vertical, 1.0f);
    EXPECT_TRUE(last.run && last.escape);
    EXPECT_EQ(last.touches, "1 Began 1152,360 | 0 Began 640,360");

    // No key-up or button-up comes with this event, so the releases have to follow from the loss
    // of focus alone.
    Frame({FocusLost()});
    EXPECT_EQ(last.vertical, 0.0f);
    EXPECT_FALSE(last.run || last.escape);
    // The touches end as Canceled and not Ended, so nothing takes them for a finished tap.
    EXPECT_EQ(last.touches, "1 Canceled 1152,360 | 0 Canceled 640,360");
    // The keys stay released until pressed again, and the lifted mouse button is no second release.
    Frame({MouseButtonEvent(SDL_BUTTON_LEFT, false, 640, 360), FingerEvent(SDL_FINGERUP, 5, 0.9f, 0.5f)});
    EXPECT_EQ(last.vertical, 0.0f);
    EXPECT_EQ(last.touches, "");
    // The mouse went down and later up at the same point, but the cancel in between means that no
    // click may be counted.
    EXPECT_EQ(Clicked(), 0);
}

} // namespace
} // namespace bistro::testing

namespace bistro::testing {
namespace {

// Checks that events which have passed through SDL's queue give the same result as those handed
// over directly.
TEST_F(SdlInputTest, EventsPumpedFromSdlsQueueArriveAsInjectedOnes) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event finger = FingerEvent(SDL_FINGERDOWN, 21, 0.5f, 0.5f);
    SDL_Event key = KeyEvent(SDL_SCANCODE_W, true);
    ASSERT_EQ(SDL_PushEvent(&finger), 1);
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    std::vector<SDL_Event> pumped;
    // Empties the whole queue, so anything SDL has queued itself is passed on along with the two
    // pushed events.
    for (SDL_Event e; SDL_PollEvent(&e);) {
        pumped.push_back(e);
    }
    // SDL's event system can be shut down before the frame runs, because the events were copied
    // into the vector.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    const Reading& r = Frame(pumped);
    EXPECT_EQ(r.touches, "1 Began 640,360");
    EXPECT_EQ(r.vertical, 1.0f);
}

} // namespace
} // namespace bistro::testing
