// The real Gameplay scene in this process, in a window on offscreen GL, driven through SDL's event queue as a
// player's mouse would drive it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/EngineModules.h"
#include "engine/app/GameSession.h"
#include "engine/app/RunApp.h"
#include "engine/app/windowed/Window.h"
#include "engine/app/windowed/WindowedLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneManager.h"
#include "game/GameTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/UiDriver.h"
#include "tests/window/ScreenshotCompare.h"

namespace bistro::testing {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

void PushMouse(SDL_Window* window, Uint32 type, Vec2 screenPoint) {
    // Screen points have their origin at the bottom left; SDL's window points at the top left.
    const int x = static_cast<int>(screenPoint.x);
    const int y = kHeight - static_cast<int>(screenPoint.y);
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = SDL_GetWindowID(window);
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.windowID = SDL_GetWindowID(window);
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

TEST(GameplayWindowTest, PressingPlayThroughTheEventQueueHidesTheMainMenu) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RegisterEngineModules();
    RegisterGameTypes();
    std::string error;
    std::unique_ptr<Window> window = Window::Open("Bistro", kWidth, kHeight, error);
    ASSERT_TRUE(window) << error;

    TempDir data;
    data.Write("progress.json", R"({"ints": {"FirstTimePlayCutscene": 1}})");
    ProjectSettings settings;
    ASSERT_TRUE(ProjectSettings::Load(DefaultAssetsDir(), settings, error)) << error;
    Random::InitState(7);
    Screen::SetSize(window->width(), window->height());
    auto session = std::make_unique<GameSession>(DefaultAssetsDir(), settings, data / "progress.json");
    ASSERT_TRUE(session->scenes().LoadFirstScene());
    World& world = session->world();
    auto loop = std::make_unique<WindowedLoop>(*window, world);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            loop->RunFrame(1.0 / 60.0);
            loop->Swap();
        }
    };

    frames(240); // past the 3 s splash: the returning player's main menu
    GameObject* menu = world.Find("UI/MainMenuPanel");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->activeInHierarchy());
    const std::optional<Vec2> play = WidgetCentre(world, "UI/MainMenuPanel/PlayButton");
    ASSERT_TRUE(play);

    PushMouse(window->sdlWindow(), SDL_MOUSEMOTION, *play);
    PushMouse(window->sdlWindow(), SDL_MOUSEBUTTONDOWN, *play);
    frames(2);
    PushMouse(window->sdlWindow(), SDL_MOUSEBUTTONUP, *play);
    frames(58);
    EXPECT_FALSE(menu->activeInHierarchy());

    // One more frame, read back before it is shown: the first-person view of the kitchen.
    loop->RunFrame(1.0 / 60.0);
    ASSERT_TRUE(window->SaveScreenshot(data / "play.png", error)) << error;
    loop->Swap();
    ExpectMatchesReference(data / "play.png", "play.png", Grid(kWidth, kHeight, 8, 6));

    loop.reset();
    session.reset();
}

} // namespace
} // namespace bistro::testing
