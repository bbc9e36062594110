// The windowed loop in this process on offscreen GL: SDL events pushed onto the queue as the platform would send
// them, and the frames read back to check what the GL backend draws from the render module's lists.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/EngineModules.h"
#include "engine/app/windowed/Window.h"
#include "engine/app/windowed/WindowedLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/TempDir.h"
#include "tests/window/ScreenshotCompare.h"

namespace bistro::testing {
namespace {

using ::testing::HasSubstr;

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// A camera at the origin looking along +z over a dark background; tests add what they draw.
const char* kCamera = R"(
    {"name": "MainCamera", "tag": "MainCamera",
     "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1]}]})";

// Tests call Load first, then push events or change the world, then call Frame to let the loop act
// on them. The loop is null until Load has run, so Frame cannot come before it.
class WindowLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL chooses its video driver when its video subsystem starts, so this has to be set
        // before the window opens.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        RegisterEngineModules();
        std::string error;
        window = Window::Open("test", kWidth, kHeight, error);
        ASSERT_TRUE(window) << error;
        assets = std::make_unique<AssetDatabase>(folder.path());
    }
    void TearDown() override {
        // The loop was built on the world, so it goes first. Resetting the world here also
        // destroys it before `assets`; left to reverse member order, the database would go before
        // the objects built with it.
        loop.reset();
        world.reset();
    }

    /// Loads the camera and `objects` (JSON object texts, comma separated) and starts the loop.
    void Load(const std::string& objects = "") {
        // JSON allows no trailing comma, so the separator is added only when there are objects to
        // follow the camera.
        const std::string text =
            std::string(R"({"objects": [)") + kCamera + (objects.empty() ? "" : ",") + objects + "]}";
        for (GameObject* root : SceneLoader::BuildSceneFromText(*world, *assets, text, "scenes/Test.json")) {
            world->Spawn(*root);
        }
        loop = std::make_unique<WindowedLoop>(*window, *world);
    }

    // Queues an event for the next Frame; SDL_PushEvent copies it, so a local is enough.
    // `windowEvent` matters only for SDL_WINDOWEVENT, and the remaining fields stay zero.
    static void Push(Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_WINDOWEVENT) {
            event.window.event = windowEvent;
        }
        SDL_PushEvent(&event);
    }

    // Sends a key press with no release. The repeat field stays 0, so each call reads as a fresh
    // press rather than a held key.
    static void PushKey(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }

    /// Runs one frame and reads back what it drew.
    Image Frame() {
        // The picture is saved before the swap because a GL back buffer's contents are undefined
        // afterwards. Each call overwrites frame.png, but the returned Image owns its pixels, so
        // earlier frames can still be compared.
        loop->RunFrame(1.0 / 60.0);
        std::string error;
        EXPECT_TRUE(window->SaveScreenshot(folder / "frame.png", error)) << error;
        loop->Swap();
        return Image::Load(folder / "frame.png");
    }

    /// Pixels within `tolerance` of an exact colour (0..255) inside a region (the whole image by default).
    static int Count(const Image& image, int r, int g, int b, int tolerance = 6, Region region = {"", 0, 0, 0, 0}) {
        // Width 0 stands for the whole image. Any other region must lie inside the image, since
        // neither this loop nor At checks bounds.
        if (region.width == 0) {
            region = {"all", 0, 0, image.width, image.height};
        }
        int n = 0;
        for (int y = region.y; y < region.y + region.height; ++y) {
            for (int x = region.x; x < region.x + region.width; ++x) {
                const uint8_t* p = image.At(x, y);
                n += std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
                             std::abs(p[2] - b) <= tolerance
                         ? 1
                         : 0;
            }
        }
        return n;
    }

    // Holds the asset files a test writes as well as frame.png; declared first, so it is destroyed
    // after the members that use it.
    TempDir folder;
    std::unique_ptr<Window> window;
    std::unique_ptr<World> world = std::make_unique<World>();
    std::unique_ptr<AssetDatabase> assets;
    std::unique_ptr<WindowedLoop> loop;
};

TEST_F(WindowLoopTest, MinimiseAndRestoreRunThePauseStepsOnce) {
    Load();
    std::vector<bool> calls;
    // Keeps every notice in order, so the comparison at the end catches a repeated call as well as
    // a missing one: four pushed events must leave one true and one false.
    world->AddPauseListener([&](bool paused) { calls.push_back(paused); });

    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED); // a repeated notice is not a second pause
    Frame();
    EXPECT_TRUE(world->applicationPaused());
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
    Frame();
    EXPECT_FALSE(world->applicationPaused());
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED); // restoring a window that was never minimised: nothing
    Frame();
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

// The loop wires SDL's keys through to the on-screen controls by the keys the controls' data names.
TEST_F(WindowLoopTest, AKeyTheStickNamesSteersItThroughTheLoop) {
    Load(R"({"name": "UI", "components": [{"type": "Canvas"}], "children": [{"name": "Stick", "components": [
            {"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image"},
            {"type": "Joystick", "upKeys": ["W"]}]}]})");
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    SDL_PushEvent(&key);
    Frame();
    EXPECT_EQ(world->System<InputSystem>().GetAxisRaw("Vertical"), 1.0f);
    EXPECT_FALSE(world->System<InputSystem>().GetKey(KeyCode::W)) << "the stick's key is the stick's";
}

TEST_F(WindowLoopTest, ResizeCloseAndF3) {
    Load();
    Frame();
    EXPECT_EQ(Screen::width(), kWidth);
    EXPECT_EQ(Screen::height(), kHeight);

    // The window really changes size here; the event pushed next carries no dimensions of its own,
    // its data fields being 0.
    SDL_SetWindowSize(window->sdlWindow(), 400, 240);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED);
    // The read-back picture has to be 400 wide too, which shows that the drawn frame followed the
    // window and not just the Screen values.
    const Image resized = Frame();
    EXPECT_EQ(Screen::width(), 400);
    EXPECT_EQ(Screen::height(), 240);
    EXPECT_EQ(resized.width, 400);

    EXPECT_FALSE(loop->overlayVisible());
    // The key takes effect when Frame runs the loop, so the overlay's state and text are checked
    // only after that. A second press hides it again.
    PushKey(SDLK_F3);
    Frame();
    EXPECT_TRUE(loop->overlayVisible());
    EXPECT_THAT(loop->OverlayText(), HasSubstr("frame avg"));
    EXPECT_THAT(loop->OverlayText(), HasSubstr("draw 3D"));
    PushKey(SDLK_F3);
    Frame();
    EXPECT_FALSE(loop->overlayVisible());

    EXPECT_FALSE(world->QuitRequested());
    // Quitting only raises a request on the world: the loop still completes this frame and its
    // screenshot is saved.
    Push(SDL_QUIT);
    Frame();
    EXPECT_TRUE(world->QuitRequested());
}

TEST_F(WindowLoopTest, AColourChangeShowsInTheNextFrame) {
    // Both ways game code recolours a renderer: its own override colour, and the scene's material instance.
    folder.Write("materials/Red.json", R"({"color": [1, 0, 0, 1]})");
    // With a unit box, the x scale of 10 makes the walls span -10 to 0 and 0 to 10, so they meet
    // in the middle and each fills one half of the view.
    Load(R"({"name": "Wall", "position": [-5, 0, 5], "scale": [10, 20, 1],
             "components": [{"type": "MeshRenderer", "mesh": "Box", "overrideColor": true, "color": [1, 0, 0, 1]}]},
            {"name": "Tinted", "position": [5, 0, 5], "scale": [10, 20, 1],
             "components": [{"type": "MeshRenderer", "mesh": "Box", "material": {"asset": "materials/Red.json"}}]})");
    // Squares of 20 pixels centred a quarter and three quarters of the way across: columns 70 to
    // 89 and 230 to 249, far from the seam at 160.
    const Region left{"left", kWidth / 4 - 10, kHeight / 2 - 10, 20, 20};
    const Region right{"right", 3 * kWidth / 4 - 10, kHeight / 2 - 10, 20, 20};
    const Image before = Frame();
    for (const Region& r : {left, right}) {
        const std::vector<double> red = MeanColor(before, r);
        // Loose bounds leave room for shading to darken the wall; what matters is which channel
        // dominates.
        EXPECT_GT(red[0], 100) << r.name;
        EXPECT_LT(red[2], 10) << r.name;
    }

    // Both changes are plain field writes with no call to announce them, so the next frame passes
    // only if the current colours are read when it is drawn.
    world->Find("Wall")->GetComponent<MeshRenderer>()->color = {0, 0, 1, 1};
    Material* material = world->Find("Tinted")->GetComponent<MeshRenderer>()->sceneMaterial();
    ASSERT_NE(material, nullptr);
    material->color = {0, 0, 1, 1};
    const Image after = Frame();
    for (const Region& r : {left, right}) {
        const std::vector<double> blue = MeanColor(after, r);
        EXPECT_LT(blue[0], 10) << r.name;
        EXPECT_GT(blue[2], 100) << r.name;
    }
}

TEST_F(WindowLoopTest, TheOutlineRimShowsOnlyWhileEnabled) {
    // The sphere is grey and the background black, so neither comes within 6 of pure magenta and
    // the count sees only the rim.
    Load(R"({"name": "Crate", "position": [0, 0, 5],
             "components": [{"type": "MeshRenderer", "mesh": "Sphere", "overrideColor": true, "color": [0.5, 0.5, 0.5, 1]},
                            {"type": "Outline", "color": [1, 0, 1, 1], "width": 3}]})");
    EXPECT_GT(Count(Frame(), 255, 0, 255), 50);

    world->Find("Crate")->GetComponent<Outline>()->SetEnabled(false);
    EXPECT_EQ(Count(Frame(), 255, 0, 255), 0);
}

TEST_F(WindowLoopTest, IndicatorsPointAtTheEdgeForTargetsOutOfView) {
    // The camera looks along +z, so the first target is 5 units behind it. A plain perspective
    // divide gives 3 / -5 = -0.6, the left side, which is why the arrow's side is worth checking.
    Load(R"({"name": "Behind", "position": [3, 0, -5],
             "components": [{"type": "OffscreenIndicator", "color": [0, 1, 0, 1]}]},
            {"name": "Ahead", "position": [0, 0, 5],
             "components": [{"type": "OffscreenIndicator", "color": [0, 0, 1, 1]}]})");
    const Image frame = Frame();
    // The target behind and to the right: an arrow at the right-hand edge (mirrored back from behind the camera).
    const Region rightEdge{"right", kWidth - 40, 0, 40, kHeight};
    EXPECT_GT(Count(frame, 0, 255, 0, 6, rightEdge), 10);
    // Columns 0 to 279 are everything outside the right-hand strip, so this rules out a second
    // arrow anywhere else.
    EXPECT_EQ(Count(frame, 0, 255, 0, 6, {"left", 0, 0, kWidth - 40, kHeight}), 0);
    // The target in view: a marker just above it, in the middle of the screen.
    EXPECT_GT(Count(frame, 0, 0, 255, 6, {"middle", kWidth / 2 - 20, 0, 40, kHeight / 2}), 10);
}

TEST_F(WindowLoopTest, ParticlesDrawWhilePlayingAndGoWhenCleared) {
    Load(R"({"name": "Sparks", "position": [0, -1, 5], "rotation": [-90, 0, 0],
             "components": [{"type": "ParticleSystem", "startLifetime": 1, "startSpeed": 1, "startSize": 0.2,
                             "startColor": [1, 1, 0, 1], "emissionRate": 30}]})");
    // Twenty frames are a third of a second: at 30 a second about 10 particles have been emitted,
    // and none has reached its lifetime of 1 s.
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    // Count looks for one exact colour; this accepts any yellow brighter than 40, so particles
    // dimmed by blending over the black background are included.
    auto yellowish = [](const Image& image) {
        int n = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* p = image.At(x, y);
                n += p[0] > 40 && p[1] > 40 && p[2] < 10 ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(yellowish(Frame()), 20);

    auto* sparks = world->Find("Sparks")->GetComponent<ParticleSystem>();
    // Stopping comes first because a system still playing at 30 a second could emit again in the
    // very next frame; clearing then removes the particles already alive, which might otherwise
    // last up to a second more.
    sparks->Stop();
    sparks->Clear();
    EXPECT_EQ(yellowish(Frame()), 0);
}

} // namespace
} // namespace bistro::testing
