#include <gtest/gtest.h>

#include <string>

#include "engine/physics/Physics.h"
#include "tests/game/PlayerRig/GameplayRigFixture.h"

namespace bistro::testing {
namespace {

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

using CrouchOnTheRig = GameplayRigFixture;

/// How high above the body's origin the physics world sees the body's top: a ray straight down onto the player's
/// own layer, from above the standing head. The capsule's fields alone would not show a shape that fails to follow.
float TopOfBody(Transform& body) {
    RaycastHit hit;
    const Vec3 above = body.position() + Vec3{0, 2.6f, 0};
    LayerMask mask;
    mask.value = 1u << body.gameObject().layer();
    if (!Physics::Raycast(above, Vec3::Down(), hit, 3.0f, mask) || hit.gameObject() != &body.gameObject()) {
        ADD_FAILURE() << "the ray from above does not reach the body";
        return 0.0f;
    }
    return hit.point.y - body.position().y;
}

TEST_F(CrouchOnTheRig, CrouchLowersHeadAndCapsuleAndStandingRestoresThem) {
    ASSERT_TRUE(loaded);
    EXPECT_NEAR(TopOfBody(body()), 2.0f, 0.01f);
    int starts = 0;
    int ends = 0;
    crouch().CrouchStart.Add([&] { ++starts; });
    crouch().CrouchEnd.Add([&] { ++ends; });
    EXPECT_NEAR(view().localPosition().y, 1.7f, 1e-4f);

    input().SetKey(KeyCode::LeftControl, true);
    Run(0.2);
    EXPECT_TRUE(crouch().IsCrouched());
    EXPECT_NEAR(view().localPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(capsule().height, 1.3f, 1e-4f);
    ExpectNear(capsule().center, Vec3{0, 0.65f, 0});
    EXPECT_EQ(mover().speedOverrides.Count(), 1u); // held for many frames, added once
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(TopOfBody(body()), 1.3f, 0.01f) << "the physics shape is the crouched capsule";

    // The scene hub putting the view back while crouched lasts until the next late step.
    look().ResetPlayerPosition();
    EXPECT_NEAR(view().localPosition().y, 1.7f, 1e-4f);
    game.Step(kDt);
    EXPECT_NEAR(view().localPosition().y, 1.0f, 1e-4f);

    input().SetKey(KeyCode::LeftControl, false);
    game.Step(kDt);
    EXPECT_FALSE(crouch().IsCrouched());
    EXPECT_NEAR(view().localPosition().y, 1.7f, 1e-4f);
    EXPECT_NEAR(capsule().height, 2.0f, 1e-4f);
    ExpectNear(capsule().center, Vec3{0, 1, 0});
    EXPECT_EQ(mover().speedOverrides.Count(), 0u);
    EXPECT_EQ(ends, 1);
    Run(0.5);
    EXPECT_NEAR(TopOfBody(body()), 2.0f, 0.01f);
    EXPECT_TRUE(probe().isGrounded); // the restored capsule stands on the floor again
}

// Crouch parts a scene may leave out, on a capsule standing 2 high with an off-centre centre.
TEST(CrouchParts, MissingHeadHalvesTheCapsuleAndLargeDropsStopAtZero) {
    struct Case {
        const char* name;
        bool head;
        float crouchHead; // crouchYHeadPosition, with the head standing at 1.7
        float crouchedHeight;
    };
    for (const Case c : {Case{"no head", false, 1.0f, 1.0f}, Case{"drop beyond the capsule", true, -1.0f, 0.0f}}) {
        SCOPED_TRACE(c.name);
        TestGame game;
        RegisterPhysicsModule();
        const std::string head = c.head ? R"(, "headToLower": "Body/Head")" : "";
        game.LoadSceneJson(R"({"objects": [{"name": "Body", "components": [
            {"type": "CapsuleCollider", "height": 2, "center": [0, 0.3, 0]},
            {"type": "Crouch", "crouchYHeadPosition": )" +
                           std::to_string(c.crouchHead) + R"(, "colliderToLower": "Body:CapsuleCollider")" + head +
                           R"(}],
            "children": [{"name": "Head", "position": [0, 1.7, 0]}]}]})");
        auto* crouch = game.Get<Crouch>("Body");
        auto* capsule = game.Get<CapsuleCollider>("Body");
        int starts = 0;
        crouch->CrouchStart.Add([&] { ++starts; });
        auto& input = game.world().System<InputSystem>();

        input.SetKey(KeyCode::LeftControl, true);
        game.Step(0.02);
        EXPECT_EQ(starts, 1); // without a body mover the events still come
        EXPECT_NEAR(capsule->height, c.crouchedHeight, 1e-4f);
        ExpectNear(capsule->center, Vec3{0, c.crouchedHeight * 0.5f, 0});

        input.SetKey(KeyCode::LeftControl, false);
        game.Step(0.02);
        EXPECT_NEAR(capsule->height, 2.0f, 1e-4f);
        ExpectNear(capsule->center, Vec3{0, 1, 0}); // standing centres the capsule, whatever the scene gave it
    }
}

} // namespace
} // namespace bistro::testing
