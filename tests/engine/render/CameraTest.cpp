/*
 * Checks how a camera turns screen pixels into rays and world points back into pixels, and which
 * camera counts as the main one. The geometry tests build their cameras through one helper and
 * compare the results with tangents and angles worked out separately. Pixel values assume the 1280
 * by 720 screen that the fixture sets, except where a test resizes it. The selection test loads a
 * scene and changes it step by step, so each expectation depends on the state left by the steps
 * before it.
 */
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "tests/engine/render/RenderFixture.h"

namespace bistro::testing {
namespace {

class CameraTest : public RenderTest {
protected:
    // Pose and lens are set before the object is spawned. The near plane of 0.05 is the number the
    // ray origin and depth checks count on. Each call adds another camera, and those from earlier
    // loop passes stay in the world.
    Camera& MakeCamera(Vec3 position, Vec3 euler, float fov = 60.0f) {
        GameObject& go = world.CreateObject("Cam");
        go.transform().SetPosition(position);
        go.transform().SetEulerAngles(euler);
        Camera& cam = go.AddComponent<Camera>();
        cam.fieldOfView = fov;
        cam.nearClipPlane = 0.05f;
        world.Spawn(go);
        return cam;
    }
};

// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN, hence
// the clamp. The result is in degrees from 0 to 180 and has no sign.
float AngleBetween(Vec3 a, Vec3 b) {
    return std::acos(Mathf::Clamp(Dot(a.Normalized(), b.Normalized()), -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

TEST_F(CameraTest, RayThroughTheScreenCentreFollowsTheForwardFromTheNearPlane) {
    const Vec3 poses[] = {{0, 0, 0}, {0, 90, 0}, {30, -45, 0}, {-20, 200, 15}};
    for (Vec3 euler : poses) {
        SCOPED_TRACE(::testing::Message() << "rotation " << euler.x << ", " << euler.y << ", " << euler.z);
        Camera& cam = MakeCamera({1, 2, 3}, euler);
        const Ray ray = cam.ScreenPointToRay({640, 360, 0});
        ExpectNear(ray.direction, cam.transform().forward());
        // The ray starts on the near plane, 0.05 in front of the camera, not at the camera's
        // position.
        ExpectNear(ray.origin, Vec3{1, 2, 3} + cam.transform().forward() * 0.05f);
    }
}

TEST_F(CameraTest, EdgesAndCornersSpreadByTheFieldOfViewAndTheAspect) {
    for (float fov : {60.0f, 90.0f, 30.0f}) {
        SCOPED_TRACE(::testing::Message() << "fov " << fov);
        Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0}, fov);
        // The field of view is vertical. At 90 degrees tanHalf is 1 and tanHalfWide is about 1.78.
        const float tanHalf = std::tan(fov * 0.5f * Mathf::Deg2Rad);
        const float tanHalfWide = tanHalf * 1280.0f / 720.0f;
        // Edge centres: half the vertical field above and below, the aspect-widened half to the sides.
        EXPECT_NEAR(AngleBetween(cam.ScreenPointToRay({640, 720, 0}).direction, Vec3::Forward()), fov / 2, 1e-3f);
        // The angle above is unsigned, so these two checks tell up from down: screen y grows
        // upwards.
        EXPECT_GT(cam.ScreenPointToRay({640, 720, 0}).direction.y, 0.0f);
        EXPECT_LT(cam.ScreenPointToRay({640, 0, 0}).direction.y, 0.0f);
        const Vec3 right = cam.ScreenPointToRay({1280, 360, 0}).direction;
        // x / z is the tangent of the sideways angle whatever the length of the ray.
        EXPECT_NEAR(right.x / right.z, tanHalfWide, 1e-4f);
        // The bottom-left pixel corner (origin of the screen) looks down and to the left.
        const Vec3 corner = cam.ScreenPointToRay({0, 0, 0}).direction;
        EXPECT_NEAR(corner.x / corner.z, -tanHalfWide, 1e-4f);
        EXPECT_NEAR(corner.y / corner.z, -tanHalf, 1e-4f);
    }
}

TEST_F(CameraTest, WorldToScreenPointInvertsTheRayAndAgreesWithTheMatrices) {
    Camera& cam = MakeCamera({-3, 5, 2}, {25, 130, 5}, 50.0f);
    cam.farClipPlane = 200.0f;
    const Vec3 pixels[] = {{640, 360, 0}, {0, 0, 0}, {1280, 720, 0}, {100, 650, 0}, {1111, 42, 0}};
    // The product applies the camera matrix first and the projection second; swapping the factors
    // breaks the mapping.
    const Mat4 viewProjection = cam.ProjectionMatrix() * cam.WorldToCameraMatrix();
    for (Vec3 pixel : pixels) {
        for (float distance : {0.5f, 7.0f, 120.0f}) {
            SCOPED_TRACE(::testing::Message() << "pixel " << pixel.x << ", " << pixel.y << " at " << distance);
            const Ray ray = cam.ScreenPointToRay(pixel);
            const Vec3 point = ray.GetPoint(distance);
            const Vec3 screen = cam.WorldToScreenPoint(point);
            EXPECT_NEAR(screen.x, pixel.x, 0.05f);
            EXPECT_NEAR(screen.y, pixel.y, 0.05f);
            // Screen z is depth along the forward axis measured from the camera, not distance
            // along the ray. At the centre pixel a ray distance of 7 gives 7.05, because the ray
            // starts at the near plane.
            EXPECT_NEAR(screen.z, Dot(point - cam.transform().position(), cam.transform().forward()), 1e-3f);
            // The drawing backend's matrices put the point on the same pixel.
            const Vec3 ndc = viewProjection.MultiplyPoint(point);
            // Normalized coordinates run from -1 to 1, so half the screen size scales them: x = 0
            // lands on pixel 640.
            EXPECT_NEAR((ndc.x + 1) * 640, pixel.x, 0.05f);
            EXPECT_NEAR((ndc.y + 1) * 360, pixel.y, 0.05f);
        }
    }
    // Depth maps the near plane to -1 and the far plane, set to 200 above, to 1.
    EXPECT_NEAR(viewProjection.MultiplyPoint(cam.transform().position() + cam.transform().forward() * 0.05f).z, -1,
                1e-3f);
    EXPECT_NEAR(viewProjection.MultiplyPoint(cam.transform().position() + cam.transform().forward() * 200.0f).z, 1,
                1e-3f);
    // A point behind the camera is recognised by its negative z.
    EXPECT_LT(cam.WorldToScreenPoint(cam.transform().position() - cam.transform().forward()).z, 0.0f);
}

TEST_F(CameraTest, TheScreenSizeIsReadAtEachCall) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    // The camera already exists when the screen becomes square, so an aspect stored at creation
    // would fail here. With aspect 1 the sideways half angle equals the vertical one, 30 degrees.
    Screen::SetSize(800, 800);
    const Vec3 right = cam.ScreenPointToRay({800, 400, 0}).direction;
    EXPECT_NEAR(right.x / right.z, std::tan(30.0f * Mathf::Deg2Rad), 1e-4f);
    ExpectNear(cam.WorldToScreenPoint({0, 0, 4}), {400, 400, 4});
}

TEST_F(CameraTest, MainIsTheEarliestEnabledLiveCameraTaggedMainCamera) {
    Load(R"({"objects": [
        {"name": "Overview", "components": [{"type": "Camera"}]},
        {"name": "Off", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]},
        {"name": "Player", "children": [{"name": "Eyes", "tag": "MainCamera", "components": [{"type": "Camera"}]}]},
        {"name": "Spare", "tag": "MainCamera", "components": [{"type": "Camera"}]}
    ]})");
    // There may be no main camera, so null is turned into a name that can be compared.
    auto mainName = [] { return Camera::main() ? Camera::main()->gameObject().name() : std::string("none"); };
    EXPECT_EQ(mainName(), "Eyes");

    Object("Off").SetActive(true); // enabled after the others: they come first
    EXPECT_EQ(mainName(), "Eyes");
    // Switching off the parent is enough to rule out the camera on its child.
    Object("Player").SetActive(false);
    EXPECT_EQ(mainName(), "Spare");
    world.Destroy(Object("Spare"));
    EXPECT_EQ(mainName(), "Off"); // at once, before the memory goes at the end of the frame
    Get<Camera>("Off").SetEnabled(false);
    EXPECT_EQ(mainName(), "none");
    Object("Player").SetActive(true);
    EXPECT_EQ(mainName(), "Eyes");
    // Eyes is the last candidate left, and losing the tag takes effect without a frame in between.
    Object("Player/Eyes").SetTag("Untagged");
    EXPECT_EQ(mainName(), "none");
}

} // namespace
} // namespace bistro::testing
