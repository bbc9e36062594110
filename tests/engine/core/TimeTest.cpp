/*
 * Checks how a frame's real delta turns into game time, fixed steps and per-frame callbacks. The
 * fixture spawns one component that counts its callbacks and copies the world's clocks as it sees
 * them; the tests feed deltas through Frame and compare the counts and copies. The real delta is
 * clamped, then scaled into game time, which is paid out in fixed steps of 0.02 s with the unused
 * part carried to the next frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/core/CoreFixture.h"

namespace bistro::testing {
namespace {

/// Counts fixed steps and records the clocks as each step sees them.
class Stepper : public Component {
public:
    int fixedSteps = 0;
    int updates = 0;
    int lateUpdates = 0;
    // Holds copies because the world's clock moves on after the callback; references would show
    // the latest state for every step.
    std::vector<Time> seenInFixed;
    Time seenInUpdate;

    void FixedUpdate() override {
        ++fixedSteps;
        seenInFixed.push_back(world().time);
    }
    void Update() override {
        ++updates;
        seenInUpdate = world().time;
    }
    void LateUpdate() override { ++lateUpdates; }
};

class TimeTest : public CoreTest {
protected:
    TimeTest() : stepper(w.CreateObject("Stepper").AddComponent<Stepper>()) { w.Spawn(stepper.gameObject()); }
    /// The number of fixed steps the frame ran.
    int FrameSteps(double dt) {
        int before = stepper.fixedSteps;
        w.Frame(dt);
        return stepper.fixedSteps - before;
    }
    Stepper& stepper;
};

// One sequence of frames at one time scale. In RemainderCarries 0.03 s gives one step and leaves
// 0.01, then 0.04 gives two, then 0.03 gives one. In DeltaClampedToAThird 2.0 s becomes 0.3333 s,
// which is sixteen steps and 0.0133 s over; five run, eleven are dropped, and 0.0133 + 0.01 makes
// one step in the next frame.
struct FixedStepCase {
    const char* name;
    float timeScale;
    std::vector<double> deltas;
    std::vector<int> steps; ///< fixed steps in each frame
};

class FixedSteps : public TimeTest, public ::testing::WithParamInterface<FixedStepCase> {};

TEST_P(FixedSteps, RunOnGameTimeWithACarriedRemainderAndACap) {
    const FixedStepCase& p = GetParam();
    w.time.timeScale = p.timeScale;
    std::vector<int> steps;
    for (double dt : p.deltas) {
        steps.push_back(FrameSteps(dt));
    }
    EXPECT_EQ(steps, p.steps);
    EXPECT_EQ(stepper.updates, static_cast<int>(p.deltas.size())) << "per-frame steps run whatever the time scale";
}

// Beyond five steps the time is dropped; what is left below one step carries over, so the fixed clock keeps its
// phase.
INSTANTIATE_TEST_SUITE_P(Core, FixedSteps,
                         ::testing::Values(FixedStepCase{"SixtyHertz",
                                                         1,
                                                         {1 / 60.0, 1 / 60.0, 1 / 60.0, 1 / 60.0, 1 / 60.0, 1 / 60.0},
                                                         {0, 1, 1, 1, 1, 1}},
                                           FixedStepCase{"RemainderCarries", 1, {0.03, 0.03, 0.03}, {1, 2, 1}},
                                           FixedStepCase{"AtMostFive", 1, {0.2, 0.01}, {5, 0}},
                                           FixedStepCase{"DeltaClampedToAThird", 1, {2.0, 0.01}, {5, 1}},
                                           FixedStepCase{"HalfSpeed", 0.5f, {0.08, 0.08, 0.02}, {2, 2, 0}},
                                           FixedStepCase{"Stopped", 0, {0.1, 0.1, 0.1}, {0, 0, 0}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(TimeTest, TimeScaleZeroStopsGameTimeButNotTheRealClockOrPerFrameSteps) {
    w.Frame(0.05);
    const double gameTime = w.time.time;
    w.time.timeScale = 0.0f;
    for (int i = 0; i < 4; ++i) {
        w.Frame(0.05);
    }
    EXPECT_DOUBLE_EQ(w.time.time, gameTime);
    EXPECT_NEAR(w.time.unscaledTime, 0.25, 1e-9);
    EXPECT_FLOAT_EQ(w.time.deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(w.time.unscaledDeltaTime, 0.05f);
    EXPECT_EQ(stepper.updates, 5);
    EXPECT_EQ(stepper.lateUpdates, 5);
    // Both steps come from the first frame: 0.05 s holds two of 0.02 s, and the 0.01 s left over
    // cannot grow while game time stands still.
    EXPECT_EQ(stepper.fixedSteps, 2);
}

TEST_F(TimeTest, FrameDeltaIsClampedToAThirdOfASecond) {
    w.Frame(10.0);
    EXPECT_FLOAT_EQ(w.time.unscaledDeltaTime, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(w.time.deltaTime, 1.0f / 3.0f);
    EXPECT_NEAR(w.time.time, 1.0 / 3.0, 1e-6);
    // A negative delta counts as zero, so the real clock does not run backwards.
    w.Frame(-1.0);
    EXPECT_FLOAT_EQ(w.time.unscaledDeltaTime, 0.0f);
    EXPECT_NEAR(w.time.unscaledTime, 1.0 / 3.0, 1e-6);
}

TEST_F(TimeTest, FixedStepsSeeTheFixedClockAndPerFrameStepsTheFrameClock) {
    w.Frame(0.05);
    w.Frame(0.05);
    // The first frame runs two steps and keeps 0.01 s, which gives the second frame 0.06 s and
    // three steps.
    ASSERT_EQ(stepper.seenInFixed.size(), 5u);
    for (size_t i = 0; i < stepper.seenInFixed.size(); ++i) {
        const Time& t = stepper.seenInFixed[i];
        EXPECT_TRUE(t.inFixedStep);
        EXPECT_FLOAT_EQ(t.deltaTime, 0.02f);
        EXPECT_NEAR(t.fixedTime, 0.02 * static_cast<double>(i + 1), 1e-6);
        EXPECT_DOUBLE_EQ(t.time, t.fixedTime) << "step " << i;
    }
    const Time& u = stepper.seenInUpdate;
    EXPECT_FALSE(u.inFixedStep);
    EXPECT_FLOAT_EQ(u.deltaTime, 0.05f);
    EXPECT_NEAR(u.time, 0.1, 1e-9);
    // The count goes up after Update: the second frame's Update sees 1, and the world holds 2 once
    // that frame is over.
    EXPECT_EQ(u.frameCount, 1);
    EXPECT_EQ(w.time.frameCount, 2);
}

} // namespace
} // namespace bistro::testing
