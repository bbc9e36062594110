#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "game/PlayerRig/FirstPersonLook.h"
#include "tests/support/TestGame.h"

namespace bistro::testing {
namespace {

class FirstPersonLookTest : public ::testing::Test {
protected:
    FirstPersonLookTest() {
        game.LoadSceneJson(R"({"objects": [{"name": "Player", "rotation": [10, 0, 5], "children": [
            {"name": "MainCamera", "position": [1, 1, 1], "components": [{"type": "FirstPersonLook", "character": "Player"}]}]}]})");
        look = game.Get<FirstPersonLook>("Player/MainCamera");
        body = &game.Find("Player")->transform();
        camera = &game.Find("Player/MainCamera")->transform();
    }
    Vec3 Forward() const { return camera->forward(); }

    TestGame game;
    FirstPersonLook* look = nullptr;
    Transform* body = nullptr;
    Transform* camera = nullptr;
};

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(FirstPersonLookTest, LookAnglesClampThePitchKeepTheYawAndApplyAtOnce) {
    struct Case {
        Vec2 set, read;
    };
    for (const Case& c : {Case{{180, 120}, {180, 90}}, Case{{540, 0}, {540, 0}}, Case{{-30, -95}, {-30, -90}}}) {
        look->LookAngles(c.set);
        EXPECT_EQ(look->LookAngles(), c.read);
    }
    // Yaw 90 turns the body (and the view with it) toward +X; a positive pitch looks up. The body's own tilt is gone.
    look->LookAngles({90, 45});
    ExpectNear(body->forward(), Vec3{1, 0, 0});
    ExpectNear(body->up(), Vec3{0, 1, 0});
    ExpectNear(Forward(), Vec3{0.70710677f, 0.70710677f, 0});
}

TEST_F(FirstPersonLookTest, StartPutsTheCameraOnTheBodyAndTheLookFollowsTheSmoothedAxes) {
    game.Step();
    ExpectNear(camera->localPosition(), Vec3{0, 1.7f, -0.5f});
    EXPECT_TRUE(Input::cursorLocked());

    auto& input = game.world().System<InputSystem>();
    input.AddAxisDelta("Mouse X", 3.0f); // 3 × sensitivity 2 = 6 degrees target, blended by 2/3
    game.Step();
    EXPECT_NEAR(look->LookAngles().x, 4.0f, 1e-4f);
    game.Step(); // no input: a third of the delta carries on
    EXPECT_NEAR(look->LookAngles().x, 4.0f + 4.0f / 3.0f, 1e-4f);

    // Setting the angles keeps the remaining delta, which is still added in the following frames.
    look->LookAngles({0, 0});
    game.Step();
    EXPECT_NEAR(look->LookAngles().x, 4.0f / 9.0f, 1e-4f);
}

TEST_F(FirstPersonLookTest, PitchPushedPastTheLimitIsLostAndSmoothingBelowOneIsNone) {
    game.Step();
    look->smoothing = 0.0f;
    auto& input = game.world().System<InputSystem>();
    input.AddAxisDelta("Mouse Y", 100.0f);
    game.Step();
    EXPECT_EQ(look->LookAngles().y, 90.0f);
    input.AddAxisDelta("Mouse Y", -1.0f);
    game.Step();
    EXPECT_EQ(look->LookAngles().y, 88.0f); // down at once, nothing stored beyond 90

    look->smoothing = -1.0f; // a blend of 0: the delta never changes, so the view stops following the input
    input.AddAxisDelta("Mouse Y", -10.0f);
    game.Step();
    EXPECT_EQ(look->LookAngles().y, 88.0f - 2.0f);
}

TEST(FirstPersonLookBody, WithoutALiveBodyOnlyTheCameraPitches) {
    TestGame game;
    game.LoadSceneJson(R"({"objects": [{"name": "Body"},
        {"name": "View", "components": [{"type": "FirstPersonLook", "character": "Body"}]}]})");
    auto* look = game.Get<FirstPersonLook>("View");
    game.world().Destroy(*game.Find("Body"));
    look->LookAngles({90, 30});
    EXPECT_EQ(look->LookAngles(), (Vec2{90, 30})); // the yaw still accumulates, but turns nothing
    ExpectNear(look->transform().forward(), Vec3{0, 0.5f, 0.8660254f});
}

} // namespace
} // namespace bistro::testing
