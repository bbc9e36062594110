/*
 * Checks how colliders derive their world bounds and carrying body from the objects above them,
 * and how bad numbers in scene data are reported and survived. Scenes come from JSON text; the
 * tests then read the colliders directly, or step the simulation and look at ray hits and captured
 * warnings. Where warnings are counted, the capture is opened before the scene is built, so that
 * none given on the way is missed.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/data/Validation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace bistro::testing {
namespace {

using ColliderTest = PhysicsTest;

TEST_F(ColliderTest, BoundsFollowTheTransformScaleAndShape) {
    Load(R"({"objects": [
        {"name": "Box", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 1, 1],
         "components": [{"type": "BoxCollider", "size": [1, 2, 4], "center": [0, 1, 0]}]},
        {"name": "Ball", "position": [0, 0, -5], "scale": [1, 3, 2],
         "components": [{"type": "SphereCollider", "radius": 0.5}]},
        {"name": "Pipe", "position": [0, 0, 5],
         "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 3, "direction": 0}]}
    ]})");
    // Scaled to 2 x 2 x 4, then turned so local x runs along world -z and local z along world x.
    Bounds box = Get<BoxCollider>("Box").bounds();
    // The local centre (0, 1, 0) is scaled by (2, 1, 1) and turned about y, neither of which
    // changes it, so adding the position (1, 2, 3) gives (1, 3, 3).
    ExpectNear(box.center, {1, 3, 3});
    ExpectNear(box.size(), {4, 2, 2});
    Bounds ball = Get<SphereCollider>("Ball").bounds();
    ExpectNear(ball.center, {0, 0, -5});
    // A sphere stays round under uneven scale by taking the largest factor: 0.5 x 3 is a radius of
    // 1.5, so 3 across on each axis.
    ExpectNear(ball.size(), {3, 3, 3});
    Bounds pipe = Get<CapsuleCollider>("Pipe").bounds();
    // Direction 0 lays the capsule along x, and its height of 3 includes the round caps. It
    // therefore ends 1.5 from the centre, between the two points tested below.
    ExpectNear(pipe.size(), {3, 1, 1});
    EXPECT_TRUE(pipe.Contains({1.4f, 0, 5}));
    EXPECT_FALSE(pipe.Contains({1.6f, 0, 5}));
}

TEST_F(ColliderTest, TheCarryingBodyIsTheNearestEnabledOneAbove) {
    Load(R"({"objects": [
        {"name": "Cart", "components": [{"type": "Rigidbody", "useGravity": false}], "children": [
            {"name": "Wheel", "components": [{"type": "SphereCollider"}]},
            {"name": "Crate", "components": [{"type": "Rigidbody", "isKinematic": true}], "children": [
                {"name": "Lid", "components": [{"type": "BoxCollider"}]}]}]},
        {"name": "Rock", "position": [5, 0, 0], "components": [{"type": "BoxCollider"}]}
    ]})");
    // The wheel has no body of its own, so the search goes up to the cart. The lid's search stops
    // at the crate, and the rock finds none and gets null.
    EXPECT_EQ(Get<SphereCollider>("Cart/Wheel").attachedRigidbody(), &Get<Rigidbody>("Cart"));
    EXPECT_EQ(Get<BoxCollider>("Cart/Crate/Lid").attachedRigidbody(), &Get<Rigidbody>("Cart/Crate"));
    EXPECT_EQ(Get<BoxCollider>("Rock").attachedRigidbody(), nullptr);
    // Without the crate's body the lid rides on the cart: it moves with the cart's velocity.
    Get<Rigidbody>("Cart/Crate").SetEnabled(false);
    EXPECT_EQ(Get<BoxCollider>("Cart/Crate/Lid").attachedRigidbody(), &Get<Rigidbody>("Cart"));
    Get<Rigidbody>("Cart").SetVelocity({0, 10, 0});
    Steps(5);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3{0, 20, 0}, Vec3::Down(), hit));
    EXPECT_EQ(hit.rigidbody(), &Get<Rigidbody>("Cart"));
    // Five steps at 10 m/s lift the cart by 1 m, which makes a step 0.02 s; gravity is off, so the
    // speed holds. The other 0.5 is half the height of a default solid centred on the cart's
    // origin.
    EXPECT_NEAR(hit.point.y, 1.0f + 0.5f, 1e-3f);
}

TEST_F(ColliderTest, BrokenDimensionsNeverCrashAndWarnOnce) {
    LogCapture capture;
    // The roots are built but not yet spawned, so each can be checked as data before it comes to
    // life. The check only reports: the broken objects are spawned all the same.
    auto roots = SceneLoader::BuildSceneFromText(world, *assets, R"({"objects": [
        {"name": "Flat", "position": [0, -1, 0], "components": [{"type": "BoxCollider", "size": [-4, 0, 4]}]},
        {"name": "Dot", "position": [5, 0, 0], "components": [{"type": "SphereCollider", "radius": -1}]},
        {"name": "Odd", "position": [-5, 0, 0],
         "components": [{"type": "CapsuleCollider", "direction": 7}, {"type": "Rigidbody", "mass": 0}]}
    ]})",
                                                 "scenes/Test.json");
    ValidationReport report;
    for (GameObject* r : roots) {
        SceneLoader::CheckData(*r, "scenes/Test.json", report);
        world.Spawn(*r);
    }
    // The lines follow the order of the roots, then of the components on each object.
    EXPECT_EQ(report.Lines(),
              (std::vector<std::string>{
                  "scenes/Test.json: Flat:BoxCollider: size must be three numbers that are not negative",
                  "scenes/Test.json: Dot:SphereCollider: radius must be a positive number",
                  "scenes/Test.json: Odd:CapsuleCollider: direction must be 0 (X), 1 (Y) or 2 (Z)",
                  "scenes/Test.json: Odd:Rigidbody: mass must be a positive number"}));
    Steps(20);
    EXPECT_EQ(capture.Count("CapsuleCollider on 'Odd': direction 7 is not 0, 1 or 2; using the Y axis"), 1);
    // The capsule's direction accounts for one of the two warnings, which leaves room for just one
    // more from all three objects over the 20 steps.
    EXPECT_EQ(capture.Texts(LogLevel::Warning).size(), 2u);
    // A negative size reads as its magnitude: the flat box still stops rays.
    RaycastHit hit;
    // The box reaches 2 either way from its centre, so a ray at x 1, z 1 meets it, and with no
    // thickness its top is at its own height, -1.
    ASSERT_TRUE(Physics::Raycast(Vec3{1, 5, 1}, Vec3::Down(), hit));
    EXPECT_EQ(hit.gameObject()->name(), "Flat");
    EXPECT_NEAR(hit.point.y, -1.0f, 1e-3f);
}

// A body with too small a mass, and a static capsule with a wrong direction, each later moved to a pose that is
// not a number: every fault has its own warning, given once however many steps see it.
TEST_F(ColliderTest, EachBrokenValueWarnsOnceWithItsOwnWarning) {
    LogCapture capture;
    Load(R"({"objects": [
        {"name": "Feather", "components": [{"type": "Rigidbody", "mass": 0, "useGravity": false}, {"type": "SphereCollider"}]},
        {"name": "Post", "position": [5, 0, 0], "components": [{"type": "CapsuleCollider", "direction": 7}]}
    ]})");
    // These steps bring out the mass and direction warnings while the poses are still valid; the
    // steps after the move bring out the pose warnings. Three steps each time would show a warning
    // repeated per step.
    Steps(3);
    const float nan = std::nanf("");
    Object("Feather").transform().SetPosition({nan, 0, 0});
    Object("Post").transform().SetPosition({5, nan, 0});
    Steps(3);
    // The mass put in place of 0 is so small that six decimals print it as zero too.
    const std::vector<std::string> expected{
        "Rigidbody on 'Feather': mass 0.000000 is below the smallest the simulation takes; using 0.000000",
        "CapsuleCollider on 'Post': direction 7 is not 0, 1 or 2; using the Y axis",
        "Rigidbody on 'Feather' has a pose that is not a number; it stays where it was",
        "Collider on 'Post' has a pose that is not a number; it stays where it was"};
    for (const std::string& line : expected) {
        EXPECT_EQ(capture.Count(line), 1) << line;
    }
    // With each expected line found once, an equal total means that no other warning was given.
    EXPECT_EQ(capture.Texts(LogLevel::Warning).size(), expected.size());
}

} // namespace
} // namespace bistro::testing
