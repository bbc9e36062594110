/*
 * Drives the game in an SDL window and checks its frames against reference images. SetUp builds
 * the window, then the session, then the loop that joins them, and TearDown drops the loop before
 * the session. Mouse events only wait in SDL's queue until a frame runs, so Click alternates
 * between pushing events and running frames.
 */
#include "tests/window/GameWindow.h"

#include <cstdlib>

#include "engine/app/EngineModules.h"
#include "engine/app/RunApp.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneManager.h"
#include "game/GameTypes.h"
#include "tests/window/ScreenshotCompare.h"

namespace bistro::testing {

void PushMouse(const Window& window, Uint32 type, Vec2 screenPoint) {
    // SDL's window points have their origin at the top left.
    const int x = static_cast<int>(screenPoint.x);
    // Flips the axis: a point 100 above the bottom becomes 360 - 100 = 260 below the top.
    const int y = kWindowHeight - static_cast<int>(screenPoint.y);
    SDL_Event event{};
    event.type = type;
    // SDL_Event is a union, so only the member that matches the type is filled.
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = SDL_GetWindowID(window.sdlWindow());
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.windowID = SDL_GetWindowID(window.sdlWindow());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

void GameWindowTest::SetUp() {
    // Must come before the window opens, since SDL picks its drivers when its subsystems start.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RegisterEngineModules();
    RegisterGameTypes();
    std::string error;
    window = Window::Open("Bistro", kWindowWidth, kWindowHeight, error);
    ASSERT_TRUE(window) << error;
    // Written before the session is made on this same path.
    data.Write("progress.json", R"({"ints": {"FirstTimePlayCutscene": 1}})");
    ProjectSettings settings;
    ASSERT_TRUE(ProjectSettings::Load(DefaultAssetsDir(), settings, error)) << error;
    // A fixed seed keeps random choices equal between runs, which the image comparison needs.
    Random::InitState(7);
    Screen::SetSize(window->width(), window->height());
    session = std::make_unique<GameSession>(DefaultAssetsDir(), settings, data / "progress.json");
    ASSERT_TRUE(session->scenes().LoadFirstScene());
    loop = std::make_unique<WindowedLoop>(*window, world());
}

void GameWindowTest::TearDown() {
    loop.reset();
    session.reset();
}

void GameWindowTest::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        loop->RunFrame(1.0 / 60.0);
        loop->Swap();
    }
}

void GameWindowTest::Click(std::optional<Vec2> point, int holdFrames) {
    // A failed assertion returns from Click only; the calling test carries on.
    ASSERT_TRUE(point);
    PushMouse(*window, SDL_MOUSEMOTION, *point);
    PushMouse(*window, SDL_MOUSEBUTTONDOWN, *point);
    Frames(holdFrames);
    PushMouse(*window, SDL_MOUSEBUTTONUP, *point);
    Frames(1);
}

void GameWindowTest::Shoot(const std::string& name) {
    std::string error;
    // The screenshot is taken before Swap, because the back buffer's content is undefined
    // afterwards.
    loop->RunFrame(1.0 / 60.0);
    ASSERT_TRUE(window->SaveScreenshot(data / name, error)) << error;
    loop->Swap();
    ExpectMatchesReference(data / name, name, Grid(kWindowWidth, kWindowHeight, 8, 6));
}

} // namespace bistro::testing
