#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/input/ScriptedInput.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "tests/game/PlayerRig/GameplayRigFixture.h"
#include "tests/support/UiDriver.h"

namespace bistro::testing {
namespace {

constexpr const char* kControls = "UI/GameplayPanel/MovementUI/";

/// The player's rig on the shipped scene, driven only by fingers on the shipped on-screen controls: the stick, the
/// look pad and the jump and crouch buttons, each touched at its place on the 1280x720 screen.
class RigControls : public GameplayRigFixture {
protected:
    ScriptedInput& fingers() { return game.world().System<ScriptedInput>(); }

    /// The screen centre of a control, checked to be the control that a finger there reaches.
    Vec2 At(const char* control) {
        const std::string path = std::string(kControls) + control;
        const std::optional<Vec2> centre = WidgetCentre(game.world(), path);
        EXPECT_TRUE(centre) << path;
        return centre.value_or(Vec2{});
    }
    /// The object whose widget takes a touch at a screen point ("" for none).
    std::string Taker(Vec2 point) {
        const UiHit hit = game.world().System<UiSystem>().HitTest(point);
        return hit ? hit.graphic->gameObject().name() : "";
    }
};

TEST_F(RigControls, TheStickWalksTheBodyWhereItFacesAndLettingGoStopsIt) {
    ASSERT_TRUE(loaded);
    const Vec2 stick = At("Joystick");
    ASSERT_EQ(Taker(stick), "Joystick");
    const Vec3 start = body().position();
    const Vec3 facing = body().forward();
    fingers().Down(0, stick);
    game.Step(kDt);
    fingers().Move(0, stick + Vec2{0, 150}); // past the stick's radius: full forward
    Run(1.0);
    const Vec3 moved = body().position() - start;
    EXPECT_GT(moved.x * facing.x + moved.z * facing.z, 2.5f) << "walked forward";
    EXPECT_LT(std::abs(moved.x * facing.z - moved.z * facing.x), 0.2f) << "and not sideways";

    fingers().Up(0);
    Run(1.0);
    const Vec3 rest = body().position();
    Run(0.5);
    EXPECT_LT(Distance(body().position(), rest), 0.05f) << "stands still once the stick is let go";
}

TEST_F(RigControls, DraggingOnTheLookPadTurnsTheBodyAndTiltsTheView) {
    ASSERT_TRUE(loaded);
    // The right half of the screen, above the buttons and clear of the pause button.
    const Vec2 pad{1000, 420};
    ASSERT_EQ(Taker(pad), "LookPad");
    const Vec2 before = look().LookAngles();
    fingers().Down(0, pad);
    game.Step(kDt);
    for (int i = 0; i < 10; ++i) {
        fingers().Move(0, pad + Vec2{20.0f * static_cast<float>(i + 1), 10.0f * static_cast<float>(i + 1)});
        game.Step(kDt);
    }
    fingers().Up(0);
    Run(0.5);
    const Vec2 after = look().LookAngles();
    EXPECT_GT(after.x, before.x + 1.0f) << "a drag to the right turns right";
    EXPECT_GT(after.y, before.y + 0.5f) << "a drag upward tilts the view up";
    EXPECT_NEAR(body().localEulerAngles().y, std::fmod(after.x + 720.0f, 360.0f), 0.01f) << "the body takes the yaw";
}

TEST_F(RigControls, TheJumpButtonLiftsTheBodyOncePerPress) {
    ASSERT_TRUE(loaded);
    const Vec2 jumpButton = At("JumpButton");
    ASSERT_EQ(Taker(jumpButton), "JumpButton");
    const float floor = body().position().y;
    int jumps = 0;
    jump().Jumped.Add([&] { ++jumps; });
    fingers().Down(0, jumpButton);
    float top = floor;
    for (int i = 0; i < 40; ++i) { // held for most of a second
        game.Step(kDt);
        top = std::max(top, body().position().y);
    }
    fingers().Up(0);
    Run(1.0);
    EXPECT_GT(top, floor + 0.1f);
    EXPECT_EQ(jumps, 1) << "holding the button jumps once";
    EXPECT_NEAR(body().position().y, floor, 0.02f) << "back on the floor";
}

TEST_F(RigControls, HoldingTheCrouchButtonLowersTheViewAndTheCapsuleUntilReleased) {
    ASSERT_TRUE(loaded);
    const Vec2 crouchButton = At("CrouchButton");
    ASSERT_EQ(Taker(crouchButton), "CrouchButton");
    fingers().Down(0, crouchButton);
    Run(0.2);
    EXPECT_TRUE(crouch().IsCrouched());
    EXPECT_NEAR(view().localPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(capsule().height, 1.3f, 1e-4f);

    fingers().Up(0);
    Run(0.2);
    EXPECT_FALSE(crouch().IsCrouched());
    EXPECT_NEAR(view().localPosition().y, 1.7f, 1e-4f);
    EXPECT_NEAR(capsule().height, 2.0f, 1e-4f);
}

} // namespace
} // namespace bistro::testing
