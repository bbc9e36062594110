// The player never leaves the playable area of the shipped scene: invisible walls stand along the floor's edges (the
// street's ends and far side, the lawns behind the building), a collider sits under the drawn ceiling, and a body
// that drops below the world all the same is put back at its start.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/PlayerRig/GameplayRigFixture.h"

namespace bistro::testing {
namespace {

using PlayArea = GameplayRigFixture;

// The floor slab under the street and the building.
constexpr float kWest = -40.0f, kEast = -14.0f, kSouth = -16.0f, kNorth = 19.6f, kFloorTop = 4.2f;

TEST_F(PlayArea, RunningAndJumpingTowardEveryEdgeStopsAtIt) {
    ASSERT_TRUE(loaded);
    struct Case {
        const char* name;
        Vec3 start;
        float yaw;
    };
    const Case cases[] = {
        {"the street's west end", {-30, 4.3f, -10}, 270},     {"the street's east end", {-24, 4.3f, -10}, 90},
        {"the far side of the road", {-27, 4.3f, -8}, 180},   {"the lawn behind the west wall", {-38, 4.3f, 5}, 0},
        {"the lawn behind the east wall", {-16, 4.3f, 5}, 0}, {"the street's south-west corner", {-30, 4.3f, -10}, 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceBody(c.start, c.yaw);
        input().SetAxis("Vertical", 1.0f);
        input().SetKey(KeyCode::LeftShift, true);
        Vec3 lo = body().position(), hi = lo;
        for (int i = 0; i < 400; ++i) { // 8 s at a run: far past any edge
            if (i % 40 == 0) {
                input().PressButton("Jump");
            }
            game.Step(kDt);
            const Vec3 p = body().position();
            lo = Vec3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = Vec3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        input().SetAxis("Vertical", 0.0f);
        input().SetKey(KeyCode::LeftShift, false);
        EXPECT_GE(lo.x, kWest);
        EXPECT_LE(hi.x, kEast);
        EXPECT_GE(lo.z, kSouth);
        EXPECT_LE(hi.z, kNorth);
        EXPECT_GT(lo.y, kFloorTop - 0.1f) << "the body stays on the floor";
    }
}

TEST_F(PlayArea, ALaunchInsideStopsAtTheCeiling) {
    ASSERT_TRUE(loaded);
    PlaceBody({-27, 4.3f, 8}, 0); // the dining room, under the drawn ceiling (its underside at y 7.60)
    rigidbody().SetVelocity(Vec3{0, 25, 0});
    float peak = body().position().y;
    for (int i = 0; i < 150; ++i) {
        game.Step(kDt);
        peak = std::max(peak, body().position().y);
    }
    EXPECT_LE(peak + capsule().height, 7.7f) << "the capsule's top stays in the ceiling's slab, not above it";
    EXPECT_NEAR(body().position().y, kFloorTop, 0.1f);
}

TEST_F(PlayArea, ABodyBelowTheWorldIsPutBackAtItsStartWithOneWarning) {
    ASSERT_TRUE(loaded);
    // Past the floor's edge, as if it had slipped through a gap.
    body().SetPosition(Vec3{-45, 2, -20});
    rigidbody().SetVelocity(Vec3{0, -20, 0});
    LogCapture logs;
    Run(1.0);
    const Vec3 p = body().position();
    EXPECT_NEAR(p.x, -26.95f, 0.01f);
    EXPECT_NEAR(p.z, 14.81f, 0.01f);
    EXPECT_NEAR(p.y, kFloorTop, 0.1f);
    EXPECT_EQ(
        logs.Texts(LogLevel::Warning),
        (std::vector<std::string>{"FallRecovery: 'Player' fell below the world; put back at (-26.95, 4.24, 14.81)"}));
}

} // namespace
} // namespace bistro::testing
