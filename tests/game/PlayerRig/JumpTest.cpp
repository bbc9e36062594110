#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/PlayerRig/GameplayRigFixture.h"

namespace bistro::testing {
namespace {

using JumpOnTheRig = GameplayRigFixture;

TEST_F(JumpOnTheRig, HoldingJumpJumpsOnceAndNeverInTheAir) {
    ASSERT_TRUE(loaded);
    int jumps = 0;
    jump().Jumped.Add([&] { ++jumps; });
    const float floor = body().position().y;

    input().SetButton("Jump", true); // held: no repeat
    float peak = floor;
    for (int i = 0; i < 75; ++i) {
        game.Step(kDt);
        peak = std::max(peak, body().position().y);
    }
    input().SetButton("Jump", false);
    EXPECT_EQ(jumps, 1);
    // A push of 200 on a mass of 1 for one 0.02 s step: about 4 m/s, a hop of about 0.8 m.
    EXPECT_NEAR(peak - floor, 0.8f, 0.12f);
    EXPECT_TRUE(probe().isGrounded);

    // A new press jumps again; a press while in the air does not.
    input().PressButton("Jump");
    Run(0.2);
    EXPECT_EQ(jumps, 2);
    EXPECT_FALSE(probe().isGrounded);
    input().PressButton("Jump");
    Run(1.2);
    EXPECT_EQ(jumps, 2);
    EXPECT_TRUE(probe().isGrounded);
}

// Presses made while the game is paused reach the late step, but no physics step runs to take the force: without
// a guard each adds another jump's force, and resuming launches the player far over the walls.
TEST_F(JumpOnTheRig, PressesWhilePausedAddOneJumpAtMost) {
    ASSERT_TRUE(loaded);
    const float floor = body().position().y;
    game.world().time.timeScale = 0.0f;
    for (int i = 0; i < 20; ++i) {
        input().PressButton("Jump");
        game.Step(kDt);
    }
    game.world().time.timeScale = 1.0f;
    float peak = floor;
    for (int i = 0; i < 100; ++i) {
        game.Step(kDt);
        peak = std::max(peak, body().position().y);
    }
    EXPECT_NEAR(peak - floor, 0.8f, 0.12f) << "one jump's height, not twenty";
}

TEST(JumpWithoutProbe, EveryPressJumpsAlsoInTheAir) {
    TestGame game;
    RegisterPhysicsModule();
    game.LoadSceneJson(R"({"objects": [{"name": "Body", "position": [0, 10, 0], "components": [
        {"type": "Rigidbody"}, {"type": "CapsuleCollider"}, {"type": "Jump"}]}]})");
    auto* jump = game.Get<Jump>("Body");
    int jumps = 0;
    jump->Jumped.Add([&] { ++jumps; });
    auto& input = game.world().System<InputSystem>();
    for (int i = 0; i < 3; ++i) {
        input.PressButton("Jump");
        game.Step(0.02);
        game.Step(0.02);
    }
    EXPECT_EQ(jumps, 3);
}

} // namespace
} // namespace bistro::testing
