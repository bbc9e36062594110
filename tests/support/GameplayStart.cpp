/*
 * Brings a TestGame from nothing loaded into play by way of the real main menu, and tells which
 * virtual camera is live.
 */
#include "tests/support/GameplayStart.h"

#include "engine/physics/PhysicsModule.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "game/Scripts/Data.h"
#include "tests/support/TestGame.h"
#include "tests/support/UiDriver.h"

namespace bistro::testing {

bool StartGameplay(TestGame& game, double dt, const std::function<void()>& beforeStart) {
    RegisterPhysicsModule();
    // Set before the load, so the scene's code already finds it in its first frame.
    Data::FirstTimePlayCutscene(1);
    if (!game.LoadScene("Gameplay")) {
        return false;
    }
    if (beforeStart) {
        beforeStart();
    }
    game.Step(dt);
    if (!PressWidget(game.world(), "UI/MainMenuPanel/PlayButton")) {
        return false;
    }
    // PressWidget only injects the touch; without this frame the caller would still be on the
    // menu.
    game.Step(dt);
    return true;
}

std::string LiveView(const TestGame& game) {
    const GameObject* camera = game.Find("Player/MainCamera");
    // Any missing link turns into null and falls through to the empty name.
    const CameraBrain* brain = camera != nullptr ? camera->GetComponent<CameraBrain>() : nullptr;
    const VirtualCamera* live = brain != nullptr ? brain->activeVirtualCamera() : nullptr;
    return live != nullptr ? live->gameObject().name() : "";
}

} // namespace bistro::testing
