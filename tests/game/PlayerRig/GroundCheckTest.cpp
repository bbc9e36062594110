#include <gtest/gtest.h>

#include "tests/game/PlayerRig/GameplayRigFixture.h"

namespace bistro::testing {
namespace {

using GroundCheckOnTheRig = GameplayRigFixture;

TEST_F(GroundCheckOnTheRig, GroundedComesOncePerLandingAndNeverWhileStanding) {
    ASSERT_TRUE(loaded);
    int landings = 0;
    probe().Grounded.Add([&] { ++landings; });

    Run(2.0);
    EXPECT_TRUE(probe().isGrounded);
    EXPECT_EQ(landings, 0);

    // Lifted a metre (a teleport), the body is in the air until it lands again.
    const Vec3 floor = body().position();
    body().SetPosition(floor + Vec3{0, 1, 0});
    game.Step(kDt);
    game.Step(kDt);
    EXPECT_FALSE(probe().isGrounded);
    EXPECT_EQ(landings, 0);
    Run(1.0);
    EXPECT_TRUE(probe().isGrounded);
    EXPECT_EQ(landings, 1);
    EXPECT_NEAR(body().position().y, floor.y, 0.02f);

    Run(1.0);
    EXPECT_EQ(landings, 1);
}

// The probe reaches twice its threshold below its origin; the editor line shows only the threshold.
TEST(GroundCheckProbe, GroundWithinTwiceTheThresholdCounts) {
    struct Case {
        float height; // of the probe above the ground
        bool grounded;
    };
    for (const Case c : {Case{0.1f, true}, Case{0.25f, true}, Case{0.35f, false}}) {
        SCOPED_TRACE(c.height);
        TestGame game;
        RegisterPhysicsModule();
        game.LoadSceneJson(R"({"objects": [
            {"name": "Ground", "components": [{"type": "BoxCollider", "center": [0, -0.5, 0], "size": [4, 1, 4]}]},
            {"name": "Probe", "position": [0, )" +
                           std::to_string(c.height) + R"(, 0], "components": [{"type": "GroundCheck"}]}]})");
        auto* probe = game.Get<GroundCheck>("Probe");
        game.Step(0.02);
        EXPECT_EQ(probe->isGrounded, c.grounded);
    }
}

} // namespace
} // namespace bistro::testing
