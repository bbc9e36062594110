/*
 * These tests check what each kind of tween writes to its target: paths, jumps, rotations, moves
 * and scales in world or local space, and plain value tweens. The path tests record the pizza's
 * position and facing on every update through PathTween::Play and examine the trace afterwards, so
 * speed, order and direction are judged over the whole run. The others stop the world at a chosen
 * moment, often halfway under a linear ease where the right value is easy to work out, and again
 * after the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/engine/tween/TweenFixture.h"

namespace bistro::testing {
namespace {

/// Distance from p to the segment ab.
float DistanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    // Clamping keeps the nearest point within the segment. For a = (0, 1, 0), b = (2, 1, 0) and p
    // = (3, 1, 0) the raw ratio is 6 / 4 = 1.5, clamped to 1, which gives the distance 1 to b. The
    // ends must differ, since the squared length is the divisor.
    const float t = Mathf::Clamp01(Dot(p - a, ab) / ab.SqrLength());
    return Distance(p, a + ab * t);
}

// Both vectors grow together, so one index names the same update in each.
struct Trace {
    std::vector<Vec3> positions;
    std::vector<Vec3> forwards;
};

class PathTween : public TweenTest {
protected:
    // The path begins at this position, which is not in the points; a test that needs the whole
    // route has to add it.
    GameObject& pizza = Spawned("Pizza", {0, 1, 0});
    // Unevenly spaced on purpose: 2 m, 3 m, then 4 m.
    std::vector<Vec3> points{{2, 1, 0}, {2, 1, 3}, {6, 1, 3}};

    // Plays the path to its end and returns one sample per update. The callbacks refer to trace
    // and done in this call, so the duration must stay below RunUntil's default limit of 30 s for
    // the path to finish here.
    Trace Play(const PathOptions& options, float duration) {
        Trace trace;
        bool done = false;
        Tween::Path(&creator, pizza.transform(), points, duration, options)
            .SetEase(Ease::Linear)
            .OnUpdate([&] {
                trace.positions.push_back(pizza.transform().position());
                trace.forwards.push_back(pizza.transform().forward());
            })
            .OnComplete([&] { done = true; });
        RunUntil([&] { return done; });
        return trace;
    }
};

TEST_F(PathTween, PassesThroughItsPointsInOrderAtAnEvenSpeedFacingAhead) {
    const Trace trace = Play({PathType::CatmullRom, PathMode::Full3D, 10, 0.1f}, 5.0f);
    ASSERT_GT(trace.positions.size(), 200u);
    // One sample per frame makes the count a clock: 300 samples at 1/60 s are 5 s.
    EXPECT_NEAR(trace.positions.size() * Frame, 5.0, TimelineTolerance);
    EXPECT_TRUE(Near(trace.positions.back(), points.back()));

    // For each point the nearest sample is searched over the whole trace, and those sample indices
    // may not go down from one point to the next.
    size_t previous = 0;
    for (const Vec3& point : points) {
        size_t closest = 0;
        float best = std::numeric_limits<float>::max();
        for (size_t i = 0; i < trace.positions.size(); ++i) {
            if (float d = Distance(trace.positions[i], point); d < best) {
                best = d;
                closest = i;
            }
        }
        // The route is a little over 9 m in about 300 frames, or some 0.03 m a step, so a curve
        // through the point leaves a sample about half a step away.
        EXPECT_LT(best, 0.03f);
        EXPECT_GE(closest, previous) << "points are visited in order";
        previous = closest;
    }

    const size_t n = trace.positions.size();
    // With 300 samples this is 30 frames, matching the look-ahead of 0.1 in the options.
    const size_t tenth = static_cast<size_t>(std::lround(0.1 * static_cast<double>(n)));
    float slowest = std::numeric_limits<float>::max(), fastest = 0.0f;
    // The outermost steps are left out because the final one may be cut short by the end of the
    // path. With 300 samples i runs from 2 to 297.
    for (size_t i = 2; i + 2 < n; ++i) {
        const float step = Distance(trace.positions[i], trace.positions[i - 1]);
        slowest = std::min(slowest, step);
        fastest = std::max(fastest, step);
        if (i + tenth < n) {
            // At an even speed, a tenth of the path ahead is a tenth of the frames ahead.
            const Vec3 ahead = (trace.positions[i + tenth] - trace.positions[i]).Normalized();
            // The dot product of two unit vectors is the cosine of their angle, so 0.995 allows a
            // little under 6 degrees.
            EXPECT_GT(Dot(trace.forwards[i], ahead), 0.995f) << "frame " << i;
        }
    }
    EXPECT_LT(fastest / slowest, 1.05f) << "arc-length sampling keeps the speed even";
    // At the end there is no path left to look ahead to, and the facing must hold. The last leg
    // goes from (2, 1, 3) to (6, 1, 3), along positive x.
    EXPECT_GT(Dot(trace.forwards.back(), Vec3::Right()), 0.95f) << "the last facing stays along the last leg";
}

TEST_F(PathTween, LinearPathsFollowStraightSegments) {
    const Trace trace = Play({PathType::Linear, PathMode::Full3D, 10, 0.0f}, 2.0f);
    // The starting position comes first, since the first leg runs from there to the first point.
    std::vector<Vec3> corners{{0, 1, 0}};
    corners.insert(corners.end(), points.begin(), points.end());
    for (const Vec3& p : trace.positions) {
        float best = std::numeric_limits<float>::max();
        for (size_t s = 0; s + 1 < corners.size(); ++s) {
            // A sample may lie on any leg, so the smallest distance over all legs counts.
            best = std::min(best, DistanceToSegment(p, corners[s], corners[s + 1]));
        }
        EXPECT_LT(best, 1e-4f);
    }
    EXPECT_LT(AngleBetween(pizza.transform().rotation(), Quat::Identity()), 1e-3f) << "no look-ahead, no turning";
}

TEST_F(TweenTest, APathWithNoPointsStaysPutAndStillCompletes) {
    GameObject& pizza = Spawned("Pizza", {1, 2, 3});
    int done = 0;
    Tween::Path(&creator, pizza.transform(), {}, 0.5f, {PathType::CatmullRom, PathMode::Full3D, 10, 0.1f})
        .OnComplete([&] { ++done; });
    Run(0.6);
    // An empty path still takes its duration and completes, so callers chaining work on completion
    // are not left waiting.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Near(pizza.transform().position(), {1, 2, 3}));
}

TEST_F(TweenTest, AJumpArcsItsPowerAboveTheStraightLine) {
    GameObject& bowl = Spawned("Bowl");
    Tween::Jump(&creator, bowl.transform(), {4, 0, 0}, 0.3f, 1, 1.0f).SetEase(Ease::Linear);
    Run(0.5);
    // Halfway in time is halfway along under the linear ease, and a single jump peaks there: x =
    // 2, y = 0.3.
    EXPECT_TRUE(Near(bowl.transform().position(), {2, 0.3f, 0}, 1e-3f));
    Run(0.6);
    EXPECT_TRUE(Near(bowl.transform().position(), {4, 0, 0}));

    // With an overshooting ease the arc follows the eased progress and never dips below the line.
    GameObject& rig = Spawned("Rig", {10, 5, 0});
    GameObject& tool = world.CreateObject("Tool", &rig.transform());
    world.Spawn(tool);
    // Both start outside the expected range of 0 to 0.3, so the first update replaces them.
    float lowest = 1.0f, highest = -1.0f;
    Tween::LocalJump(&creator, tool.transform(), {0, 0, 2}, 0.3f, 1, 1.2f).SetEase(Ease::OutBack).OnUpdate([&] {
        lowest = std::min(lowest, tool.transform().localPosition().y);
        highest = std::max(highest, tool.transform().localPosition().y);
    });
    Run(1.3);
    // OutBack carries the progress beyond 1 before settling. An arc simply continued past its end
    // would go negative there, which this rules out.
    EXPECT_GE(lowest, 0.0f);
    EXPECT_NEAR(highest, 0.3f, 0.01f);
    EXPECT_TRUE(Near(tool.transform().localPosition(), {0, 0, 2}));
    // The rig is unrotated at (10, 5, 0), so local (0, 0, 2) is world (10, 5, 2).
    EXPECT_TRUE(Near(tool.transform().position(), {10, 5, 2}));
}

TEST_F(TweenTest, RotationsTurnTheShortestWayToAnAbsoluteTarget) {
    struct Case {
        Vec3 from, to, midway;
    };
    const Case cases[] = {
        {{0, 350, 0}, {0, 10, 0}, {0, 0, 0}},  // across 0, not the long way round
        {{0, 0, 0}, {0, 270, 0}, {0, 315, 0}}, // 270 is 90 the other way
        {{0, 0, 0}, {0, 0, 90}, {0, 0, 45}},   // the stove knob
        {{0, 0, 0}, {-45, -90, 90}, {}},       // the bowls' tilt; midway checked by angle only
    };
    for (const Case& c : cases) {
        GameObject& door = Spawned("Door");
        door.transform().SetRotation(Quat::Euler(c.from));
        Tween::Rotate(&creator, door.transform(), c.to, 1.0f).SetEase(Ease::Linear);
        Run(0.5);
        // Being half the total from both ends pins the short arc. From 350 to 10 the total is 20,
        // so both angles must be 10; the long way round would be at 180, which is 170 from either
        // end.
        const float total = AngleBetween(Quat::Euler(c.from), Quat::Euler(c.to));
        EXPECT_NEAR(AngleBetween(door.transform().rotation(), Quat::Euler(c.from)), total / 2, 0.1f);
        EXPECT_NEAR(AngleBetween(door.transform().rotation(), Quat::Euler(c.to)), total / 2, 0.1f);
        if (c.midway != Vec3{}) {
            EXPECT_LT(AngleBetween(door.transform().rotation(), Quat::Euler(c.midway)), 0.1f);
        }
        Run(0.6);
        EXPECT_LT(AngleBetween(door.transform().rotation(), Quat::Euler(c.to)), 0.01f);
    }
}

TEST_F(TweenTest, WorldAndLocalKindsWriteTheirOwnSpace) {
    GameObject& parent = Spawned("Oven", {5, 0, 0});
    // The turned and shifted parent makes world and local values differ, so a tween writing the
    // wrong space would miss its target.
    parent.transform().SetRotation(Quat::Euler(0, 90, 0));
    GameObject& a = world.CreateObject("A", &parent.transform());
    GameObject& b = world.CreateObject("B", &parent.transform());
    world.Spawn(a);
    world.Spawn(b);
    b.transform().SetLocalScale({2, 1, 2});

    Tween::Move(&creator, a.transform(), {1, 1, 1}, 0.2f);
    Tween::Rotate(&creator, a.transform(), {0, 90, 0}, 0.2f);
    Tween::LocalRotate(&creator, b.transform(), {-90, 0, 0}, 0.2f);
    Tween::LocalMove(&creator, b.transform(), {0, 0.006f, 0}, 0.2f);
    Tween::ScaleY(&creator, b.transform(), 0.0f, 0.2f);
    Run(0.3);
    EXPECT_TRUE(Near(a.transform().position(), {1, 1, 1}));
    // A world rotation of 90 about y equals the parent's own, which leaves no local rotation.
    EXPECT_LT(AngleBetween(a.transform().localRotation(), Quat::Identity()), 0.01f);
    EXPECT_LT(AngleBetween(b.transform().localRotation(), Quat::Euler(-90, 0, 0)), 0.01f);
    EXPECT_TRUE(Near(b.transform().localPosition(), {0, 0.006f, 0}));
    // Scaling y to 0 must leave x and z at the 2 set before the tween started.
    EXPECT_TRUE(Near(b.transform().localScale(), {2, 0, 2}));
}

TEST_F(TweenTest, ValueTweensLerpEveryComponent) {
    Vec3 v{1, 1, 1};
    // The null target is allowed: these tweens are linked to their creator alone and reach their
    // values through the lambdas.
    Vec2 w{0, 0};
    Tween::To(
        &creator, nullptr, [&] { return v; }, [&](Vec3 x) { v = x; }, Vec3{3, -1, 1}, 1.0f)
        .SetEase(Ease::Linear);
    Tween::To(
        &creator, nullptr, [&] { return w; }, [&](Vec2 x) { w = x; }, Vec2{2, 4}, 1.0f)
        .SetEase(Ease::Linear);
    Run(0.5);
    // Halfway from (1, 1, 1) to (3, -1, 1) is (2, 0, 1), which covers a rising, a falling and an
    // unchanged component.
    EXPECT_TRUE(Near(v, {2, 0, 1}, 1e-3f));
    EXPECT_NEAR(w.x, 1.0f, 1e-3f);
    EXPECT_NEAR(w.y, 2.0f, 1e-3f);
}

} // namespace
} // namespace bistro::testing
