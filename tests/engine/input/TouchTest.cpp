/*
 * Feeds scripted finger events between frames and checks which touches game code sees in its fixed
 * steps and in its per-frame step. The two kinds of step have separate views: the frame view moves
 * on with every frame, the fixed view only in frames that run a fixed step. The fixture's probe
 * records each view as text, so a whole sequence compares at once. A test that needs something
 * else replaces one of the probe's callbacks before its first frame.
 */
#include <string>
#include <vector>

#include "tests/engine/input/InputFixture.h"

namespace bistro::testing {
namespace {

using Views = std::vector<std::string>;

class TouchTest : public InputTest {
protected:
    TouchTest() {
        // One entry is added per fixed step here and one per frame below, so the length of each
        // list also tells how many steps ran.
        probe->onFixed = [this] { fixedViews.push_back(DescribeTouches()); };
        probe->onUpdate = [this] { frameViews.push_back(DescribeTouches()); };
    }
    Views fixedViews, frameViews;
};

TEST_F(TouchTest, TapBetweenFixedStepsIsShownOnceToTheNextFramesThatRunOne) {
    struct Case {
        const char* name;
        bool splitAcrossFrames; ///< down before one frame, up before the next; else both before the same frame
    };
    for (Case c : {Case{"tap within one frame", false}, Case{"press spanning two frames", true}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one world, so the second relies on the first having ended with no touch
        // left in either view.
        fixedViews.clear();
        frameViews.clear();
        input.Down(0, {100, 200});
        if (!c.splitAcrossFrames) {
            input.Up(0);
        }
        // Neither of these two frames runs a fixed step, so by the time one does, the finger is
        // already up. The fixed view still has to show Began and then Ended, one per frame, while
        // the frame view showed them in the first two frames.
        FrameWithoutFixedStep();
        if (c.splitAcrossFrames) {
            input.Up(0);
        }
        FrameWithoutFixedStep();
        FrameWithFixedSteps(1);
        FrameWithFixedSteps(1);
        FrameWithFixedSteps(1);
        EXPECT_EQ(fixedViews, (Views{"0 Began 100,200", "0 Ended 100,200", "-"}));
        EXPECT_EQ(frameViews, (Views{"0 Began 100,200", "0 Ended 100,200", "-", "-", "-"}));
    }
}

TEST_F(TouchTest, AllFixedStepsOfOneFrameSeeTheSameLatchedView) {
    input.Down(0, {10, 10});
    bool fedMidStep = false;
    probe->onFixed = [&] {
        fixedViews.push_back(DescribeTouches());
        // A source feeding between two fixed steps of a frame waits for the next frame's fixed steps.
        if (!fedMidStep) {
            // The flag limits the feeding to the first fixed step; without it the later steps
            // would send the same move and press again.
            fedMidStep = true;
            input.Move(0, {30, 30});
            input.Down(1, {50, 50});
        }
    };
    FrameWithFixedSteps(3);
    EXPECT_EQ(fixedViews, (Views{"0 Began 10,10", "0 Began 10,10", "0 Began 10,10"}));
    // The per-frame step of this frame does not see the new events either: it still shows only the
    // press at 10,10.
    EXPECT_EQ(frameViews, (Views{"0 Began 10,10"}));

    fixedViews.clear();
    FrameWithFixedSteps(2);
    EXPECT_EQ(fixedViews, (Views{"0 Moved 30,30 | 1 Began 50,50", "0 Moved 30,30 | 1 Began 50,50"}));
}

// Five frames run, but only the last two have a fixed step, hence five frame views and two fixed
// ones.
TEST_F(TouchTest, FixedViewAdvancesOnlyInFramesWithFixedStepsWhileTheFrameViewAdvancesEveryFrame) {
    input.Down(0, {10, 10});
    FrameWithoutFixedStep();
    FrameWithoutFixedStep();
    input.Move(0, {30, 30});
    FrameWithoutFixedStep();
    FrameWithFixedSteps(1);
    FrameWithFixedSteps(1);
    EXPECT_EQ(frameViews, (Views{"0 Began 10,10", "0 Stationary 10,10", "0 Moved 30,30", "0 Stationary 30,30",
                                 "0 Stationary 30,30"}));
    // The fixed view shows the press where it began, then catches up with the finger.
    EXPECT_EQ(fixedViews, (Views{"0 Began 10,10", "0 Moved 30,30"}));
}

TEST_F(TouchTest, TouchZeroStaysTheEarliestFingerStillDown) {
    input.Down(5, {1, 1});
    world.Frame(1.0 / 60);
    input.Down(2, {2, 2}); // a lower id pressed later stays behind
    world.Frame(1.0 / 60);
    // Finger 5 loses its place by lifting: pressed again later, it is listed behind finger 2,
    // which stayed down.
    input.Up(5);
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    input.Down(5, {3, 3});
    world.Frame(1.0 / 60);
    input.Down(9, {4, 4});
    input.Down(7, {5, 5}); // pressed in the same gap: in the order they came
    world.Frame(1.0 / 60);
    EXPECT_EQ(frameViews, (Views{
                              "5 Began 1,1",
                              "5 Stationary 1,1 | 2 Began 2,2",
                              "5 Ended 1,1 | 2 Stationary 2,2",
                              "2 Stationary 2,2",
                              "2 Stationary 2,2 | 5 Began 3,3",
                              "2 Stationary 2,2 | 5 Stationary 3,3 | 9 Began 4,4 | 7 Began 5,5",
                          }));
}

TEST_F(TouchTest, PhasesCarryDeltasAndStrayEventsAreIgnored) {
    std::vector<Touch> seen;
    probe->onUpdate = [&] {
        if (Input::touchCount() > 0) {
            seen.push_back(Input::GetTouch(0));
        }
    };
    input.Move(3, {9, 9}); // not down: ignored
    input.Up(3);
    input.Down(0, {10, 10});
    world.Frame(1.0 / 60);
    input.Move(0, {12, 11});
    // Two moves in one gap merge into a single Moved touch. From 10,10 to 15,12 the delta is 5,2,
    // measured from the last frame's position and not from 12,11.
    input.Move(0, {15, 12});
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    input.Cancel(0);
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);

    // Five frames ran, but the last had no touch and recorded nothing. The stray move and release
    // of finger 3 added none either.
    ASSERT_EQ(seen.size(), 4u);
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Canceled};
    const Vec2 deltas[] = {{0, 0}, {5, 2}, {0, 0}, {0, 0}};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].fingerId, 0);
        EXPECT_EQ(seen[i].phase, phases[i]);
        EXPECT_EQ(seen[i].deltaPosition, deltas[i]);
    }
    EXPECT_EQ(seen[1].position, (Vec2{15, 12}));
    EXPECT_EQ(Input::touchCount(), 0);
    // An index past the count gives a placeholder touch with finger id -1.
    const Touch none = Input::GetTouch(0);
    EXPECT_EQ(none.fingerId, -1);
    EXPECT_EQ(none.phase, TouchPhase::Canceled);
}

TEST_F(TouchTest, TapsPiledUpDuringALongPauseAreNotReplayedOneByOne) {
    // At time scale 0 no fixed step runs, so the fixed view stands still while taps arrive. Each
    // tap takes two frames, Began and Ended, which makes ten frame views for five taps.
    world.time.timeScale = 0.0f;
    for (int i = 0; i < 5; ++i) {
        input.Tap({10.0f * static_cast<float>(i + 1), 5});
        world.Frame(1.0 / 60);
        world.Frame(1.0 / 60);
    }
    // The frame view (and the interface) saw every tap.
    ASSERT_EQ(frameViews.size(), 10u);
    EXPECT_EQ(frameViews[0], "0 Began 10,5");
    EXPECT_EQ(frameViews[9], "0 Ended 50,5");
    EXPECT_TRUE(fixedViews.empty());

    world.time.timeScale = 1.0f;
    for (int i = 0; i < 4; ++i) {
        FrameWithFixedSteps(1);
    }
    // Only the last tap, at 50,5, is left for the fixed steps; the four before it are dropped.
    EXPECT_EQ(fixedViews, (Views{"0 Began 50,5", "0 Ended 50,5", "-", "-"}));
}

TEST_F(TouchTest, FingerEventsAreHandedToTheFrameThatFollowsThemInOrder) {
    auto describe = [&] {
        std::string out;
        for (const TouchEvent& e : world.System<InputSystem>().TouchEvents()) {
            // Indexed by the numeric value of the event kind, so the order here has to match the
            // enum's.
            const char* kinds[] = {"down", "move", "up", "cancel"};
            out += std::string(out.empty() ? "" : " ") + kinds[static_cast<int>(e.kind)] + std::to_string(e.fingerId);
        }
        return out;
    };
    std::vector<std::string> events;
    probe->onUpdate = [&] {
        events.push_back(describe());
        if (events.size() == 1) {
            input.Down(4, {1, 1}); // arrives during frame 1: handed to frame 2
        }
    };
    input.Tap({7, 7});
    input.Down(1, {2, 2});
    input.Move(1, {3, 3});
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    // Each event is handed over once: the third frame gets an empty list, and a tap arrives as a
    // down and an up of finger 0.
    EXPECT_EQ(events, (std::vector<std::string>{"down0 up0 down1 move1", "down4", ""}));
}

} // namespace
} // namespace bistro::testing
