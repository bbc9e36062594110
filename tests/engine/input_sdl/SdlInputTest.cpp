/*
 * Feeds hand-built SDL events to SdlInput and checks what game code reads from the input system in
 * the same frame. Frame() passes the events to HandleEvent in order and then runs one world frame.
 * During that frame the Reader component's Update calls the fixture's Read(), which fills `last`
 * with a fresh Reading for the assertions. The tests therefore see input from inside the per-frame
 * step, except where they ask InputSystem directly between frames. Consecutive frames in a test
 * share held keys and live touches, so their order matters.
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

// The type name has to match the registered Reader component, and the constructor looks the object
// up by the name "Game".
const char* kScene = R"({"objects": [{"name": "Game", "components": [{"type": "Reader"}]}]})";

// `repeat` marks the presses SDL sends again while a key stays down. The scancode is filled in and
// the keycode stays zero, so these tests exercise mapping by scancode.
SDL_Event KeyEvent(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, with y growing downwards. The
// default touch device id just has to differ from SDL_MOUSE_TOUCHID, which marks touches SDL makes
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

// Positions are window pixels from the top left. Passing SDL_TOUCH_MOUSEID as `which` marks the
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

// The cast drops any fraction in the whole-step field, while preciseY keeps it. A flipped event
// means the sign of the value is reversed, which the receiver has to undo.
SDL_Event WheelEvent(float y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.preciseY = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

SDL_Event FocusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

/// What game code and the interface read in one frame's per-frame step.
struct Reading {
    std::string touches;
    bool w = false, run = false, escape = false, escapeDown = false, look = false;
    Vec2 pointer, wheel, scroll;
};

class SdlInputTest : public ::testing::Test {
protected:
    // The Reader type is registered before the scene that names it is built. The 1280 by 720
    // screen is the base of the pixel positions expected in the tests. Console logging is switched
    // off here and on again in the destructor.
    SdlInputTest() {
        RegisterInputModule();
        Types::Register<Reader>();
        Screen::SetSize(1280, 720);
        Log::SetConsole(false);
        LogCapture capture;
        auto roots = SceneLoader::BuildSceneFromText(world, *assets, kScene, "scenes/Test.json");
        EXPECT_EQ(capture.Texts(LogLevel::Warning), std::vector<std::string>{});
        for (GameObject* r : roots) {
            world.Spawn(*r);
        }
        // The callback captures the fixture itself, which is sound because the world holding the
        // component is a member of it.
        world.Find("Game")->GetComponent<Reader>()->onUpdate = [this] { Read(); };
    }
    ~SdlInputTest() override { Log::SetConsole(true); }

    void Read() {
        // Starting from an empty Reading matters because the touches text is built by appending;
        // without it, touches of earlier frames would pile up.
        last = Reading{};
        // Touches are joined in the order the input system lists them, and the casts cut positions
        // to whole pixels. With no touch the text stays empty.
        for (int i = 0; i < Input::touchCount(); ++i) {
            const Touch t = Input::GetTouch(i);
            last.touches += (i ? " | " : "") + std::to_string(t.fingerId) + " " + ToText(t.phase) + " " +
                            std::to_string(static_cast<int>(t.position.x)) + "," +
                            std::to_string(static_cast<int>(t.position.y));
        }
        const InputSystem& input = world.System<InputSystem>();
        last.w = Input::GetKey(KeyCode::W);
        last.run = Input::GetKey(KeyCode::LeftShift);
        last.escape = Input::GetKey(KeyCode::Escape);
        last.escapeDown = Input::GetKeyDown(KeyCode::Escape);
        // Mouse1 is the right button, read here as a device key rather than through Input::GetKey.
        last.look = input.GetDeviceKey(KeyCode::Mouse1);
        last.pointer = input.pointerDelta();
        last.wheel = input.wheelDelta();
        last.scroll = Input::mouseScrollDelta();
    }
    /// Hands the events over, then runs one frame.
    const Reading& Frame(std::vector<SDL_Event> events = {}) {
        for (const SDL_Event& e : events) {
            sdl.HandleEvent(e);
        }
        world.Frame(1.0 / 60.0);
        // This is a reference to `last`, so the next Frame() call overwrites what an earlier
        // result showed.
        return last;
    }

    // Members are initialised in this order: `folder` comes before `assets`, which reads its path,
    // and `world` before `sdl`, which is a system of that world.
    TempDir folder;
    World world;
    std::unique_ptr<AssetDatabase> assets = std::make_unique<AssetDatabase>(folder.path());
    SdlInput& sdl = world.System<SdlInput>();
    Reading last;
};

TEST_F(SdlInputTest, FingerEventsAreTouchesInPixelsFromTheBottomLeft) {
    // x is 0.25 * 1280 = 320, and y is turned over: (1 - 0.25) * 720 = 540. SDL's finger id 11
    // shows up as touch id 1.
    EXPECT_EQ(Frame({FingerEvent(SDL_FINGERDOWN, 11, 0.25f, 0.25f)}).touches, "1 Began 320,540");
    EXPECT_EQ(
        Frame({FingerEvent(SDL_FINGERMOTION, 11, 0.5f, 0.75f), FingerEvent(SDL_FINGERDOWN, 12, 0.0f, 1.0f)}).touches,
        "1 Moved 640,180 | 2 Began 0,0");
    // An ended touch is still listed for this one frame, while a finger without a new event reads
    // Stationary.
    EXPECT_EQ(Frame({FingerEvent(SDL_FINGERUP, 11, 0.5f, 0.75f)}).touches, "1 Ended 640,180 | 2 Stationary 0,0");
    // The next finger down takes the lowest id free; touch 0 stays the mouse's.
    EXPECT_EQ(Frame({FingerEvent(SDL_FINGERDOWN, 13, 1.0f, 0.0f)}).touches, "2 Stationary 0,0 | 1 Began 1280,720");
    // Fingers of another touch device are fingers of their own; the mouse's made-up touches are not fingers.
    EXPECT_EQ(Frame({FingerEvent(SDL_FINGERUP, 12, 0.0f, 1.0f), FingerEvent(SDL_FINGERUP, 13, 1.0f, 0.0f),
                     FingerEvent(SDL_FINGERDOWN, 11, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)})
                  .touches,
              "2 Ended 0,0 | 1 Ended 1280,720");
    // The ended touches are gone a frame later, and the finger carrying SDL_MOUSE_TOUCHID has left
    // no touch behind.
    EXPECT_EQ(Frame().touches, "");
}

TEST_F(SdlInputTest, TheLeftMouseButtonIsTouchZeroAndOtherMotionIsThePointers) {
    // The mouse speaks in top-left coordinates; while the left button is down its motion drags touch 0.
    EXPECT_EQ(Frame({MouseButtonEvent(SDL_BUTTON_LEFT, true, 620, 380)}).touches, "0 Began 620,340");
    // The new y is 720 - 370 = 350.
    EXPECT_EQ(Frame({MouseMotionEvent(600, 370, -20, -10)}).touches, "0 Moved 600,350");
    // Motion spent on dragging touch 0 must not count as pointer movement as well.
    EXPECT_EQ(last.pointer, Vec2::Zero());
    EXPECT_EQ(Frame({MouseButtonEvent(SDL_BUTTON_LEFT, false, 600, 370)}).touches, "0 Ended 600,350");
    // Without it the motion is the pointer's, y up, for the frame only; mouse events SDL makes up from fingers are
    // dropped.
    Frame({MouseMotionEvent(10, 10, 4, 3), MouseMotionEvent(20, 20, 6, -5),
           MouseButtonEvent(SDL_BUTTON_LEFT, true, 640, 360, SDL_TOUCH_MOUSEID),
           MouseMotionEvent(30, 30, 50, 50, SDL_TOUCH_MOUSEID)});
    EXPECT_EQ(last.touches, "");
    // The two real motions add up: x is 4 + 6 = 10, and y is -(3 - 5) = 2 once turned upwards. The
    // 50, 50 made from a finger is left out.
    EXPECT_EQ(last.pointer, (Vec2{10, 2}));
    EXPECT_EQ(Frame().pointer, Vec2::Zero());
}

TEST_F(SdlInputTest, KeysAndMouseButtonsReachTheInputSystemByKeyCodeWithoutRepeats) {
    Frame({KeyEvent(SDL_SCANCODE_ESCAPE, true)});
    EXPECT_TRUE(last.escape && last.escapeDown);
    Frame({KeyEvent(SDL_SCANCODE_ESCAPE, true, true)});
    EXPECT_TRUE(last.escape);
    EXPECT_FALSE(last.escapeDown) << "a repeat is no new press";
    Frame({KeyEvent(SDL_SCANCODE_ESCAPE, false)});
    EXPECT_FALSE(last.escape);

    InputSystem& input = world.System<InputSystem>();
    // The mapping is many to one: SDL_SCANCODE_AC_BACK gives Escape, as SDL_SCANCODE_ESCAPE does
    // above.
    const std::vector<std::pair<SDL_Scancode, KeyCode>> keys = {
        {SDL_SCANCODE_Q, KeyCode::Q},           {SDL_SCANCODE_0, KeyCode::Alpha0},
        {SDL_SCANCODE_7, KeyCode::Alpha7},      {SDL_SCANCODE_F3, KeyCode::F3},
        {SDL_SCANCODE_RETURN, KeyCode::Return}, {SDL_SCANCODE_RSHIFT, KeyCode::RightShift},
        {SDL_SCANCODE_LALT, KeyCode::LeftAlt},  {SDL_SCANCODE_W, KeyCode::W},
        {SDL_SCANCODE_SPACE, KeyCode::Space},   {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
        {SDL_SCANCODE_UP, KeyCode::UpArrow},    {SDL_SCANCODE_AC_BACK, KeyCode::Escape}};
    // The press is checked straight after HandleEvent, with no frame in between. The release then
    // gets a frame before the key is expected to be free, since a press and release within one
    // frame still reads as down until that frame has passed.
    for (const auto& [code, key] : keys) {
        sdl.HandleEvent(KeyEvent(code, true));
        EXPECT_TRUE(input.GetKey(key) && input.GetDeviceKey(key)) << ToText(key);
        sdl.HandleEvent(KeyEvent(code, false));
        Frame();
        EXPECT_FALSE(input.GetKey(key)) << ToText(key);
    }
    for (const auto& [button, key] : std::vector<std::pair<Uint8, KeyCode>>{{SDL_BUTTON_LEFT, KeyCode::Mouse0},
                                                                            {SDL_BUTTON_RIGHT, KeyCode::Mouse1},
                                                                            {SDL_BUTTON_MIDDLE, KeyCode::Mouse2}}) {
        sdl.HandleEvent(MouseButtonEvent(button, true, 10, 10));
        EXPECT_TRUE(input.GetDeviceKey(key)) << ToText(key);
        sdl.HandleEvent(MouseButtonEvent(button, false, 10, 10));
        Frame();
        EXPECT_FALSE(input.GetDeviceKey(key)) << ToText(key);
    }
}

TEST_F(SdlInputTest, TheWheelIsTheWheelNotTheGamesScroll) {
    Frame({WheelEvent(2.0f), WheelEvent(1.0f, true)});
    // The flipped step counts negative: 2 - 1 = 1.
    EXPECT_EQ(last.wheel, (Vec2{0, 1}));
    EXPECT_EQ(last.scroll, Vec2::Zero()) << "what the wheel scrolls is the interface's to say";
    EXPECT_EQ(Frame().wheel, Vec2::Zero());
}

TEST_F(SdlInputTest, LosingFocusLetsGoOfEverything) {
    // The finger lands at 0.9 * 1280 = 1152, and both touches sit at mid-height, 360. The finger
    // is sent before the left button, so it is listed first.
    Frame({KeyEvent(SDL_SCANCODE_W, true), KeyEvent(SDL_SCANCODE_LSHIFT, true), KeyEvent(SDL_SCANCODE_ESCAPE, true),
           FingerEvent(SDL_FINGERDOWN, 5, 0.9f, 0.5f), MouseButtonEvent(SDL_BUTTON_LEFT, true, 640, 360),
           MouseButtonEvent(SDL_BUTTON_RIGHT, true, 640, 360)});
    EXPECT_TRUE(last.w && last.run && last.escape && last.look);
    EXPECT_EQ(last.touches, "1 Began 1152,360 | 0 Began 640,360");

    Frame({FocusLost()});
    EXPECT_FALSE(last.w || last.run || last.escape || last.look);
    // Both touches end as Canceled rather than Ended, at their last positions, in the very frame
    // that handles the focus loss.
    EXPECT_EQ(last.touches, "1 Canceled 1152,360 | 0 Canceled 640,360");
    // The keys stay released until pressed again, and the lifted mouse button is no second release.
    Frame({MouseButtonEvent(SDL_BUTTON_LEFT, false, 640, 360), FingerEvent(SDL_FINGERUP, 5, 0.9f, 0.5f)});
    EXPECT_FALSE(last.w);
    // Releases arriving after the cancel must not bring either touch back as Ended.
    EXPECT_EQ(last.touches, "");
}

} // namespace
} // namespace bistro::testing

namespace bistro::testing {
namespace {

// Sends a finger and a key through SDL's real queue, then checks they read the same as events
// passed in directly.
TEST_F(SdlInputTest, EventsPumpedFromSdlsQueueArriveAsInjectedOnes) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event finger = FingerEvent(SDL_FINGERDOWN, 21, 0.5f, 0.5f);
    SDL_Event key = KeyEvent(SDL_SCANCODE_W, true);
    ASSERT_EQ(SDL_PushEvent(&finger), 1);
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    std::vector<SDL_Event> pumped;
    // Polling until the queue is empty keeps the order of arrival and also takes along events SDL
    // itself may have queued.
    for (SDL_Event e; SDL_PollEvent(&e);) {
        pumped.push_back(e);
    }
    // The events are already copied into the vector, so they can be handled after the subsystem is
    // shut down.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    const Reading& r = Frame(pumped);
    EXPECT_EQ(r.touches, "1 Began 640,360");
    EXPECT_TRUE(r.w);
}

} // namespace
} // namespace bistro::testing
