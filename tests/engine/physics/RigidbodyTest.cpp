/*
 * Checks the motion of rigidbodies against values worked out by hand, stepping the world a known
 * number of fixed steps and comparing positions and velocities. The expected numbers follow one
 * integration rule: a step first changes the velocity, then moves the body by the new velocity.
 * Scenes are assembled from shared JSON pieces for the floor and the player. Further tests cover
 * what game code changes between steps, such as teleports, rotations, the kinematic switch,
 * capsule dimensions and layer collisions, where rays show the shape the simulation holds.
 */
#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "engine/data/ProjectSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace bistro::testing {
namespace {

// Must equal the world's fixed time step, which Steps uses; the expected values below are computed
// from this copy.
constexpr float Step = 0.02f;
// Must equal the world's default gravity; the first test compares the two.
constexpr float G = 9.81f;

// A floor whose top is at y = 0.
const std::string Floor =
    R"({"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})";

// The player's body as the scene has it.
std::string Player(Vec3 at, const std::string& extra = "") {
    // The extra text lands inside the Rigidbody object, right after its constraints, so it has to
    // begin with a comma, as in , "useGravity": false. The layer keeps default raycasts from
    // hitting the player.
    return R"({"name": "Player", "layer": "Ignore Raycast", "position": [)" + std::to_string(at.x) + ", " +
           std::to_string(at.y) + ", " + std::to_string(at.z) + R"(], "components": [
        {"type": "Rigidbody", "mass": 1, "drag": 0, "constraints": ["FreezeRotation"])" +
           extra + R"(},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 2, "center": [0, 1, 0]}]})";
}

using RigidbodyTest = PhysicsTest;

// Each shape is dropped from 5 m, measured in mid-air against the exact fall and then again after
// it has settled. The resting height is the distance from the body's origin to the lowest point of
// its shape, which is 0 for the capsule because its centre is raised by half its height.
TEST_F(RigidbodyTest, FallsUnderGravityAndComesToRestOnStaticScenery) {
    struct Case {
        const char* shape;
        const char* body;
        float restingY;
    };
    const Case cases[] = {
        {"box", R"({"type": "BoxCollider"})", 0.5f},
        {"sphere", R"({"type": "SphereCollider", "radius": 0.25})", 0.25f},
        {"upright capsule with its origin at the feet",
         R"({"type": "CapsuleCollider", "radius": 0.4, "height": 2, "center": [0, 1, 0]})", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        // Clears the previous case's floor and body, since each case loads objects with the same
        // names.
        world.UnloadScene();
        Load(R"({"objects": [)" + Floor + R"(, {"name": "Body", "position": [0, 5, 0], "components": [
            {"type": "Rigidbody", "constraints": ["FreezeRotation"]}, )" +
             c.body + "]}]}");
        Transform& body = Object("Body").transform();
        // After 25 steps the fall is 9.81 * 0.0004 * 325 = 1.275 m, so the body is at about 3.725
        // and still clear of the floor for each shape.
        Steps(25);
        // Free fall, integrated step by step: after n steps y = y0 - g dt^2 n (n + 1) / 2.
        EXPECT_NEAR(body.position().y, 5.0f - G * Step * Step * 25 * 26 / 2, 1e-3f);
        EXPECT_NEAR(Get<Rigidbody>("Body").velocity().y, -G * Step * 25, 1e-3f);
        // Another 3 seconds leave ample time to land and settle.
        Steps(150);
        EXPECT_NEAR(body.position().y, c.restingY, 0.02f);
        EXPECT_NEAR(Get<Rigidbody>("Body").velocity().Length(), 0.0f, 0.05f);
        // Zeroing y leaves only sideways drift, which a straight drop must not cause.
        ExpectNear(Scale(body.position(), {1, 0, 1}), {0, 0, 0}, 1e-4f);
    }
    EXPECT_EQ(Physics::gravity(), (Vec3{0, -G, 0}));
}

// Force and acceleration are multiplied by the step, while impulse and velocity change are not;
// force and impulse are divided by the mass. So 400 * 0.02 / 2, 200 * 0.02, 8 / 2 and a plain 4
// all come to 4 m/s.
TEST_F(RigidbodyTest, ForcesOfEveryModeActOnTheNextStepOnly) {
    struct Case {
        const char* name;
        float mass;
        ForceMode mode;
        float amount;
    };
    // Each case adds 4 m/s along x.
    const Case cases[] = {
        {"Force", 1.0f, ForceMode::Force, 200.0f},
        {"HeavyForce", 2.0f, ForceMode::Force, 400.0f},
        {"Acceleration", 2.0f, ForceMode::Acceleration, 200.0f},
        {"Impulse", 2.0f, ForceMode::Impulse, 8.0f},
        {"VelocityChange", 3.0f, ForceMode::VelocityChange, 4.0f},
    };
    std::string scene = R"({"objects": [)";
    // The bodies stand 5 m apart along z so that their spheres cannot touch while they move along
    // x.
    for (size_t i = 0; i < std::size(cases); ++i) {
        scene += std::string(i ? ", " : "") + R"({"name": ")" + cases[i].name + R"(", "position": [0, 0, )" +
                 std::to_string(i * 5) + R"(], "components": [{"type": "Rigidbody", "useGravity": false, "mass": )" +
                 std::to_string(cases[i].mass) + R"(}, {"type": "SphereCollider"}]})";
    }
    Load(scene + "]}");
    for (const Case& c : cases) {
        Get<Rigidbody>(c.name).AddForce({c.amount, 0, 0}, c.mode);
        // Nothing acts before the step.
        EXPECT_EQ(Get<Rigidbody>(c.name).velocity(), Vec3::Zero());
    }
    Steps(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(Get<Rigidbody>(c.name).velocity(), {4, 0, 0}, 1e-4f);
        // The new velocity already moves the body within the same step, giving 4 * 0.02 = 0.08 m.
        EXPECT_NEAR(Object(c.name).transform().position().x, 4.0f * Step, 1e-4f);
    }
    // A force still held from the first step would double the speed to 8 here.
    Steps(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(Get<Rigidbody>(c.name).velocity(), {4, 0, 0}, 1e-4f);
    }
}

TEST_F(RigidbodyTest, TheJumpForceLiftsThePlayerAboutFourMetresPerSecond) {
    Load(R"({"objects": [)" + Floor + ", " + Player({0, 0, 0}) + "]}");
    // Lets the player settle on the floor, so the jump starts from rest.
    Steps(10);
    Rigidbody& body = Get<Rigidbody>("Player");
    body.AddForce({0, 200, 0});
    Steps(1);
    // Without a mode the amount is a force: 200 * 0.02 / 1 = 4 m/s, less the 0.196 m/s gravity
    // takes in the same step.
    EXPECT_NEAR(body.velocity().y, 4.0f - G * Step, 0.02f);
    float top = 0;
    // One second covers the whole jump of about 0.8 s, so the loop catches the peak and the player
    // is back on the floor afterwards.
    for (int i = 0; i < 50; ++i) {
        Steps(1);
        top = std::max(top, Object("Player").transform().position().y);
    }
    EXPECT_NEAR(top, 0.8f, 0.05f);
    EXPECT_NEAR(Object("Player").transform().position().y, 0.0f, 0.02f);
}

TEST_F(RigidbodyTest, VelocityAndDragDriveTheBody) {
    Load(R"({"objects": [
        {"name": "Free", "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider"}]},
        {"name": "Dragged", "position": [0, 0, 5],
         "components": [{"type": "Rigidbody", "useGravity": false, "drag": 5}, {"type": "SphereCollider"}]}
    ]})");
    Get<Rigidbody>("Free").SetVelocity({3, 0, 0});
    Get<Rigidbody>("Dragged").SetVelocity({3, 0, 0});
    // A velocity that is set can be read back at once, unlike a force, which waits for the step.
    EXPECT_EQ(Get<Rigidbody>("Free").velocity(), (Vec3{3, 0, 0}));
    Steps(10);
    // Ten steps of 0.02 s at 3 m/s make 0.6 m. The dragged body keeps 0.9 of its speed per step
    // and ends near 3 * 0.349 = 1.05 m/s.
    EXPECT_NEAR(Object("Free").transform().position().x, 0.6f, 1e-4f);
    ExpectNear(Get<Rigidbody>("Free").velocity(), {3, 0, 0});
    // Each step keeps 1 - drag * step of the velocity.
    EXPECT_NEAR(Get<Rigidbody>("Dragged").velocity().x, 3.0f * std::pow(1.0f - 5.0f * Step, 10.0f), 1e-3f);
}

TEST_F(RigidbodyTest, FrozenRotationKeepsTheTurnGameCodeWrites) {
    // A box dropped over the edge of a ledge tips over, unless its rotation is frozen.
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "free");
        world.UnloadScene();
        // The ledge ends at x = 0 and the box spans -0.2 to 0.8, so it lands on the edge with its
        // centre of mass over the drop.
        Load(std::string(R"({"objects": [
            {"name": "Ledge", "position": [-5, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
            {"name": "Box", "position": [0.3, 1, 0], "components": [{"type": "Rigidbody", "constraints": )") +
             (frozen ? R"(["FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"])" : "[]") +
             R"(}, {"type": "BoxCollider"}]}]})");
        Steps(40);
        const float turned = Angle(Object("Box").transform().rotation(), Quat::Identity());
        if (frozen) {
            // Compared exactly, because a frozen body must not pick up even a rounding error of
            // rotation.
            EXPECT_EQ(turned, 0.0f);
            // Freezing the three axes one by one counts as freezing the rotation as a whole.
            EXPECT_TRUE(Get<Rigidbody>("Box").freezeRotation());
        } else {
            EXPECT_GT(turned, 5.0f);
        }
    }

    // The look turns the frozen body every frame: the turn stays exactly as written and the velocity is kept.
    world.UnloadScene();
    Load(R"({"objects": [)" + Player({0, 5, 0}, R"(, "useGravity": false)") + "]}");
    Rigidbody& body = Get<Rigidbody>("Player");
    body.SetVelocity({2, 0, 0});
    Steps(1);
    const Quat yaw = Quat::Euler(0, 123.4f, 0);
    Object("Player").transform().SetRotation(yaw);
    Steps(3);
    // Exact equality again: the steps must not write a recomputed rotation over the one game code
    // set.
    EXPECT_EQ(Object("Player").transform().rotation(), yaw);
    ExpectNear(body.velocity(), {2, 0, 0});
    // One step before the turn and three after it, each moving 2 * 0.02 m.
    EXPECT_NEAR(Object("Player").transform().position().x, 4 * 2 * Step, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransformAndSwitchBack) {
    Load(R"({"objects": [
        {"name": "Hand", "position": [0, 3, 0], "children": [
            {"name": "Item", "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]}]}
    ]})");
    Rigidbody& item = Get<Rigidbody>("Hand/Item");
    Transform& t = Object("Hand/Item").transform();
    // A kinematic body ignores this force and must not store it either: released later as an
    // upward kick, it would break the falling checks after the switch.
    item.AddForce({0, 500, 0});
    Steps(10);
    ExpectNear(t.position(), {0, 3, 0});
    EXPECT_EQ(item.velocity(), Vec3::Zero());
    // Carried by its parent: the simulation has it where the hand is.
    Object("Hand").transform().SetPosition({4, 3, 0});
    // The step carries the parent's move into the simulation before the ray looks for the item at
    // x = 4.
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3{4, 10, 0}, Vec3::Down(), hit));
    EXPECT_EQ(hit.rigidbody(), &item);

    item.SetKinematic(false);
    // Ten steps of free fall drop it about 0.22 m and bring it to -1.96 m/s, past both limits.
    Steps(10);
    EXPECT_LT(t.position().y, 3.0f - 0.1f);
    EXPECT_LT(item.velocity().y, -1.0f);
    // Turning kinematic mid-fall stops it where it is.
    item.SetKinematic(true);
    // Read after the switch, so any later movement shows as a difference from this height.
    const float y = t.position().y;
    Steps(10);
    EXPECT_EQ(t.position().y, y);
    EXPECT_EQ(item.velocity(), Vec3::Zero());
    // The field alone switches it too; it falls again from rest.
    item.isKinematic = false;
    // A single step from rest gives exactly one step of gravity; speed left over from the earlier
    // fall would show here.
    Steps(1);
    EXPECT_NEAR(item.velocity().y, -G * Step, 1e-4f);
}

TEST_F(RigidbodyTest, CapsuleHeightAndCentreChangesMoveWhereTheBodyRests) {
    // The origin rests at height / 2 - center.y and the top at the full height, because the
    // floor's surface is y = 0. For the raised centre that is 1 - 1.3 = -0.3.
    struct Case {
        const char* what;
        float height;
        Vec3 center;
        float restingY; ///< of the body's origin
        float topY;     ///< of the capsule
    };
    const Case cases[] = {
        {"standing", 2.0f, {0, 1, 0}, 0.0f, 2.0f},
        {"crouched: lower and centred lower, feet stay put", 1.0f, {0, 0.5f, 0}, 0.0f, 1.0f},
        {"shorter about the same centre: sinks by half the loss", 1.0f, {0, 1, 0}, -0.5f, 1.0f},
        {"centre raised: sinks by the raise", 2.0f, {0, 1.3f, 0}, -0.3f, 2.0f},
    };
    Load(R"({"objects": [)" + Floor + ", " + Player({0, 0, 0}) + "]}");
    CapsuleCollider& capsule = Get<CapsuleCollider>("Player");
    // The cases share one body, and each starts where the last one came to rest. The final case
    // therefore begins with the capsule 0.2 m inside the floor and has to be pushed up from -0.5
    // to -0.3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Height and centre are both set before the next step, so no step runs with only one of
        // them changed.
        capsule.SetHeight(c.height);
        capsule.SetCenter(c.center);
        Steps(60);
        EXPECT_NEAR(Object("Player").transform().position().y, c.restingY, 0.02f);
        RaycastHit hit;
        // The player's layer is left out of the default mask, so the ray asks for all layers;
        // otherwise it would pass on to the floor.
        ASSERT_TRUE(Physics::Raycast(Vec3{0, 5, 0}, Vec3::Down(), hit, 10.0f, LayerMask::Everything()));
        EXPECT_EQ(hit.collider, &capsule);
        EXPECT_NEAR(hit.point.y, c.topY, 0.02f);
    }
}

TEST_F(RigidbodyTest, ATeleportIsTakenInBeforeTheNextStepAndKeepsTheVelocity) {
    Load(R"({"objects": [)" + Player({0, 50, 0}) + "]}");
    Steps(10);
    // About -1.96 m/s after ten steps; the teleport must carry this speed on rather than reset it.
    const float v = Get<Rigidbody>("Player").velocity().y;
    Object("Player").transform().SetPosition({-26.95f, 4.24f, 14.81f});
    Steps(1);
    // The step adds its gravity to the kept speed and then moves the body from the new position,
    // not from the old one.
    const float expected = v - G * Step;
    EXPECT_NEAR(Get<Rigidbody>("Player").velocity().y, expected, 1e-4f);
    ExpectNear(Object("Player").transform().position(), {-26.95f, 4.24f + expected * Step, 14.81f}, 1e-4f);
}

TEST_F(RigidbodyTest, LayersThatDoNotCollidePassThroughEachOther) {
    ProjectSettings settings;
    settings.layers[8] = "Ghost";
    settings.layers[9] = "Solid";
    // Starts with no layer colliding, then allows layer 0 with itself and with 9. The pair is set
    // in both rows, and row 8 stays empty, so Ghost meets nothing.
    settings.collisionMatrix.fill(0);
    settings.collisionMatrix[0] = (1u << 0) | (1u << 9);
    settings.collisionMatrix[9] = 1u << 0;
    settings.gravity = {0, -5, 0};
    // Has to come before the load, because the scene refers to the layers by the names set here.
    settings.Apply(world);
    Load(R"({"objects": [)" + Floor + R"(,
        {"name": "Ghost", "layer": "Ghost", "position": [0, 1, 0],
         "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]},
        {"name": "Solid", "layer": "Solid", "position": [3, 1, 0],
         "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}
    ]})");
    // Two seconds at 5 m/s² take the ghost about 10 m down, while the solid sphere rests at its
    // radius above the floor.
    Steps(100);
    EXPECT_LT(Object("Ghost").transform().position().y, -5.0f);
    EXPECT_NEAR(Object("Solid").transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(Physics::gravity(), (Vec3{0, -5, 0}));

    // A floor switched off lets the resting body fall.
    Get<BoxCollider>("Floor").SetEnabled(false);
    // The solid body has been at rest and must start moving again; 20 steps drop it about 0.42 m,
    // to 0.08.
    Steps(20);
    EXPECT_LT(Object("Solid").transform().position().y, 0.2f);
}

} // namespace
} // namespace bistro::testing
