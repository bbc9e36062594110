// The dining room of the real Gameplay scene in a window on offscreen GL, at a saved level of 3: the eight customers
// have walked in and sit at the four tables under their order bars, which face the player, with the seat markers up.

#include <gtest/gtest.h>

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
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/GameTypes.h"
#include "game/PlayerRig/FirstPersonLook.h"
#include "game/Scripts/AIController.h"
#include "game/Scripts/Chair.h"
#include "tests/support/TempDir.h"
#include "tests/window/ScreenshotCompare.h"

namespace bistro::testing {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr double kFrame = 1.0 / 60.0;

TEST(DiningRoomWindowTest, SeatedCustomersUnderTheirBarsMatchTheReference) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RegisterEngineModules();
    RegisterGameTypes();
    std::string error;
    std::unique_ptr<Window> window = Window::Open("Bistro", kWidth, kHeight, error);
    ASSERT_TRUE(window) << error;
    TempDir data;
    data.Write("progress.json", R"({"ints": {"FirstTimePlayCutscene": 1, "PlayerLevel": 3}})");
    ProjectSettings settings;
    ASSERT_TRUE(ProjectSettings::Load(DefaultAssetsDir(), settings, error)) << error;
    Random::InitState(7);
    Screen::SetSize(window->width(), window->height());
    auto session = std::make_unique<GameSession>(DefaultAssetsDir(), settings, data / "progress.json");
    ASSERT_TRUE(session->scenes().LoadNow("Gameplay"));
    World& world = session->world();
    auto loop = std::make_unique<WindowedLoop>(*window, world);

    loop->RunFrame(kFrame);
    GameObject* play = world.Find("UI/MainMenuPanel/PlayButton");
    ASSERT_NE(play, nullptr);
    play->GetComponent<Button>()->onClick.Invoke();
    // The walk in takes under 30 s of game time, stepped in coarser frames (each still one to three physics steps).
    for (int i = 0; i < 36 * 20; ++i) {
        loop->RunFrame(0.05);
    }
    for (const char* path : {"Dining/Table_01/Chair_01A", "Dining/Table_01/Chair_01B", "Dining/Table_02/Chair_02A",
                             "Dining/Table_02/Chair_02B", "Dining/Table_03/Chair_03A", "Dining/Table_03/Chair_03B",
                             "Dining/Table_04/Chair_04A", "Dining/Table_04/Chair_04B"}) {
        const AIController* customer = world.Find(path)->GetComponent<Chair>()->aiCharacterClone.Get();
        ASSERT_NE(customer, nullptr) << path;
        ASSERT_TRUE(customer->orderWaitingData->activeSelf()) << path << "'s customer is not seated";
    }

    // From the entrance end of the aisle, looking up the room over the four tables.
    world.Find("Player")->transform().SetPosition({-27.0f, 4.24f, -3.5f});
    world.Find("Player/MainCamera")->GetComponent<FirstPersonLook>()->LookAngles({0.0f, -6.0f});
    for (int i = 0; i < 20; ++i) {
        loop->RunFrame(kFrame);
        loop->Swap();
    }
    loop->RunFrame(kFrame);
    ASSERT_TRUE(window->SaveScreenshot(data / "dining.png", error)) << error;
    loop->Swap();
    ExpectMatchesReference(data / "dining.png", "dining.png", Grid(kWidth, kHeight, 8, 6));
    loop.reset();
    session.reset();
}

} // namespace
} // namespace bistro::testing
