#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "tests/engine/render/RenderFixture.h"

namespace bistro::testing {
namespace {

using Lines = std::vector<std::string>;

/// The player's camera with a brain whose events go to a CameraLog, and three virtual cameras, all off.
std::string RigScene(const std::string& blend = "") {
    return R"({"objects": [
        {"name": "Player", "children": [
            {"name": "MainCamera", "tag": "MainCamera", "position": [0, 1.7, -0.5], "components": [
                {"type": "Camera", "nearClipPlane": 0.05},
                {"type": "CameraBrain", )" +
           blend + R"(
                 "cameraActivatedEvent": [{"target": "Player/MainCamera:CameraLog", "method": "OnActivated"}],
                 "cameraDeactivatedEvent": [{"target": "Player/MainCamera:CameraLog", "method": "OnDeactivated"}]},
                {"type": "CameraLog"}]}]},
        {"name": "Cameras", "children": [
            {"name": "CM_Low", "active": false, "position": [1, 2, 3], "rotation": [10, 20, 0],
             "components": [{"type": "VirtualCamera", "priority": 10, "fieldOfView": 40}]},
            {"name": "CM_High", "active": false, "position": [-4, 5, 6], "rotation": [0, 90, 0],
             "components": [{"type": "VirtualCamera", "priority": 30}]},
            {"name": "CM_Twin", "active": false, "position": [7, 1, -2], "rotation": [0, 180, 0],
             "components": [{"type": "VirtualCamera", "priority": 30, "fieldOfView": 50}]}]},
        {"name": "Customer", "position": [3, 1, 9], "children": [{"name": "Head", "position": [0, 0.6, 0]}]}
    ]})";
}

class CameraBrainTest : public RenderTest {
protected:
    void SetUp() override { Load(RigScene()); }

    Transform& Main() { return Object("Player/MainCamera").transform(); }
    CameraLog& Listener() { return Get<CameraLog>("Player/MainCamera"); }
    void Switch(const std::string& name, bool on) { Object("Cameras/" + name).SetActive(on); }
    /// The main camera stands at the virtual camera's object and looks along its forward.
    void ExpectAt(const std::string& name) {
        SCOPED_TRACE("placed at " + name);
        const Transform& vcam = Object("Cameras/" + name).transform();
        ExpectNear(Main().position(), vcam.position());
        ExpectNear(Main().forward(), vcam.forward());
        // Tap rays go through the main camera: they see the view at once.
        ExpectNear(Camera::main()->ScreenPointToRay({640, 360, 0}).direction, vcam.forward());
    }
};

TEST_F(CameraBrainTest, LiveCameraByPriorityThenRecencyWithItsEventsAndFieldOfView) {
    CameraBrain& brain = Get<CameraBrain>("Player/MainCamera");
    Camera& camera = Get<Camera>("Player/MainCamera");

    Switch("CM_Low", true); // no frame in between: the choice is effective inside SetActive
    ExpectAt("CM_Low");
    EXPECT_FLOAT_EQ(camera.fieldOfView, 40.0f);
    EXPECT_EQ(Listener().lines, Lines{"Activated CM_Low"});
    EXPECT_EQ(Listener().lastBrain, &brain);

    Switch("CM_High", true);
    ExpectAt("CM_High");
    EXPECT_FLOAT_EQ(camera.fieldOfView, 60.0f);
    Switch("CM_Twin", true); // same priority, switched on later
    ExpectAt("CM_Twin");
    Switch("CM_High", false); // not live: nothing changes
    Switch("CM_High", true);  // now the more recent of the two
    ExpectAt("CM_High");
    Frames(2);
    ExpectAt("CM_High");

    world.Destroy(Object("Cameras/CM_High")); // reads absent at once; the brain notices by frame step 8
    Frames(1);
    ExpectAt("CM_Twin");
    Switch("CM_Twin", false); // falls back to the next live camera
    ExpectAt("CM_Low");
    Frames(1);

    EXPECT_EQ(Listener().lines,
              (Lines{"Activated CM_Low", "Deactivated CM_Low", "Activated CM_High", "Deactivated CM_High",
                     "Activated CM_Twin", "Deactivated CM_Twin", "Activated CM_High", "Deactivated CM_High",
                     "Activated CM_Twin", "Deactivated CM_Twin", "Activated CM_Low"}));
    EXPECT_EQ(brain.activeVirtualCamera(), &Get<VirtualCamera>("Cameras/CM_Low"));
}

TEST_F(CameraBrainTest, WithNoLiveCameraTheMainCameraStaysWhereTheGamePutIt) {
    Frames(3);
    ExpectNear(Main().localPosition(), {0, 1.7f, -0.5f});
    Main().SetLocalEulerAngles({0, 45, 0});
    Frames(2);
    ExpectNear(Main().localEulerAngles(), {0, 45, 0}, 1e-3f);

    Switch("CM_Low", true);
    Frames(1);
    Switch("CM_Low", false);
    Frames(2);
    ExpectNear(Main().position(), Object("Cameras/CM_Low").transform().position()); // left at the last view
    EXPECT_TRUE(Listener().lines.back() == "Deactivated CM_Low");

    // The game restores its own pose and the brain never writes over it again.
    Main().SetLocalPosition({0, 1.7f, -0.5f});
    Main().SetLocalRotation(Quat::Identity());
    Object("Player").transform().SetPosition({5, 0, 5});
    Frames(3);
    ExpectNear(Main().position(), {5, 1.7f, 4.5f});
    ExpectNear(Main().forward(), Vec3::Forward());
    EXPECT_EQ(Get<CameraBrain>("Player/MainCamera").activeVirtualCamera(), nullptr);
}

TEST_F(CameraBrainTest, LookAtTurnsThePoseToTheTargetAndFollowsIt) {
    VirtualCamera& order = Get<VirtualCamera>("Cameras/CM_High");
    Transform& head = Object("Customer/Head").transform();
    Switch("CM_High", true);
    order.lookAt = head; // the code sets the target after switching the camera on
    Frames(1);
    auto aim = [&] { return (head.position() - Object("Cameras/CM_High").transform().position()).Normalized(); };
    ExpectNear(Main().forward(), aim());
    ExpectNear(Main().position(), {-4, 5, 6});

    Object("Customer").transform().SetPosition({-10, 0, 0});
    Frames(1);
    ExpectNear(Main().forward(), aim());
    EXPECT_GT(Main().up().y, 0.0f);                                             // stays upright
    ExpectNear(Object("Cameras/CM_High").transform().forward(), Vec3::Right()); // the camera's own object is untouched
}

TEST_F(CameraBrainTest, AListenerThatSwitchesCamerasInsideAnEventGetsAConsistentStory) {
    Listener().whenActivated = [this](VirtualCamera* cam) {
        if (cam->gameObject().name() == "CM_Low") {
            Switch("CM_Twin", true);
        }
    };
    Switch("CM_Low", true);
    ExpectAt("CM_Twin");
    EXPECT_EQ(Listener().lines, (Lines{"Activated CM_Low", "Deactivated CM_Low", "Activated CM_Twin"}));
}

class CameraBlendTest : public RenderTest {};

TEST_F(CameraBlendTest, ABlendFromDataEasesOnGameTimeFromWhereTheCameraWas) {
    Load(RigScene(R"("defaultBlend": {"style": "EaseInOut", "time": 1},)"));
    Transform& main = Object("Player/MainCamera").transform();
    const CameraBrain& brain = Get<CameraBrain>("Player/MainCamera");
    const Vec3 start = main.position();
    const Vec3 end = Object("Cameras/CM_Low").transform().position();

    Object("Cameras/CM_Low").SetActive(true);
    EXPECT_TRUE(brain.isBlending());
    ExpectNear(main.position(), start);
    Frames(2, 0.125); // a quarter of the way in time, eased in
    ExpectNear(main.position(), Lerp(start, end, 0.5f - 0.5f * std::cos(0.25f * Mathf::PI)));
    EXPECT_NEAR(Get<Camera>("Player/MainCamera").fieldOfView, 60.0f - 20.0f * 0.1464466f, 1e-3f);

    world.time.timeScale = 0.0f; // blends run on game time
    Frames(4, 0.125);
    ExpectNear(main.position(), Lerp(start, end, 0.1464466f));
    world.time.timeScale = 1.0f;
    Frames(2, 0.125);
    ExpectNear(main.position(), Lerp(start, end, 0.5f));
    Frames(4, 0.125);
    EXPECT_FALSE(brain.isBlending());
    ExpectNear(main.position(), end);
    ExpectNear(main.forward(), Object("Cameras/CM_Low").transform().forward());
}

} // namespace
} // namespace bistro::testing
