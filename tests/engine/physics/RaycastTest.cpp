#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace bistro::testing {
namespace {

// Along +z from the origin: a zone at 1.5, a box on Ignore Raycast at 2.5, a box at 4.5 and a large one at 9 (Water).
constexpr const char* Corridor = R"({"objects": [
    {"name": "Zone", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "isTrigger": true}]},
    {"name": "Hidden", "layer": "Ignore Raycast", "position": [0, 0, 3], "components": [{"type": "BoxCollider"}]},
    {"name": "Near", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]},
    {"name": "Far", "layer": "Water", "position": [0, 0, 10], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]}
]})";

class RaycastTest : public PhysicsTest {
protected:
    /// The name of what a ray from `origin` along `direction` hits, or "" (with the distance in `distance`).
    std::string HitName(Vec3 origin, Vec3 direction, float maxDistance = Physics::Infinity,
                        LayerMask mask = LayerMask::DefaultRaycastLayers(), float* distance = nullptr) {
        RaycastHit hit;
        if (!Physics::Raycast(origin, direction, hit, maxDistance, mask)) {
            EXPECT_EQ(hit.collider, nullptr);
            return "";
        }
        if (distance) {
            *distance = hit.distance;
        }
        return hit.gameObject()->name();
    }
};

TEST_F(RaycastTest, TakesTheNearestColliderTheMaskAndDistanceAllow) {
    Load(Corridor);
    struct Case {
        const char* what;
        float maxDistance;
        LayerMask mask;
        const char* hit;
        float distance;
    };
    const Case cases[] = {
        {"default layers skip Ignore Raycast and the zone", Physics::Infinity, LayerMask::DefaultRaycastLayers(),
         "Near", 4.5f},
        {"too short to reach", 4.4f, LayerMask::DefaultRaycastLayers(), "", 0.0f},
        {"just long enough", 4.55f, LayerMask::DefaultRaycastLayers(), "Near", 4.5f},
        {"everything still ignores the zone", Physics::Infinity, LayerMask::Everything(), "Hidden", 2.5f},
        {"only Water", Physics::Infinity, LayerMask{1u << 4}, "Far", 9.0f},
        {"no layer", Physics::Infinity, LayerMask{0}, "", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float distance = -1.0f;
        EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, &distance), c.hit);
        if (*c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-3f);
        }
    }

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0.2f, -0.1f, 0}, {0, 0, 2}), hit));
    ExpectNear(hit.point, {0.2f, -0.1f, 4.5f}, 1e-3f);
    ExpectNear(hit.normal, {0, 0, -1}, 1e-3f);
    EXPECT_EQ(hit.transform(), &Object("Near").transform());
    EXPECT_EQ(hit.rigidbody(), nullptr);
    EXPECT_FALSE(Physics::Raycast(Vec3{0, 0, 0}, Vec3{0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast(Vec3{0, 0, 0}, Vec3{0, 0, 1}, hit, -1.0f));
}

TEST_F(RaycastTest, NeverHitsAColliderItStartsInside) {
    Load(Corridor);
    float distance = 0;
    // From inside Near (centre and just inside its far face) the ray passes on to Far.
    EXPECT_EQ(HitName({0, 0, 5}, {0, 0, 1}, Physics::Infinity, LayerMask::DefaultRaycastLayers(), &distance), "Far");
    EXPECT_NEAR(distance, 4.0f, 1e-3f);
    EXPECT_EQ(HitName({0, 0.45f, 5.49f}, {0, 0, 1}), "Far");
    // Backwards from inside Far, Near is the first collider outside.
    EXPECT_EQ(HitName({0, 0, 10}, {0, 0, -1}, Physics::Infinity, LayerMask::DefaultRaycastLayers(), &distance), "Near");
    EXPECT_NEAR(distance, 4.5f, 1e-3f);
    // Starting on the surface counts as inside; just outside it does not.
    EXPECT_EQ(HitName({0, 0, 4.5f}, {0, 0, 1}), "Far");
    EXPECT_EQ(HitName({0, 0, 4.49f}, {0, 0, 1}), "Near");
}

TEST_F(RaycastTest, AProbeInsideTheBodysCapsuleSeesTheGroundAndOutsideRaysSeeTheCapsule) {
    Load(R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"name": "Player", "position": [0, 0, 0], "components": [
            {"type": "Rigidbody", "useGravity": false, "constraints": ["FreezeRotation"]},
            {"type": "CapsuleCollider", "radius": 0.4, "height": 2, "center": [0, 1, 0]}],
         "children": [{"name": "Feet", "position": [0, 0.05, 0]}]}
    ]})");
    float distance = 0;
    const Vec3 feet = Object("Player/Feet").transform().position() + Vec3{0, 0.001f, 0};
    EXPECT_EQ(HitName(feet, {0, -1, 0}, 0.3f, LayerMask::Everything(), &distance), "Floor");
    EXPECT_NEAR(distance, 0.051f, 1e-3f);
    // From the side the capsule is hit: the collider, its object and its body.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3{-5, 1, 0}, Vec3{1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, &Get<CapsuleCollider>("Player"));
    EXPECT_EQ(hit.rigidbody(), &Get<Rigidbody>("Player"));
    EXPECT_NEAR(hit.distance, 4.6f, 1e-3f);
    // Over the cap: the top of the capsule at 2.0.
    ASSERT_TRUE(Physics::Raycast(Vec3{0, 5, 0}, Vec3{0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    // A body's teleport is seen by the very next query.
    Object("Player").transform().SetPosition({3, 0, 0});
    EXPECT_FALSE(Physics::Raycast(Vec3{0, 5, 0}, Vec3{0, -1, 0}, hit, 4.0f));
    ASSERT_TRUE(Physics::Raycast(Vec3{3, 5, 0}, Vec3{0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &Get<CapsuleCollider>("Player"));
}

TEST_F(RaycastTest, RotationScaleAndRunTimeChangesShapeWhatIsHit) {
    Load(R"({"objects": [
        {"name": "Long", "position": [20, 0, 0], "rotation": [0, 90, 0],
         "components": [{"type": "BoxCollider", "size": [4, 1, 1]}]},
        {"name": "Wide", "position": [-20, 0, 0], "scale": [1, 1, 6], "components": [{"type": "BoxCollider"}]},
        {"name": "Pivot", "position": [0, 0, 40], "rotation": [0, 0, 90],
         "children": [{"name": "Arm", "position": [2, 0, 0], "components": [{"type": "BoxCollider"}]}]}
    ]})");
    float distance = 0;
    // Yaw 90 turns the box's long local x to world -z.
    EXPECT_EQ(HitName({20, 0, -10}, {0, 0, 1}, Physics::Infinity, LayerMask::DefaultRaycastLayers(), &distance),
              "Long");
    EXPECT_NEAR(distance, 8.0f, 1e-3f);
    EXPECT_EQ(HitName({10, 0, 0}, {1, 0, 0}, Physics::Infinity, LayerMask::DefaultRaycastLayers(), &distance), "Long");
    EXPECT_NEAR(distance, 9.5f, 1e-3f);
    EXPECT_EQ(HitName({-20, 0, -10}, {0, 0, 1}, Physics::Infinity, LayerMask::DefaultRaycastLayers(), &distance),
              "Wide");
    EXPECT_NEAR(distance, 7.0f, 1e-3f);
    // Roll 90 carries the child from local +x up to world +y.
    EXPECT_EQ(HitName({0, 10, 40}, {0, -1, 0}, Physics::Infinity, LayerMask::DefaultRaycastLayers(), &distance), "Arm");
    EXPECT_NEAR(distance, 7.5f, 1e-3f);

    // Changes of static scenery are taken in at the next step or frame (or at once on request): a move, a resize,
    // a parent's turn.
    Object("Wide").transform().SetPosition({-20, 0, 5});
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(HitName({-20, 0, -10}, {0, 0, 1}, Physics::Infinity, LayerMask::DefaultRaycastLayers(), &distance),
              "Wide");
    EXPECT_NEAR(distance, 12.0f, 1e-3f);
    Get<BoxCollider>("Long").size = {8, 1, 1};
    Physics::SyncTransforms();
    EXPECT_EQ(HitName({20, 0, -10}, {0, 0, 1}, Physics::Infinity, LayerMask::DefaultRaycastLayers(), &distance),
              "Long");
    EXPECT_NEAR(distance, 6.0f, 1e-3f);
    Object("Pivot").transform().SetEulerAngles({0, 0, 0});
    Steps(1);
    EXPECT_EQ(HitName({0, 10, 40}, {0, -1, 0}), "");
    EXPECT_EQ(HitName({2, 10, 40}, {0, -1, 0}), "Arm");

    // Far away: the hit stays precise.
    Object("Wide").transform().SetPosition({-20, 0, 600});
    Physics::SyncTransforms();
    EXPECT_EQ(HitName({-20, 0, -10}, {0, 0, 1}, Physics::Infinity, LayerMask::DefaultRaycastLayers(), &distance),
              "Wide");
    EXPECT_NEAR(distance, 607.0f, 1e-2f);
}

TEST_F(RaycastTest, DisabledSwitchedOffAndDestroyedCollidersAreGoneAtOnce) {
    Load(Corridor);
    Get<BoxCollider>("Near").SetEnabled(false);
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "Far");
    Get<BoxCollider>("Near").SetEnabled(true);
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "Near");
    Object("Near").SetActive(false);
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "Far");
    world.Destroy(Object("Far"));
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "");
    Steps(1);
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "");
    EXPECT_EQ(world.System<PhysicsSystem>().ColliderCount(), 2u);
}

// A sphere swept down the corridor stops where its surface meets the first solid the mask lets through: the
// Near box's face at z 4.5 stops a sphere of radius 0.25 with its centre at 4.25, and a sphere passing beside a
// box by less than its radius touches its edge (rounded by the 4 cm margin Bullet keeps on boxes).
TEST_F(RaycastTest, ASweptSphereStopsAtItsRadiusFromTheFirstSolid) {
    Load(Corridor);
    struct Case {
        const char* what;
        Vec3 origin;
        float radius;
        LayerMask mask;
        const char* hit;
        float distance;
    };
    const Case cases[] = {
        {"down the middle", {0, 0, 0}, 0.25f, LayerMask::DefaultRaycastLayers(), "Near", 4.25f},
        {"grazing the box's side", {0.7f, 0, 0}, 0.25f, LayerMask::DefaultRaycastLayers(), "Near", 4.38f},
        {"clear of its side", {0.8f, 0, 0}, 0.25f, LayerMask::DefaultRaycastLayers(), "Far", 8.75f},
        {"on the Ignore Raycast layer too", {0, 0, 0}, 0.25f, LayerMask{~0u}, "Hidden", 2.25f},
        {"starting inside Near", {0, 0, 5}, 0.25f, LayerMask{~0u}, "Far", 3.75f},
        {"no radius", {0, 0, 0}, 0.0f, LayerMask{~0u}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool any = Physics::SphereCast(c.origin, c.radius, Vec3::Forward(), hit, Physics::Infinity, c.mask);
        EXPECT_EQ(any ? hit.gameObject()->name() : "", c.hit);
        if (any) {
            EXPECT_NEAR(hit.distance, c.distance, 0.01f);
        }
    }
}

} // namespace
} // namespace bistro::testing
