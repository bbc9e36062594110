#include <gtest/gtest.h>

#include "engine/physics/SphereCollider.h"
#include "tests/game/PlayerRig/GameplayRigFixture.h"

namespace bistro::testing {
namespace {

using KitchenDoor = GameplayRigFixture;

float DoorYaw(TestGame& game) { return game.Find("Environment/KitchenDoor")->transform().eulerAngles().y; }

TEST_F(KitchenDoor, OpensToWorldYawNinetyForThePlayerOnlyAndNeverCloses) {
    ASSERT_TRUE(loaded);
    EXPECT_NEAR(DoorYaw(game), 0.0f, 1e-3f);

    // A body that is not the player (a customer, a prop) inside the zone leaves the door shut.
    GameObject& stranger = game.world().CreateObject("Stranger");
    stranger.transform().SetPosition({-27.0f, 5.0f, 12.6f});
    stranger.AddComponent<SphereCollider>().radius = 0.3f;
    stranger.AddComponent<Rigidbody>().isKinematic = true;
    game.world().Spawn(stranger);
    Run(0.5);
    EXPECT_NEAR(DoorYaw(game), 0.0f, 1e-3f);
    game.world().Destroy(stranger);

    // The player walks from the init spot straight through the doorway into the dining room.
    input().SetAxis("Vertical", 1.0f);
    Run(1.5);
    EXPECT_LT(body().position().z, 10.5f);
    EXPECT_NEAR(DoorYaw(game), 90.0f, 1e-2f);

    // Back into the kitchen and out again: the door stays open.
    look().LookAngles({0, 0});
    Run(1.5);
    EXPECT_GT(body().position().z, 13.5f);
    input().SetAxis("Vertical", 0.0f);
    Run(1.0);
    EXPECT_NEAR(DoorYaw(game), 90.0f, 1e-2f);
}

TEST_F(KitchenDoor, TheDoorTakesAFifthOfASecondToOpen) {
    ASSERT_TRUE(loaded);
    input().SetAxis("Vertical", 1.0f);
    // Walk until the zone reports the player, then watch the swing.
    int frames = 0;
    while (DoorYaw(game) < 1e-3f && frames < 150) {
        game.Step(kDt);
        ++frames;
    }
    ASSERT_LT(frames, 150);
    Run(0.1);
    EXPECT_GT(DoorYaw(game), 45.0f);
    EXPECT_LT(DoorYaw(game), 89.0f);
    Run(0.12);
    EXPECT_NEAR(DoorYaw(game), 90.0f, 1e-2f);
}

} // namespace
} // namespace bistro::testing
