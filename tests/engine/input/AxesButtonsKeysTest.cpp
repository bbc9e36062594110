#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "tests/engine/input/InputFixture.h"

namespace bistro::testing {
namespace {

TEST_F(InputTest, SmoothedAxisEasesTowardItsTargetOnTheRealClockAndStartsFromRestWhenReversed) {
    struct Step {
        float target; ///< set before the frame
        double dt;
        float value; ///< GetAxis after the frame
    };
    // 3 units per second each way; a reversal drops to 0 before moving on; time scale 0 does not stop it.
    const std::vector<Step> steps = {
        {1.0f, 0.1, 0.3f},   {1.0f, 0.1, 0.6f},    {1.0f, 0.2, 1.0f},      {1.0f, 0.1, 1.0f},
        {-1.0f, 0.1, -0.3f}, {0.0f, 0.05, -0.15f}, {0.0f, 0.1, 0.0f},      {0.5f, 0.1, 0.3f},
        {0.5f, 0.1, 0.5f},   {2.0f, 0.2, 1.0f},    {-0.25f, 0.05, -0.15f}, {-0.25f, 0.05, -0.25f},
    };
    world.time.timeScale = 0.0f;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        input.SetAxis("Horizontal", steps[i].target);
        world.Frame(steps[i].dt);
        EXPECT_NEAR(Input::GetAxis("Horizontal"), steps[i].value, 1e-4f);
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), Mathf::Clamp(steps[i].target, -1.0f, 1.0f));
    }
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(InputTest, RawAxisAndScrollCollectDeltasForOneFrameAndReadZeroAfterwards) {
    std::vector<float> updates, lates;
    std::vector<Vec2> scrolls;
    probe->onUpdate = [&] {
        updates.push_back(Input::GetAxisRaw("Mouse X"));
        scrolls.push_back(Input::mouseScrollDelta());
        // A source feeding during the frame (a look pad at the interface step) adds to the same frame.
        if (updates.size() == 2) {
            input.AddAxisDelta("Mouse X", 4.0f);
        }
    };
    probe->onLate = [&] { lates.push_back(Input::GetAxis("Mouse X")); };

    input.AddAxisDelta("Mouse X", 2.0f);
    input.AddAxisDelta("Mouse X", 3.0f);
    input.Scroll({0, 1});
    input.Scroll({0, 0.5f});
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);

    EXPECT_EQ(updates, (std::vector<float>{5.0f, 0.0f, 0.0f}));
    EXPECT_EQ(lates, (std::vector<float>{5.0f, 4.0f, 0.0f}));
    ASSERT_EQ(scrolls.size(), 3u);
    EXPECT_EQ(scrolls[0], (Vec2{0, 1.5f}));
    EXPECT_EQ(scrolls[1], Vec2::Zero());
}

TEST_F(InputTest, ButtonGoesDownOncePerPressAndStaysDownThroughTheLateStep) {
    std::string log; // per frame: U<down><held> L<down><held>
    auto bits = [] {
        return std::string(Input::GetButtonDown("Jump") ? "1" : "0") + (Input::GetButton("Jump") ? "1" : "0");
    };
    int frame = 0;
    probe->onUpdate = [&] {
        log += " U" + bits();
        // A press made during the per-frame step is seen by the late step of the same frame.
        if (frame == 5) {
            input.PressButton("Jump");
        }
    };
    probe->onLate = [&] { log += " L" + bits(); };
    auto run = [&] {
        world.Frame(1.0 / 60);
        ++frame;
    };

    input.PressButton("Jump"); // tap: down and held for one frame only
    run();
    run();
    input.HoldButton("Jump");
    run();
    input.HoldButton("Jump"); // holding again is no new press
    run();
    input.ReleaseButton("Jump");
    run();
    run(); // frame 5 presses from inside Update
    run();

    EXPECT_EQ(log, " U11 L11"   // tap
                   " U00 L00"   //
                   " U11 L11"   // hold begins
                   " U01 L01"   // still held: no repeat
                   " U00 L00"   // released
                   " U00 L11"   // pressed inside Update: late step sees it
                   " U00 L00"); // and only that frame
    EXPECT_FALSE(Input::GetButtonUp("Jump"));
}

TEST_F(InputTest, KeysHoldUntilReleasedAndNameTheirCodesAsSceneDataWritesThem) {
    ASSERT_EQ(EnumInfoOf<KeyCode>().ValueOf("LeftShift"), static_cast<int64_t>(KeyCode::LeftShift));
    ASSERT_EQ(EnumInfoOf<KeyCode>().ValueOf("LeftControl"), static_cast<int64_t>(KeyCode::LeftControl));
    EXPECT_EQ(ToText(KeyCode::Mouse2), "Mouse2");

    std::vector<std::string> seen; // fixed-step reads too: the run key is read in FixedUpdate
    probe->onFixed = [&] {
        seen.push_back(std::string(Input::GetKey(KeyCode::LeftShift) ? "held" : "free") +
                       (Input::GetKeyDown(KeyCode::LeftShift) ? "+down" : "") +
                       (Input::GetKeyUp(KeyCode::LeftShift) ? "+up" : ""));
    };
    input.Hold(KeyCode::LeftShift);
    FrameWithFixedSteps(2);
    FrameWithFixedSteps(1);
    input.Release(KeyCode::LeftShift);
    FrameWithFixedSteps(1);
    FrameWithFixedSteps(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"held+down", "held+down", "held", "free+up", "free"}));
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftControl));

    // Codes out of range (corrupt data) are ignored rather than indexing past the table.
    input.Hold(static_cast<KeyCode>(kKeyCodeCount + 3));
    input.Hold(KeyCode::None);
    world.Frame(1.0 / 60);
    EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(kKeyCodeCount + 3)));
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
}

TEST_F(InputTest, ReleaseAllDropsHeldKeysButtonsAndAxisTargets) {
    input.Hold(KeyCode::LeftControl);
    input.HoldButton("Jump");
    input.SetAxis("Vertical", 1.0f);
    world.Frame(0.1);
    input.input().ReleaseAll();
    bool keyUp = false, buttonUp = false;
    probe->onUpdate = [&] {
        keyUp = Input::GetKeyUp(KeyCode::LeftControl);
        buttonUp = Input::GetButtonUp("Jump");
    };
    world.Frame(0.05);
    EXPECT_TRUE(keyUp);
    EXPECT_TRUE(buttonUp);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftControl));
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.15f, 1e-4f);
}

TEST_F(InputTest, DeviceKeysReadAsThemselvesUnlessClaimedAndShareTheKeyWithOtherSources) {
    InputSystem& system = input.input();
    std::vector<std::string> seen;
    probe->onUpdate = [&] {
        seen.push_back(std::string(Input::GetKey(KeyCode::LeftShift) ? "held" : "free") +
                       (Input::GetKeyUp(KeyCode::LeftShift) ? "+up" : ""));
    };
    input.HoldDeviceKey(KeyCode::LeftShift);
    world.Frame(1.0 / 60);
    input.Hold(KeyCode::LeftShift); // an on-screen button holds the same key
    input.ReleaseDeviceKey(KeyCode::LeftShift);
    world.Frame(1.0 / 60);
    input.Release(KeyCode::LeftShift);
    world.Frame(1.0 / 60);
    EXPECT_EQ(seen, (std::vector<std::string>{"held", "held", "free+up"})) << "up only once neither source holds it";

    // A claimed device key is the controls' alone: it does not read as itself, and reads again once unclaimed.
    system.ClaimDeviceKeys({KeyCode::LeftShift, KeyCode::W});
    input.HoldDeviceKey(KeyCode::LeftShift);
    input.HoldDeviceKey(KeyCode::Escape);
    world.Frame(1.0 / 60);
    EXPECT_EQ(seen.back(), "free");
    EXPECT_TRUE(system.GetDeviceKey(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    system.ClaimDeviceKeys({});
    world.Frame(1.0 / 60);
    EXPECT_EQ(seen.back(), "held");

    // Losing focus releases the device too; a press and release within one frame is no hold.
    system.ReleaseAll();
    EXPECT_FALSE(system.GetKey(KeyCode::Escape) || system.GetDeviceKey(KeyCode::LeftShift));
    input.HoldDeviceKey(KeyCode::Space);
    input.ReleaseDeviceKey(KeyCode::Space);
    EXPECT_TRUE(system.GetDeviceKey(KeyCode::Space));
    EXPECT_FALSE(system.DeviceKeyHeld(KeyCode::Space));
}

TEST_F(InputTest, CursorLockIsRecordedForTheBackend) {
    EXPECT_FALSE(Input::cursorLocked());
    Input::SetCursorLocked(true);
    EXPECT_TRUE(Input::cursorLocked());
    EXPECT_TRUE(world.System<InputSystem>().cursorLocked());
}

} // namespace
} // namespace bistro::testing
