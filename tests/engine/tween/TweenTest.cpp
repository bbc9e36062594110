/*
 * These tests pin the life of a single tween: when it reads its start, how it eases, loops,
 * completes, plays back, is killed, and when it dies with the objects it is linked to. Most drive
 * a Gauge, a bare float behind a getter and a setter, or a transform, then run whole frames and
 * compare values, callback counts and handle state. Updates go in creation order within a pass,
 * and several tests rest on that. The last ones replay longer chains, where each completion starts
 * the next step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/tween/TweenFixture.h"

namespace bistro::testing {
namespace {

/// A float property with a tween on it, 0 to 1 over 1 s unless a test says otherwise.
struct Gauge {
    float value = 0.0f;
    // Both lambdas hold this, so the gauge must stay alive and in place for as long as the tween
    // updates. With a null target the tween is linked to its creator only.
    Tweener Start(Component& creator, Object* target, float end = 1.0f, float duration = 1.0f) {
        return Tween::To(
            &creator, target, [this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
};

TEST_F(TweenTest, DefaultEaseIsOutQuadFromTheValueAtTheFirstUpdate) {
    Gauge g;
    g.value = 0.0f;
    Tweener t = g.Start(creator, nullptr, 1.0f, 1.0f);
    g.value = 0.5f; // written right after the call: this is where the tween starts from
    Run(0.5);
    // OutQuad at half time gives 1 - 0.5 * 0.5 = 0.75 of the way. From 0.5 to 1 that is 0.5 +
    // 0.375 = 0.875; starting from the 0 held at the call would give 0.75.
    EXPECT_NEAR(g.value, 0.5f + 0.5f * 0.75f, 1e-3f);
    Run(0.5);
    // The end is compared exactly: the last update has to land on the target without rounding
    // error.
    EXPECT_EQ(g.value, 1.0f);
    EXPECT_FALSE(t.IsActive()) << "auto-kill is on by default";
}

TEST_F(TweenTest, AutoKillOffKeepsTheCompletedTweenActive) {
    Gauge g;
    int completions = 0;
    Tweener t = g.Start(creator, nullptr).SetAutoKill(false).OnComplete([&] { ++completions; });
    Run(1.5);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(t.IsActive());
    // Complete, active and not playing hold together here: the tween rests at its end and can
    // still be played backwards.
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(g.value, 1.0f);
}

TEST_F(TweenTest, PlayingACompletedTweenBackwardsRestoresTheStartWithoutCompletingAgain) {
    Gauge g;
    g.value = 0.2f;
    int completions = 0;
    Tweener t = g.Start(creator, nullptr).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completions; });
    Run(1.5);
    ASSERT_EQ(completions, 1);

    t.PlayBackwards();
    EXPECT_TRUE(t.IsBackwards());
    Run(0.5);
    // The way back is linear from 1 to 0.2, so half of it gives 0.6.
    EXPECT_NEAR(g.value, 0.6f, 0.02f) << "back over the whole duration, from the end";
    const double rest = 0.5 + RunUntil([&] { return g.value == 0.2f; });
    EXPECT_NEAR(rest, 1.0, TimelineTolerance);
    // Further frames show that the tween rests at the start and does not complete a second time.
    Run(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(g.value, 0.2f);
    EXPECT_TRUE(t.IsActive()) << "auto-kill off: it rests at its start";
    EXPECT_FALSE(t.IsPlaying());
}

TEST_F(TweenTest, PlayBackwardsMidwayReturnsFromWhereItIs) {
    Gauge g;
    Tweener t = g.Start(creator, nullptr, 1.0f, 1.0f).SetEase(Ease::Linear);
    Run(0.6);
    t.PlayBackwards();
    // The start was 0 and must be hit exactly; otherwise RunUntil would go on to its 30 s limit
    // and fail the time check.
    const double back = RunUntil([&] { return g.value == 0.0f; });
    EXPECT_NEAR(back, 0.6, 2 * Frame);
    Run(0.1);
    EXPECT_FALSE(t.IsActive()) << "auto-kill on: reaching the start ends it";
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCallbacksAndIsSafeOnAnyHandle) {
    Gauge g;
    int calls = 0;
    Tweener t = g.Start(creator, nullptr).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
    Run(0.5);
    const float stopped = g.value;
    // Update and completion share one counter, so a single comparison shows that Kill fired
    // neither of them.
    const int before = calls;
    t.Kill();
    Run(1.0);
    EXPECT_EQ(g.value, stopped);
    EXPECT_EQ(calls, before);
    EXPECT_FALSE(t.IsActive());

    t.Kill(); // dead
    t.PlayBackwards();
    // Setters on a dead handle still return something to chain on, so callers need not test the
    // handle first.
    t.SetEase(Ease::Linear).SetLoops(3).OnComplete([] {});
    Tweener empty;
    empty.Kill();
    empty.PlayBackwards();
    EXPECT_FALSE(empty.IsActive());
    // An empty handle has no tween to ask and answers 0.
    EXPECT_EQ(empty.Duration(), 0.0f);
    EXPECT_TRUE(empty == t) << "an empty and a dead handle name no tween alike";
}

TEST_F(TweenTest, CallbacksMayKillReplaceOrPlayBackTheirOwnTween) {
    Gauge a, b, c;
    Tweener ta, tb, tc;
    int aDone = 0, bDone = 0, cDone = 0;
    // Kills itself inside its completion (the order bar's handler does this).
    ta = a.Start(creator, nullptr, 1.0f, 0.2f).SetAutoKill(false).OnComplete([&] {
        ++aDone;
        ta.Kill();
        ta.Kill();
    });
    // Replaces its own completion while it runs.
    tb = b.Start(creator, nullptr, 1.0f, 0.2f).SetAutoKill(false).OnComplete([&] {
        ++bDone;
        // The function being replaced is the one now running, so it has to survive until it
        // returns. The new one must not fire for this same completion, or bDone would be 101.
        tb.OnComplete([&] { bDone += 100; });
    });
    // Plays itself back from its completion despite auto-kill.
    tc = c.Start(creator, nullptr, 1.0f, 0.2f).SetEase(Ease::Linear).OnComplete([&] {
        ++cDone;
        // Auto-kill has to be decided after the callback, or the tween would be gone before it
        // could turn round.
        tc.PlayBackwards();
    });
    // 0.2 s out and 0.2 s back make 0.4 s, so 0.45 s sees the tween reach its start and end there.
    Run(0.45);
    EXPECT_EQ(aDone, 1);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_EQ(bDone, 1);
    EXPECT_TRUE(tb.IsActive());
    EXPECT_EQ(cDone, 1);
    EXPECT_EQ(c.value, 0.0f) << "played back to its start";
    EXPECT_FALSE(tc.IsActive()) << "and, auto-kill on, ended there";
}

TEST_F(TweenTest, TweensStartedByCallbacksBeginAtTheNextUpdate) {
    Gauge first, second;
    std::vector<std::string> order;
    Tweener followUp;
    first.Start(creator, nullptr, 1.0f, 0.1f).OnComplete([&] {
        order.push_back("first done");
        // This runs in the middle of an update pass, so the new tween joins the list while the
        // list is being worked through.
        followUp = second.Start(creator, nullptr, 1.0f, 0.1f).OnComplete([&] { order.push_back("second done"); });
        EXPECT_EQ(second.value, 0.0f) << "not updated inside the pass that made it";
    });
    const double took = RunUntil([&] { return order.size() == 2; });
    EXPECT_EQ(order, (std::vector<std::string>{"first done", "second done"}));
    // Six frames each make 12 frames, or 0.2 s. The tolerance of half a frame is tight enough to
    // fail if the second tween began one frame early or late.
    EXPECT_NEAR(took, 0.2, Frame / 2) << "the second waits for the next frame's update";
}

TEST_F(TweenTest, OverlappingTweensUpdateInCreationOrderSoTheNewestWritesLast) {
    GameObject& door = Spawned("Door");
    Tween::LocalMove(&creator, door.transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Run(0.5);
    Tweener back = Tween::LocalMove(&creator, door.transform(), {0, 0, 0}, 0.2f).SetEase(Ease::Linear);
    // After one frame the older tween writes slightly more than 5 and the newer slightly less, so
    // a value below 5 tells which wrote last.
    Run(Frame);
    EXPECT_LT(door.transform().localPosition().x, 5.0f) << "the newer tween's value is the one left on the object";
    RunUntil([&] { return !back.IsActive(); });
    EXPECT_NEAR(door.transform().localPosition().x, 0.0f, 1e-4f);
    // The older tween has now passed its 1 s, and with the newer one gone nothing overwrites its
    // 10.
    Run(0.5);
    EXPECT_NEAR(door.transform().localPosition().x, 10.0f, 1e-4f) << "the older one runs on to its own end";
}

TEST_F(TweenTest, TweensRunWhateverTheActivityOfTargetAndCreator) {
    GameObject& bar = Spawned("Bar");
    // Both objects are switched off before the tween is made, so neither starting nor updating may
    // depend on activity.
    bar.SetActive(false);
    creatorObject.SetActive(false);
    int completions = 0;
    Tween::LocalScale(&creator, bar.transform(), {2, 2, 2}, 0.3f).OnComplete([&] { ++completions; });
    Run(0.5);
    EXPECT_TRUE(Near(bar.transform().localScale(), {2, 2, 2}));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ATweenDiesSilentlyWithItsTargetOrItsCreator) {
    enum class Loss { Target, Creator, SceneUnload, TargetChildOfDestroyed };
    for (Loss loss : {Loss::Target, Loss::Creator, Loss::SceneUnload, Loss::TargetChildOfDestroyed}) {
        SCOPED_TRACE(static_cast<int>(loss));
        // Each kind of loss gets its own world, so an unloaded scene or leftover tween cannot
        // affect the next case.
        World w;
        GameObject& ownerObject = w.CreateObject("Owner");
        Starter& owner = ownerObject.AddComponent<Starter>();
        GameObject& parent = w.CreateObject("Parent");
        GameObject& item = w.CreateObject("Item", &parent.transform());
        w.Spawn(ownerObject);
        w.Spawn(parent);

        int calls = 0, callFired = 0;
        Tweener move =
            Tween::LocalMove(&owner, item.transform(), {1, 0, 0}, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] {
                ++calls;
            });
        // Linked to its creator only: losing the moved item does not touch it.
        Tweener call = Tween::DelayedCall(
            &owner, 0.5f, [&] { ++callFired; }, true);
        // Twelve frames are 0.2 s: the move is under way and the 0.5 s call is still pending when
        // the loss happens.
        for (int i = 0; i < 12; ++i) {
            w.Frame(Frame);
        }
        const int before = calls;
        switch (loss) {
        case Loss::Target:
            w.Destroy(item);
            break;
        case Loss::Creator:
            w.Destroy(ownerObject);
            break;
        case Loss::SceneUnload:
            w.UnloadScene();
            break;
        case Loss::TargetChildOfDestroyed:
            w.Destroy(parent);
            break;
        }
        // No frame has run since the loss, so the handle must find out by itself and not wait for
        // the next update pass.
        EXPECT_FALSE(move.IsActive()) << "reads dead at once";
        // 90 frames are 1.5 s, past both the call's 0.5 s and the move's 1 s, so anything still
        // alive would have fired by now.
        for (int i = 0; i < 90; ++i) {
            w.Frame(Frame);
        }
        EXPECT_EQ(calls, before);
        EXPECT_FALSE(move.IsActive());
        const bool creatorLost = loss == Loss::Creator || loss == Loss::SceneUnload;
        // Losing the moved item or its parent leaves the owner alive, so the call fires once;
        // losing the owner cancels it.
        EXPECT_EQ(callFired, creatorLost ? 0 : 1);
        // The count includes tweens no handle asks about, so a dead one left in the system would
        // show here.
        EXPECT_EQ(w.System<TweenSystem>().ActiveCount(), 0u);
    }
}

TEST_F(TweenTest, ATweenWhoseTargetOrCreatorAnEarlierCallbackDestroysStopsInThatSamePass) {
    // Tweens keep what their handles resolved from frame to frame; a destruction inside the pass must still reach a
    // tween that updates later in it.
    enum class Loss { Target, Creator };
    for (Loss loss : {Loss::Target, Loss::Creator}) {
        SCOPED_TRACE(static_cast<int>(loss));
        GameObject& door = Spawned("Door");
        GameObject& mover = Spawned("Mover");
        Starter& moverCreator = mover.AddComponent<Starter>();
        Gauge trigger;
        int frame = 0, movedAfter = 0;
        bool destroyed = false;
        trigger.Start(creator, nullptr).OnUpdate([&] {
            if (++frame == 10) {
                // Destroying the door takes the target; destroying the mover takes the component
                // that created the tween.
                world.Destroy(loss == Loss::Target ? door : mover);
                destroyed = true;
            }
        });
        // This tween is created after the trigger's, so it comes later in the pass. If the order
        // were swapped, the test would no longer cover a destruction earlier in the same pass.
        Tweener move = Tween::LocalMove(&moverCreator, door.transform(), {1, 0, 0}, 1.0f).OnUpdate([&] {
            movedAfter += destroyed ? 1 : 0;
        });
        Run(0.5);
        ASSERT_TRUE(destroyed);
        EXPECT_EQ(movedAfter, 0);
        EXPECT_FALSE(move.IsActive());
    }
}

TEST_F(TweenTest, TweensOnPersistentObjectsSurviveASceneUnload) {
    GameObject& manager = Spawned("Manager");
    // The keeper sits on the persistent object, so both links, target and creator, survive. The
    // fixture's creator belongs to the scene and would take the tweens with it.
    Starter& keeper = manager.AddComponent<Starter>();
    world.DontDestroyOnLoad(manager);
    Spawned("SceneThing");
    int fired = 0;
    Tweener move = Tween::Move(&keeper, manager.transform(), {0, 3, 0}, 1.0f);
    Tween::DelayedCall(&keeper, 1.0f, [&] { ++fired; });
    Run(0.5);
    world.UnloadScene();
    // 0.5 + 0.7 = 1.2 s passes the end of both 1 s tweens, with the unload in the middle.
    Run(0.7);
    EXPECT_TRUE(Near(manager.transform().position(), {0, 3, 0}));
    EXPECT_EQ(fired, 1);
}

TEST_F(TweenTest, TimeScaleZeroStandsGameTweensStillWhileRealTimeOnesRun) {
    Gauge game, real;
    int zeroRealCalls = 0, zeroGameCalls = 0, laterGameCalls = 0;
    world.time.timeScale = 0.0f;
    game.Start(creator, nullptr, 1.0f, 1.0f);
    real.Start(creator, nullptr, 1.0f, 1.0f).SetIgnoreTimeScale(true);
    Tween::DelayedCall(
        &creator, 0.0f, [&] { ++zeroRealCalls; }, true);
    Tween::DelayedCall(&creator, 0.0f, [&] { ++zeroGameCalls; });
    Tween::DelayedCall(&creator, 0.5f, [&] { ++laterGameCalls; });

    world.Frame(Frame);
    EXPECT_EQ(zeroRealCalls, 1) << "a 0-s real-time call fires at the next update, paused or not";
    // Even a call of 0 s needs game time to move, so it waits as long as the scale is 0.
    EXPECT_EQ(zeroGameCalls, 0);
    Run(1.5);
    EXPECT_EQ(game.value, 0.0f);
    EXPECT_EQ(real.value, 1.0f);
    EXPECT_EQ(zeroGameCalls, 0);
    EXPECT_EQ(laterGameCalls, 0);

    world.time.timeScale = 1.0f;
    world.Frame(Frame);
    EXPECT_EQ(zeroGameCalls, 1);
    EXPECT_GT(game.value, 0.0f);
    const double wait = RunUntil([&] { return laterGameCalls == 1; });
    // One frame has already run at scale 1, so one frame less than 0.5 s remains. The 1.5 s spent
    // paused must not count.
    EXPECT_NEAR(wait, 0.5 - Frame, 2 * Frame);
    EXPECT_EQ(zeroRealCalls, 1);
}

TEST_F(TweenTest, RealTimeDelayedCallsIgnoreTheTimeScaleAndKillCancelsThem) {
    world.time.timeScale = 0.0f;
    int ready = 0, cancelled = 0;
    Tween::DelayedCall(
        &creator, 2.0f, [&] { ++ready; }, true);
    Tweener cancel = Tween::DelayedCall(
        &creator, 1.0f, [&] { ++cancelled; }, true);
    Run(0.5);
    // The kill comes at 0.5 s, before the call's 1 s, and the run goes on to about 3 s, so a call
    // that escaped it would be counted.
    cancel.Kill();
    const double took = 0.5 + RunUntil([&] { return ready == 1; });
    EXPECT_NEAR(took, 2.0, 2 * Frame);
    Run(1.0);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(TweenTest, YoyoLoopsEaseEveryLegAndEndOnTheRightSide) {
    struct Case {
        const char* name;
        int loops;
        float legSeconds;
        float endOffset; ///< where it ends, from its start, as a share of the leg
    };
    // The rolling pin's 5 legs end on the far point; the washer's 7 legs of 0.2 s take 1.4 s; an even count returns.
    const Case cases[] = {{"pin", 5, 0.5f, 1.0f}, {"washer", 7, 0.2f, 1.0f}, {"even", 4, 0.25f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& tool = Spawned(c.name, {1, 2, 3});
        double completedAt = -1.0;
        const double start = world.time.unscaledTime;
        float farthest = 0.0f;
        Tweener t = Tween::MoveZ(&creator, tool.transform(), 3.15f, c.legSeconds)
                        .SetEase(Ease::InOutSine)
                        .SetLoops(c.loops, LoopType::Yoyo)
                        .OnUpdate([&] { farthest = std::max(farthest, tool.transform().position().z - 3.0f); })
                        .OnComplete([&] { completedAt = world.time.unscaledTime - start; });
        // The duration covers all the legs: 5 * 0.5 = 2.5 s, 7 * 0.2 = 1.4 s and 4 * 0.25 = 1 s.
        EXPECT_NEAR(t.Duration(), c.loops * c.legSeconds, 1e-5f);
        Run(0.05);
        tool.transform().SetPosition({7, 8, tool.transform().position().z}); // only z is the tween's
        // Each leg is eased: one frame after a turn the value has barely moved from the turning point.
        RunUntil([&] { return t.Elapsed() > c.legSeconds + Frame / 2; });
        // The shortest leg is 12 frames, so one frame into it InOutSine has covered about 1.7% of
        // 0.15, or 0.0026. An unevenly applied, linear return would be at 0.0125 and fail.
        EXPECT_NEAR(tool.transform().position().z, 3.15f, 0.004f);
        RunUntil([&] { return completedAt >= 0.0; });
        EXPECT_NEAR(completedAt, c.loops * c.legSeconds, TimelineTolerance);
        // Odd leg counts end at 3 + 0.15 = 3.15, the even one back at 3.
        EXPECT_NEAR(tool.transform().position().z, 3.0f + 0.15f * c.endOffset, 1e-5f);
        EXPECT_NEAR(farthest, 0.15f, 1e-5f);
        // Multiplying z by 0 leaves x and y to compare, which must still be the 7 and 8 written
        // from outside.
        EXPECT_TRUE(Near(Scale(tool.transform().position(), {1, 1, 0}), {7, 8, 0}));
    }
}

TEST_F(TweenTest, RollingPinYoyoEndsAtItsMarkerPlusTwoTenthsOnZ) {
    GameObject& rig = Spawned("Rig", {0, 1, 0});
    GameObject& pin = world.CreateObject("Pin", &rig.transform());
    world.Spawn(pin);
    const Vec3 marker{0.1f, 0.05f, -0.3f};
    int done = 0;
    Tween::LocalMove(&creator, pin.transform(), marker, 0.5f).SetEase(Ease::OutBack).OnComplete([&] {
        // The second move starts in the first one's completion, when the pin is on the marker, so
        // its legs swing between the marker and 0.2 beyond it. The fifth leg ends on the far side,
        // at z = -0.3 + 0.2 = -0.1.
        Tween::LocalMove(&creator, pin.transform(), marker + Vec3{0, 0, 0.2f}, 0.5f)
            .SetEase(Ease::InOutSine)
            .SetLoops(5, LoopType::Yoyo)
            .OnComplete([&] { ++done; });
    });
    const double took = RunUntil([&] { return done == 1; });
    EXPECT_NEAR(took, 0.5 + 2.5, TimelineTolerance);
    EXPECT_TRUE(Near(pin.transform().localPosition(), marker + Vec3{0, 0, 0.2f}));
}

TEST_F(TweenTest, ZeroLengthTweensLandAtTheirFirstUpdate) {
    GameObject& particle = Spawned("Particle");
    int done = 0;
    Tween::LocalScale(&creator, particle.transform(), {0.099f, 0.099f, 0.099f}, 0.0f).OnComplete([&] { ++done; });
    // One frame has to be enough: a length of 0 must count as finished and not be used to work out
    // a progress.
    world.Frame(Frame);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Near(particle.transform().localScale(), {0.099f, 0.099f, 0.099f}));
}

TEST_F(TweenTest, TheDishChainKeepsItsTimelineThroughZeroSecondRealTimeCalls) {
    // Dish to the sink 0.2 s, then (0-s real-time call) the washer to its place 0.2 s, then (another) the washer
    // shaking 7 legs of 0.2 s: the dish is clean at 1.8 s.
    GameObject& dish = Spawned("Dish");
    GameObject& washer = Spawned("Washer", {0, 0, 5});
    double cleanAt = -1.0;
    Tween::Move(&creator, dish.transform(), {1, 0, 0}, 0.2f).SetEase(Ease::InOutSine).OnComplete([&] {
        Tween::DelayedCall(
            &creator, 0.0f,
            [&] {
                Tween::Move(&creator, washer.transform(), {2, 0, 0}, 0.2f).OnComplete([&] {
                    Tween::DelayedCall(
                        &creator, 0.0f,
                        [&] {
                            // The washer's z is read when this callback runs, after its move to z
                            // = 0, so the target is 0.15. Read when the chain was set up, it would
                            // still be 5.
                            Tween::MoveZ(&creator, washer.transform(), washer.transform().position().z + 0.15f, 0.2f)
                                .SetEase(Ease::InOutSine)
                                .SetLoops(7, LoopType::Yoyo)
                                .OnComplete([&] { cleanAt = world.time.unscaledTime; });
                        },
                        true);
                });
            },
            true);
    });
    RunUntil([&] { return cleanAt >= 0.0; });
    // The steps add up to 0.2 + 0.2 + 7 * 0.2 = 1.8 s. The tolerance of 0.1 s is six frames, which
    // leaves room for a frame lost at each hand-over.
    EXPECT_NEAR(cleanAt, 1.8, TimelineTolerance);
    // Seven legs are an odd number, so the washer stops on the far side at 0.15 and not back at 0.
    EXPECT_TRUE(Near(washer.transform().position(), {2, 0, 0.15f}));
}

} // namespace
} // namespace bistro::testing
