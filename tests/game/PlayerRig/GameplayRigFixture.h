#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/PlayerRig/Components/Crouch.h"
#include "game/PlayerRig/Components/FirstPersonAudio.h"
#include "game/PlayerRig/Components/GroundCheck.h"
#include "game/PlayerRig/Components/Jump.h"
#include "game/PlayerRig/Components/Zoom.h"
#include "game/PlayerRig/FirstPersonLook.h"
#include "game/PlayerRig/FirstPersonMovement.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/Data.h"
#include "game/Scripts/GameManager.h"
#include "tests/support/GameplayStart.h"
#include "tests/support/TestGame.h"
#include "tests/support/UiDriver.h"

namespace bistro::testing {

/// The shipped "Gameplay" scene as a returning player meets it: the opening cutscene already seen, Play pressed on
/// the main menu, the body standing at the init spot facing yaw 180. Frames are one fixed step long, so each frame
/// runs exactly one physics step. Input goes straight into the input system (the on-screen controls feed it the
/// same way).
class GameplayRigFixture : public ::testing::Test {
protected:
    static constexpr double kDt = 0.02;

    GameplayRigFixture() : GameplayRigFixture(true) {}
    /// Without `customers` no chair brings one (the first table's chairs are switched off before their start step),
    /// for tests that drive the stations alone.
    explicit GameplayRigFixture(bool customers) {
        loaded = StartGameplay(game, kDt, [&] {
            if (!customers) {
                for (const char* chair : {"Dining/Table_01/Chair_01A", "Dining/Table_01/Chair_01B"}) {
                    game.Get<Chair>(chair)->SetEnabled(false);
                }
            }
        });
        if (loaded) {
            // The body starts 4 cm above the floor: let it settle.
            Run(0.5);
        }
    }

    InputSystem& input() { return game.world().System<InputSystem>(); }
    GameObject& player() { return *game.Find("Player"); }
    Transform& body() { return player().transform(); }
    Transform& view() { return game.Find("Player/MainCamera")->transform(); }
    Rigidbody& rigidbody() { return *player().GetComponent<Rigidbody>(); }
    CapsuleCollider& capsule() { return *player().GetComponent<CapsuleCollider>(); }
    FirstPersonMovement& mover() { return *player().GetComponent<FirstPersonMovement>(); }
    Jump& jump() { return *player().GetComponent<Jump>(); }
    Crouch& crouch() { return *player().GetComponent<Crouch>(); }
    GroundCheck& probe() { return *game.Get<GroundCheck>("Player/GroundCheck"); }
    FirstPersonLook& look() { return *game.Get<FirstPersonLook>("Player/MainCamera"); }
    Camera& camera() { return *game.Get<Camera>("Player/MainCamera"); }
    Zoom& zoom() { return *game.Get<Zoom>("Player/MainCamera"); }
    FirstPersonAudio& sounds() { return *game.Get<FirstPersonAudio>("Player/MovementAudio"); }

    /// Runs frames of one fixed step each for `seconds`.
    void Run(double seconds) { game.Seconds(seconds, kDt); }

    /// Moves the body to a world position (as the scene hub's teleports do), facing `yaw`, and lets it settle.
    void PlaceBody(Vec3 position, float yaw, float pitch = 0.0f) {
        body().SetPosition(position);
        rigidbody().SetVelocity(Vec3::Zero());
        look().LookAngles({yaw, pitch});
        Run(0.2);
    }

    /// The body's speed in the horizontal plane over `seconds` of steady input.
    float PlanarSpeed(double seconds) {
        const Vec3 from = body().position();
        Run(seconds);
        const Vec3 to = body().position();
        return std::hypot(to.x - from.x, to.z - from.z) / static_cast<float>(seconds);
    }

    TestGame game;
    bool loaded = false;
};

} // namespace bistro::testing
