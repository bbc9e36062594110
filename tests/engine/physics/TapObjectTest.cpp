/*
 * Checks the helper that turns an object's name into a screen tap, from finding the point to the
 * touch that input reports a frame later. The fixture builds one scene with a reachable object,
 * one without a collider, one behind the camera and one far to the side. Failures are expected as
 * recorded test failures.
 */
#include <gtest/gtest-spi.h>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/TapObject.h"

namespace bistro::testing {
namespace {

class TapObjectTest : public PhysicsTest {
protected:
    TapObjectTest() {
        // The camera type must be registered before the scene that uses it is loaded.
        RegisterRenderModule();
        // Fixes the middle of the screen at (640, 360), which the marker checks rely on.
        Screen::SetSize(1280, 720);
        Load(R"({"objects": [
            {"name": "Cam", "tag": "MainCamera", "position": [0, 1, 0], "components": [{"type": "Camera"}]},
            {"name": "Tool", "position": [2, 0.5, 10],
             "components": [{"type": "BoxCollider", "center": [0, 0.5, 0], "size": [0.5, 0.5, 0.5]}]},
            {"name": "Marker", "position": [-1, 1, 5]},
            {"name": "Behind", "position": [0, 1, -5], "components": [{"type": "BoxCollider"}]},
            {"name": "Aside", "position": [40, 1, 5], "components": [{"type": "BoxCollider"}]}
        ]})");
    }
};

TEST_F(TapObjectTest, TapsWhereTheMainCameraSeesTheCollider) {
    const std::optional<Vec2> point = ObjectScreenPoint(world, "Tool");
    ASSERT_TRUE(point);
    // The ray back through that point meets the tool's collider.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Camera::main()->ScreenPointToRay({point->x, point->y, 0}), hit));
    EXPECT_EQ(hit.gameObject(), world.Find("Tool"));
    // Without a collider the object's position is the target.
    const std::optional<Vec2> marker = ObjectScreenPoint(world, "Marker");
    ASSERT_TRUE(marker);
    // The marker is left of the camera at the camera's own height, so it appears left of the
    // middle and exactly on the centre line.
    EXPECT_LT(marker->x, 640.0f);
    EXPECT_NEAR(marker->y, 360.0f, 1e-3f);

    ASSERT_TRUE(TapObject(world, "Tool"));
    // The tap reaches input only once a frame runs.
    world.Frame(1.0 / 60.0);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_NEAR(Input::GetTouch(0).position.x, point->x, 1e-3f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, point->y, 1e-3f);
}

TEST_F(TapObjectTest, FailsClearlyWhenThereIsNothingToTap) {
    // Passes only if exactly one failure with this text is recorded, so the inner check must hold
    // too: the helper reports the problem once and also returns false.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(TapObject(world, "Nope")), "cannot tap 'Nope': no such object");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(TapObject(world, "Behind")), "behind the main camera");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(TapObject(world, "Aside")), "off the screen");
    world.Find("Cam")->SetActive(false);
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(TapObject(world, "Tool")), "there is no main camera");
    // A frame after the failed taps shows that none of them left a touch behind.
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(Input::touchCount(), 0);
}

} // namespace
} // namespace bistro::testing
