/*
 * These tests step a real world frame by frame and check how a sequence places its nested tweens
 * on one timeline, forwards, backwards and looped. StoveSequence builds a 1.5 s sequence of a 0.5
 * s knob turn and a 1 s colour blend; its tests steer it through the returned handle and read the
 * knob and burner back. The later tests build small sequences of their own on the plain fixture.
 * Timing is measured in whole frames of 1/60 s, so the expectations on seconds carry a tolerance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/tween/TweenFixture.h"

namespace bistro::testing {
namespace {

/// A stove: a knob turned by a local rotate, then a burner colour tweened through a getter and a setter.
class StoveSequence : public TweenTest {
protected:
    GameObject& stove = Spawned("Stove");
    GameObject& knob = Child(stove, "Knob");
    Color burner = Color::White();
    // Completions are counted, not flagged, so a second firing on the way back would show up as 2.
    int completions = 0;

    static constexpr Color Grey{0.5f, 0.5f, 0.5f, 1.0f};
    static constexpr Color Red{1.0f, 0.0f, 0.0f, 1.0f};

    GameObject& Child(GameObject& parent, std::string name) {
        GameObject& g = world.CreateObject(std::move(name), &parent.transform());
        world.Spawn(g);
        return g;
    }

    // The colour tween works through lambdas holding this, so it reads burner when the getter
    // runs, not when Start is called. Auto-kill is off because the tests play the handle backwards
    // after it has completed.
    Tweener Start() {
        TweenSequence s = Tween::Sequence(&creator);
        s.Append(Tween::LocalRotate(&creator, knob.transform(), {0, 0, 90}, 0.5f));
        s.Append(Tween::To<Color>(
            &creator, &stove, [this] { return burner; }, [this](Color c) { burner = c; }, Red, 1.0f));
        return s.SetAutoKill(false).OnComplete([this] { ++completions; });
    }

    // Comparing by angle avoids depending on which of several Euler triples or quaternion signs
    // describes the same rotation.
    float KnobOffFrom(Vec3 euler) const { return AngleBetween(knob.transform().localRotation(), Quat::Euler(euler)); }
};

TEST_F(StoveSequence, ColourUpdatesReplaceAValueSetJustAfterTheCallAndBackwardsRestoresColourThenKnob) {
    Tweener stoveTween = Start();
    // No frame has run yet, and the colour tween reads its start when the playhead reaches it at
    // 0.5 s, so grey becomes the start and not the white that burner held during Start.
    burner = Grey; // what the caller writes right after starting the sequence

    Run(0.25);
    EXPECT_TRUE(Near(burner, Grey)) << "the colour tween has not started yet";
    EXPECT_GT(KnobOffFrom({0, 0, 0}), 10.0f);
    // The playhead is now at 0.75 s, a quarter into the colour. With the default OutQuad ease that
    // is 1 - 0.75 * 0.75 = 0.4375 of the way, so red is near 0.72 and green near 0.28.
    Run(0.5);
    EXPECT_GT(burner.r, 0.5f);
    EXPECT_LT(burner.g, 0.5f) << "the tween's updates replace the grey";

    // RunUntil reports only the time it ran itself, so the 0.75 s already played is added.
    const double done = 0.75 + RunUntil([&] { return completions == 1; });
    EXPECT_NEAR(done, 1.5, TimelineTolerance);
    EXPECT_TRUE(Near(burner, Red));
    EXPECT_LT(KnobOffFrom({0, 0, 90}), 0.01f);
    EXPECT_TRUE(stoveTween.IsActive());

    stoveTween.PlayBackwards();
    // Exact equality works here because rewinding has to land on the captured start itself, not
    // merely close to it.
    const double colourBack = RunUntil([&] { return burner == Grey; });
    EXPECT_NEAR(colourBack, 1.0, TimelineTolerance) << "the colour comes back first, over its whole second";
    EXPECT_LT(KnobOffFrom({0, 0, 90}), 1.0f) << "the knob waits for the colour";
    const double knobBack = RunUntil([&] { return KnobOffFrom({0, 0, 0}) < 0.01f; });
    EXPECT_NEAR(knobBack, 0.5, TimelineTolerance);
    // These extra frames give a wrong completion at the start time to show itself.
    Run(0.5);
    EXPECT_EQ(completions, 1) << "reaching the start is no completion";
    EXPECT_TRUE(stoveTween.IsActive());
    EXPECT_TRUE(Near(burner, Grey));
}

TEST_F(StoveSequence, PlayedBackMidwayReturnsFromWhereItIs) {
    Tweener stoveTween = Start();
    burner = Grey;
    // At 0.3 s the playhead is still inside the knob's 0.5 s, so the way back takes 0.3 s and not
    // the full length.
    Run(0.3);
    stoveTween.PlayBackwards();
    const double back = RunUntil([&] { return KnobOffFrom({0, 0, 0}) < 0.01f; });
    EXPECT_NEAR(back, 0.3, 2 * Frame);
    EXPECT_TRUE(Near(burner, Grey)) << "the colour never started, so nothing restores it";
    EXPECT_EQ(completions, 0);
}

TEST_F(StoveSequence, DiesSilentlyWhenANestedTweensTargetIsDestroyed) {
    Tweener stoveTween = Start();
    Run(0.75);
    const Color reached = burner;
    // The knob's turn ended at 0.5 s, yet losing its target still ends the whole sequence,
    // including the colour tween that is running on another target.
    world.Destroy(knob);
    EXPECT_FALSE(stoveTween.IsActive());
    // Only 0.75 s of the timeline was left, so 1.5 s would expose a sequence that kept going.
    Run(1.5);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(Near(burner, reached));
}

TEST_F(TweenTest, NestedTweensCaptureTheirStartWhenThePlayheadReachesThem) {
    GameObject& pan = Spawned("Pan");
    Transform& t = pan.transform();
    Tweener seq = Tween::Sequence(&creator)
                      .Append(Tween::LocalMove(&creator, t, {1, 0, 0}, 0.2f).SetEase(Ease::Linear))
                      .Append(Tween::LocalMove(&creator, t, {1, 1, 0}, 0.2f).SetEase(Ease::Linear))
                      .SetAutoKill(false);
    EXPECT_NEAR(seq.Duration(), 0.4f, 1e-6f);
    // At 0.3 s the second move is halfway. Had it captured its start at creation, it would have
    // begun from x = 0 and x would not be exactly 1 here.
    Run(0.3);
    EXPECT_FLOAT_EQ(t.localPosition().x, 1.0f) << "the second move starts where the first ended";
    EXPECT_NEAR(t.localPosition().y, 0.5f, 0.05f);
    Run(0.2);
    EXPECT_TRUE(Near(t.localPosition(), {1, 1, 0}));

    seq.PlayBackwards();
    // The value 2 marks "nothing recorded": x stays within 0 to 1, so the 1.5 test lets just the
    // first matching frame through.
    float xWhenBackOnTheLine = 2.0f;
    seq.OnUpdate([&] {
        if (t.localPosition().y == 0.0f && xWhenBackOnTheLine > 1.5f) {
            xWhenBackOnTheLine = t.localPosition().x;
        }
    });
    // The way back starts at the 0.4 s end, not at the 0.5 s that were run, so this reaches 0.3 s
    // and the next 0.2 s reach 0.1 s, halfway through the first move.
    Run(0.1);
    EXPECT_FLOAT_EQ(t.localPosition().x, 1.0f);
    EXPECT_NEAR(t.localPosition().y, 0.5f, 0.05f);
    Run(0.2);
    EXPECT_NEAR(t.localPosition().x, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(t.localPosition().y, 0.0f) << "the later tween restored its start before the earlier moved";
    // Both tweens write the same position in the crossing frame. If the later one wrote last, its
    // start (1, 0, 0) would put x back to 1.
    EXPECT_LT(xWhenBackOnTheLine, 1.0f) << "in the frame the playhead crossed, the earlier tween wrote last";
    Run(0.2);
    EXPECT_TRUE(Near(t.localPosition(), {0, 0, 0}));
}

TEST_F(TweenTest, JoinRunsInParallelAndNestedCompletionsFireInTimelineOrder) {
    GameObject& left = Spawned("Left");
    GameObject& right = Spawned("Right");
    std::vector<std::string> order;
    std::vector<double> at;
    const double start = world.time.unscaledTime;
    auto note = [&](std::string what) {
        // The label is captured by copy because the parameter is gone once note returns; the
        // vectors and start are references to the test's locals.
        return [&, what] {
            order.push_back(what);
            at.push_back(world.time.unscaledTime - start);
        };
    };
    // Join starts the move together with the rotate, and the next Append waits for the longer of
    // the two: move 0 to 0.1 s, rotate 0 to 0.3 s, after 0.3 to 0.5 s.
    Tween::Sequence(&creator)
        .Append(Tween::LocalRotate(&creator, left.transform(), {0, 0, 45}, 0.3f).OnComplete(note("rotate")))
        .Join(Tween::LocalMove(&creator, left.transform(), {0.1f, 0, 0}, 0.1f).OnComplete(note("move")))
        .Append(Tween::LocalMove(&creator, right.transform(), {0, 0.1f, 0}, 0.2f).OnComplete(note("after")))
        .OnComplete(note("sequence"));
    Run(0.7);
    ASSERT_EQ(order, (std::vector<std::string>{"move", "rotate", "after", "sequence"}));
    EXPECT_NEAR(at[0], 0.1, 2 * Frame);
    EXPECT_NEAR(at[1], 0.3, 2 * Frame);
    EXPECT_NEAR(at[2], 0.5, 2 * Frame);
    // The sequence ends in the same frame as its last tween, so the order vector is what proves
    // the nested callback comes first.
    EXPECT_NEAR(at[3], 0.5, 2 * Frame);
    EXPECT_EQ(Running(), 0u);
}

TEST_F(TweenTest, ASequenceOfOneJumpPlaysBackToItsStart) {
    GameObject& egg = Spawned("Egg", {0, 1, 0});
    int done = 0;
    Tweener eggTween = Tween::Sequence(&creator)
                           .Append(Tween::Jump(&creator, egg.transform(), {1, 1, 1}, 0.3f, 1, 0.3f))
                           .SetAutoKill(false)
                           .OnComplete([&] { ++done; });
    Run(0.5);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Near(egg.transform().position(), {1, 1, 1}));
    // The start (0, 1, 0) was never passed to Jump, so the tween must have captured it for the way
    // back.
    eggTween.PlayBackwards();
    Run(0.5);
    EXPECT_TRUE(Near(egg.transform().position(), {0, 1, 0}));
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, SequencesTakeTweensOnlyBeforeAnythingPlays) {
    GameObject& a = Spawned("A");
    GameObject& b = Spawned("B");
    Tweener early = Tween::LocalMove(&creator, a.transform(), {1, 0, 0}, 0.2f);
    Run(Frame);
    TweenSequence seq = Tween::Sequence(&creator);
    seq.Append(early); // already running on its own: stays so
    seq.AppendInterval(0.3f);
    // The refused tween adds nothing: the length is the 0.3 s interval alone, not 0.5 s.
    EXPECT_NEAR(seq.Duration(), 0.3f, 1e-6f);
    Run(Frame);
    seq.Append(Tween::LocalMove(&creator, b.transform(), {1, 0, 0}, 0.2f)); // the sequence has begun: runs alone
    EXPECT_NEAR(seq.Duration(), 0.3f, 1e-6f);
    // The sequence has now seen 1 + 15 = 16 frames, about 0.267 s, so it is still active, while
    // both 0.2 s moves have finished on their own. Six more frames take it past 0.3 s.
    Run(0.25);
    EXPECT_TRUE(Near(a.transform().localPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(b.transform().localPosition(), {1, 0, 0}));
    EXPECT_TRUE(seq.IsActive());
    Run(0.1);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, ARestartingSequenceReplaysItsTweensFromTheirStarts) {
    GameObject& a = Spawned("A");
    int nestedDone = 0;
    Tweener seq =
        Tween::Sequence(&creator)
            .Append(Tween::LocalMove(&creator, a.transform(), {1, 0, 0}, 0.2f).SetEase(Ease::Linear).OnComplete([&] {
                ++nestedDone;
            }))
            .SetLoops(2, LoopType::Restart);
    // Two passes of 0.2 s make 0.4 s. At 0.3 s the second pass is halfway, so x is 0.5 again after
    // a jump back to 0, and the nested completion has fired once for the first pass.
    Run(0.3);
    EXPECT_NEAR(a.transform().localPosition().x, 0.5f, 0.05f);
    EXPECT_EQ(nestedDone, 1);
    Run(0.15);
    EXPECT_FLOAT_EQ(a.transform().localPosition().x, 1.0f);
    EXPECT_EQ(nestedDone, 2);
    EXPECT_FALSE(seq.IsActive());
}

} // namespace
} // namespace bistro::testing
