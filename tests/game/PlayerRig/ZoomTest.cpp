/*
 * Checks that scroll input moves a zoom fraction kept between 0 and 1, and that the camera's field
 * of view follows it linearly on the next frame, from its starting angle down to 15 degrees.
 */
#include <gtest/gtest.h>

#include "tests/game/PlayerRig/GameplayRigFixture.h"

namespace bistro::testing {
namespace {

using ZoomOnTheRig = GameplayRigFixture;

TEST_F(ZoomOnTheRig, ScrollTwentyZoomsFullyInAndScrollingStopsAtTheEnds) {
    ASSERT_TRUE(loaded);
    EXPECT_FLOAT_EQ(camera().fieldOfView, 60.0f);
    input().AddScroll({0, 10});
    game.Step(kDt);
    EXPECT_FLOAT_EQ(camera().fieldOfView, 37.5f);
    input().AddScroll({0, 10});
    game.Step(kDt);
    EXPECT_FLOAT_EQ(camera().fieldOfView, 15.0f);
    input().AddScroll({0, 50});
    game.Step(kDt);
    EXPECT_FLOAT_EQ(zoom().currentZoom, 1.0f);
    input().AddScroll({0, -100});
    game.Step(kDt);
    EXPECT_FLOAT_EQ(zoom().currentZoom, 0.0f);
    EXPECT_FLOAT_EQ(camera().fieldOfView, 60.0f);
}

TEST(ZoomSetUp, TakesTheCamerasOwnFieldOfView) {
    TestGame game;
    game.LoadSceneJson(R"({"objects": [{"name": "View", "components": [
        {"type": "Camera", "fieldOfView": 50}, {"type": "Zoom", "defaultFOV": 70}]}]})");
    auto* zoom = game.Get<Zoom>("View");
    EXPECT_FLOAT_EQ(zoom->defaultFOV, 50.0f);
    game.world().System<InputSystem>().AddScroll({0, 10});
    game.Step();
    // Ten units of scroll are half the range: 50 - 35 * 0.5 = 32.5. Starting from the scene's 70
    // would give 42.5 instead.
    EXPECT_FLOAT_EQ(game.Get<Camera>("View")->fieldOfView, 50.0f + (15.0f - 50.0f) * 0.5f);
}

} // namespace
} // namespace bistro::testing
