#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/game/PlayerRig/GameplayRigFixture.h"

namespace bistro::testing {
namespace {

using MovementOnTheRig = GameplayRigFixture;

// Each case walks west from the init spot (clear floor for several metres) after the smoothed stick has settled.
TEST_F(MovementOnTheRig, WalksRunsAndCrouchesAtTheirSpeeds) {
    ASSERT_TRUE(loaded);
    struct Case {
        const char* name;
        bool canRun, runKey, crouchKey;
        float speed;
        bool running;
    };
    const Case cases[] = {
        {"walk", true, false, false, 5.0f, false},
        {"run", true, true, false, 9.0f, true},
        {"run key without running allowed", false, true, false, 5.0f, false},
        {"crouched with the run key held", true, true, true, 2.0f, true},
    };
    const Vec3 start = body().position();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceBody(start, 270.0f);
        mover().canRun = c.canRun;
        input().SetKey(KeyCode::LeftShift, c.runKey);
        input().SetKey(KeyCode::LeftControl, c.crouchKey);
        input().SetAxis("Vertical", 1.0f);
        Run(0.4); // the stick's smoothing reaches full deflection after a third of a second
        EXPECT_NEAR(PlanarSpeed(0.3), c.speed, 0.15f);
        EXPECT_EQ(mover().IsRunning(), c.running);
        EXPECT_LT(body().position().x, start.x); // facing yaw 270 walks toward -x

        input().SetAxis("Vertical", 0.0f);
        input().SetKey(KeyCode::LeftShift, false);
        input().SetKey(KeyCode::LeftControl, false);
        Run(0.5);
        EXPECT_NEAR(PlanarSpeed(0.1), 0.0f, 0.01f); // no input: no horizontal velocity
    }
}

TEST_F(MovementOnTheRig, BothAxesTogetherAreNotNormalised) {
    ASSERT_TRUE(loaded);
    PlaceBody(body().position(), 270.0f);
    input().SetAxis("Vertical", 1.0f);
    input().SetAxis("Horizontal", 1.0f);
    Run(0.4);
    EXPECT_NEAR(PlanarSpeed(0.2), 5.0f * std::sqrt(2.0f), 0.2f);
}

// A stand-in for a component that slows the body, as the crouch does.
class SpeedSource : public Component {
public:
    float value = 0.0f;
    float Speed() const { return value; }
};

TEST(SpeedOverrides, TheLatestLiveEntryDecides) {
    TestGame game;
    World& world = game.world();
    GameObject& a = world.CreateObject("Slow");
    GameObject& b = world.CreateObject("Slower");
    auto& slow = a.AddComponent<SpeedSource>();
    auto& slower = b.AddComponent<SpeedSource>();
    world.Spawn(a);
    world.Spawn(b);
    slow.value = 2.0f;
    slower.value = 1.0f;

    FirstPersonMovement::SpeedOverrides list;
    EXPECT_FALSE(list.Speed());
    list.Add(&slow, &SpeedSource::Speed);
    list.Add(&slower, &SpeedSource::Speed);
    EXPECT_EQ(list.Speed(), 1.0f);
    slower.value = 0.5f; // read at each call, so a change applies at once
    EXPECT_EQ(list.Speed(), 0.5f);

    EXPECT_TRUE(list.Remove(&slower, &SpeedSource::Speed));
    EXPECT_FALSE(list.Remove(&slower, &SpeedSource::Speed));
    EXPECT_EQ(list.Speed(), 2.0f);
    EXPECT_TRUE(list.Contains(&slow, &SpeedSource::Speed));

    // An entry whose owner is gone no longer decides.
    list.Add(&slower, &SpeedSource::Speed);
    world.Destroy(slower.gameObject());
    EXPECT_EQ(list.Speed(), 2.0f);
    EXPECT_EQ(list.Count(), 1u);
}

} // namespace
} // namespace bistro::testing
