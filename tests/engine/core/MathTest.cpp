/*
 * Pins down the conventions and numeric edge cases of the engine's math types: axis directions,
 * Euler order, quaternion and matrix products, and the scalar helpers. The comparators at the top
 * return an AssertionResult, so a failed EXPECT_TRUE prints the values instead of just "false".
 * Expected results are either written out by hand or computed by a second route, such as composing
 * three AngleAxis turns to check Euler. Tests share no state, and the random ones seed a local
 * generator with a fixed number so that a failure repeats.
 */
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace bistro::testing {
namespace {

// An absolute tolerance, suited to values of about unit size. Checks that go through a matrix
// inverse pass 1e-4 instead.
constexpr float kTol = 1e-5f;

::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tol = kTol) {
    // A NaN distance compares false here and so falls through to the failure branch.
    if (Distance(actual, expected) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// The same rotation, whatever the sign of the quaternion.
::testing::AssertionResult SameRotation(const Quat& a, const Quat& b, float degrees = 1e-3f) {
    // Relies on Angle, which AngleMeasuresTheSmallestTurn checks against fixed numbers; an Angle
    // stuck at 0 would make this comparator accept everything.
    const float angle = Angle(a, b);
    if (angle <= degrees) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

// Euler triples equal modulo 360 on every axis.
::testing::AssertionResult SameAngles(Vec3 actual, Vec3 expected, float tol = 1e-3f) {
    // Wrapping the difference makes 359.9995 and 0 differ by 0.0005 rather than by almost 360.
    // Axes are still compared one by one, so two different triples for one rotation, such as (120,
    // 0, 0) and (60, 180, 180), do not match.
    const float dx = Mathf::DeltaAngle(actual.x, expected.x);
    const float dy = Mathf::DeltaAngle(actual.y, expected.y);
    const float dz = Mathf::DeltaAngle(actual.z, expected.z);
    if (std::abs(dx) <= tol && std::abs(dy) <= tol && std::abs(dz) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Half-open on purpose: SameAngles cannot tell 360 from 0, so a result of exactly 360 is caught
// only here.
bool InDegreeRange(float a) { return a >= 0.0f && a < 360.0f; }

TEST(MathFrame, EulerRotatesAxesAsTheGameExpects) {
    struct Case {
        Vec3 euler, input, expected;
    };
    // In {90, 90, 0} pitch takes forward to down and yaw leaves down alone; yaw first would give
    // right instead. In the last row roll leaves forward alone, pitch -45 lifts it to (0, 0.707,
    // 0.707), and yaw -90 swings the z part to the left, giving (-0.707, 0.707, 0).
    const Case cases[] = {
        // Single axes: yaw turns forward to the right, pitch tilts it down, roll turns up to the left.
        {{0, 90, 0}, Vec3::Forward(), Vec3::Right()},
        {{0, -90, 0}, Vec3::Forward(), Vec3::Left()},
        {{0, 90, 0}, Vec3::Right(), Vec3::Back()},
        {{90, 0, 0}, Vec3::Forward(), Vec3::Down()},
        {{90, 0, 0}, Vec3::Up(), Vec3::Forward()},
        {{-90, 0, 0}, Vec3::Forward(), Vec3::Up()},
        {{0, 0, 90}, Vec3::Up(), Vec3::Left()},
        {{0, 0, 90}, Vec3::Right(), Vec3::Up()},
        // Composite triples separate the orders: roll applies first, then pitch, then yaw.
        {{90, 90, 0}, Vec3::Forward(), Vec3::Down()},
        {{0, 90, 90}, Vec3::Up(), Vec3::Forward()},
        {{90, 0, 90}, Vec3::Up(), Vec3::Left()},
        {{-45, -90, 90}, Vec3::Forward(), Vec3{-0.7071068f, 0.7071068f, 0}},
    };
    for (const Case& c : cases) {
        // All rows fail on the same source line, so the trace is what tells which one did.
        SCOPED_TRACE(::testing::Message() << "euler (" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        EXPECT_TRUE(Near(Quat::Euler(c.euler) * c.input, c.expected));
    }
}

TEST(MathFrame, CrossFollowsTheLeftHandedFrame) {
    // The three checks are cyclic shifts of one rule. Swapping the operands negates a cross
    // product, so a reversed order fails all of them.
    EXPECT_EQ(Cross(Vec3::Up(), Vec3::Forward()), Vec3::Right());
    EXPECT_EQ(Cross(Vec3::Forward(), Vec3::Right()), Vec3::Up());
    EXPECT_EQ(Cross(Vec3::Right(), Vec3::Up()), Vec3::Forward());
}

TEST(MathQuat, EulerIsYawTimesPitchTimesRollOfAngleAxis) {
    const Vec3 triples[] = {{0, 90, 0}, {90, 0, 0}, {0, 0, 90}, {30, 45, 60}, {-45, -90, 90}, {170, -20, 355}};
    for (Vec3 e : triples) {
        SCOPED_TRACE(::testing::Message() << "euler (" << e.x << ", " << e.y << ", " << e.z << ")");
        // The leftmost factor acts last, so roll is applied first. The comparison is by rotation
        // because the two routes may end on quaternions of opposite sign.
        const Quat composed = Quat::AngleAxis(e.y, Vec3::Up()) * Quat::AngleAxis(e.x, Vec3::Right()) *
                              Quat::AngleAxis(e.z, Vec3::Forward());
        EXPECT_TRUE(SameRotation(Quat::Euler(e), composed));
    }
    // A single axis gives the very same quaternion, not just the same rotation.
    const Quat yaw = Quat::AngleAxis(37, Vec3::Up());
    // Here the sign matters too. Both w values are near cos(18.5 degrees) = 0.948, where floats
    // are about 6e-8 apart, so 1e-7 allows a difference of one step at most.
    const Quat euler = Quat::Euler(0, 37, 0);
    EXPECT_NEAR(yaw.y, euler.y, 1e-7f);
    EXPECT_NEAR(yaw.w, euler.w, 1e-7f);
    // The axis length does not matter; a zero axis is no rotation.
    EXPECT_TRUE(SameRotation(Quat::AngleAxis(37, Vec3{0, 5, 0}), yaw));
    // A zero axis cannot be normalized; dividing by its length would give NaN, which equals
    // nothing.
    EXPECT_EQ(Quat::AngleAxis(37, Vec3::Zero()), Quat::Identity());
}

TEST(MathQuat, ToEulerReadsBackTheGameTriplesUnchanged) {
    struct Case {
        Vec3 in, out;
    };
    // Pitch p past 90 is the same rotation as (180 - p, yaw + 180, roll + 180), so 120 reads back
    // as (60, 180, 180). At the poles yaw and roll turn about the same vertical line and only one
    // combination survives: their sum at -90 (37.3 + 11.7 = 49), roll minus yaw at +90 (11.7 -
    // 123.4 = -111.7, read back as 248.3).
    const Case cases[] = {
        {{-45, -90, 90}, {315, 270, 90}},
        {{-90, 0, 0}, {270, 0, 0}},
        {{-90, 0, 90}, {270, 0, 90}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 90, 0}, {0, 90, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{10, 370, -20}, {10, 10, 340}},
        {{0, 180, 0}, {0, 180, 0}},
        // Pitch past 90 reads back as the same rotation with the pitch folded into [-90, 90].
        {{120, 0, 0}, {60, 180, 180}},
        // At +-90 pitch the whole vertical turn goes to the roll.
        {{90, 0, 0}, {90, 0, 0}},
        {{-90, 30, 0}, {270, 0, 30}},
        {{90, 30, 0}, {90, 0, 330}},
        {{-90, 37.3f, 11.7f}, {270, 0, 49}},
        {{90, 123.4f, 11.7f}, {90, 0, 248.3f}},
        {{90, 30, 11.7f}, {90, 0, 341.7f}},
        {{-90, 271, 11.7f}, {270, 0, 282.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "euler (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        const Vec3 e = Quat::Euler(c.in).ToEuler();
        EXPECT_TRUE(SameAngles(e, c.out));
        EXPECT_TRUE(InDegreeRange(e.x) && InDegreeRange(e.y) && InDegreeRange(e.z));
        // Also guards the table itself: a row whose out is not the same rotation as its in cannot
        // pass both this and the SameAngles check.
        EXPECT_TRUE(SameRotation(Quat::Euler(e), Quat::Euler(c.in)));
    }
}

TEST(MathQuat, ToEulerRoundTripsRandomRotations) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> angle(-360, 360);
    // Staying within 89 degrees keeps away from the poles and from the folding past 90, so the
    // input triple is the only answer modulo 360 and can be compared directly.
    std::uniform_real_distribution<float> pitch(-89, 89);
    for (int i = 0; i < 2000; ++i) {
        // Braces evaluate left to right, so the pitch takes the first draw of each round.
        const Vec3 in{pitch(rng), angle(rng), angle(rng)};
        const Vec3 out = Quat::Euler(in).ToEuler();
        SCOPED_TRACE(::testing::Message() << "euler (" << in.x << ", " << in.y << ", " << in.z << ")");
        // Errors in yaw and roll grow by about 1 / cos(pitch), some 57 times at 89 degrees, hence
        // the wider tolerance. ASSERT stops at the first bad sample instead of reporting up to
        // 2000.
        ASSERT_TRUE(SameAngles(out, in, 2e-3f));
        ASSERT_TRUE(InDegreeRange(out.x) && InDegreeRange(out.y) && InDegreeRange(out.z));
    }
}

TEST(MathQuat, ToEulerStaysExactAtAndNearGimbalLock) {
    // Near +-90 pitch the yaw and roll are poorly conditioned separately; the triple must still rebuild the
    // rotation.
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> angle(0, 360);
    // Covers the poles themselves and points 0.001, 0.01 and 0.1 degrees away from one; 270 is the
    // -90 pole given in unwrapped form.
    const float pitches[] = {90, -90, 89.999f, -89.999f, 89.99f, -89.9f, 270};
    for (float p : pitches) {
        for (int i = 0; i < 200; ++i) {
            const Quat q = Quat::Euler(p, angle(rng), angle(rng));
            const Vec3 e = q.ToEuler();
            SCOPED_TRACE(::testing::Message() << "pitch " << p << " -> (" << e.x << ", " << e.y << ", " << e.z << ")");
            // Only the rebuilt rotation is compared, since e may split the turn between yaw and
            // roll differently from the input.
            ASSERT_TRUE(SameRotation(Quat::Euler(e), q, 5e-3f));
        }
    }
}

TEST(MathQuat, LookRotationFacesTheDirection) {
    struct Case {
        Vec3 forward, euler;
    };
    // Several directions are not unit length, so LookRotation has to normalize. Looking up is
    // negative pitch: (0, 1, 1) is -45, which reads back as 315. No up is passed, and each row
    // expects zero roll.
    const Case cases[] = {
        {Vec3::Forward(), {0, 0, 0}}, {Vec3::Right(), {0, 90, 0}}, {Vec3::Back(), {0, 180, 0}},
        {Vec3::Left(), {0, 270, 0}},  {{1, 0, 1}, {0, 45, 0}},     {{0, -1, 1}, {45, 0, 0}},
        {{3, 0, 0}, {0, 90, 0}},      {{0, 1, 1}, {315, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "forward (" << c.forward.x << ", " << c.forward.y << ", " << c.forward.z << ")");
        EXPECT_TRUE(SameAngles(Quat::LookRotation(c.forward).ToEuler(), c.euler));
    }
}

TEST(MathQuat, LookRotationKeepsUpTowardTheGivenUp) {
    const Vec3 forward = Vec3{1, 2, 3}.Normalized();
    // This up is not perpendicular to forward (their dot is about 0.43), so the result cannot keep
    // it as it is and has to use its perpendicular part.
    const Vec3 up = Vec3{0.3f, 1, -0.2f}.Normalized();
    const Quat q = Quat::LookRotation(forward, up);
    EXPECT_TRUE(Near(q * Vec3::Forward(), forward));
    const Vec3 newUp = q * Vec3::Up();
    EXPECT_NEAR(Dot(newUp, forward), 0.0f, kTol);
    // Up lies in the plane of forward and the requested up, on its side.
    EXPECT_NEAR(Dot(newUp, Cross(up, forward).Normalized()), 0.0f, kTol);
    // The plane check alone would also accept an upside-down result, whose up is exactly negated.
    EXPECT_GT(Dot(newUp, up), 0.0f);

    // A forward along up has no defined roll: it still faces the direction.
    EXPECT_TRUE(Near(Quat::LookRotation(Vec3::Up()) * Vec3::Forward(), Vec3::Up()));
    EXPECT_TRUE(Near(Quat::LookRotation(Vec3::Down()) * Vec3::Forward(), Vec3::Down()));
    EXPECT_EQ(Quat::LookRotation(Vec3::Zero()), Quat::Identity());
}

TEST(MathQuat, ProductAppliesRightOperandFirst) {
    // Turns about different axes do not commute, so a product with its operands swapped would fail
    // the first check below.
    const Quat a = Quat::Euler(10, 20, 30);
    const Quat b = Quat::Euler(-40, 50, 5);
    const Vec3 v{0.5f, -1, 2};
    EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
    EXPECT_TRUE(Near(a.Inverse() * (a * v), v));
    EXPECT_TRUE(SameRotation(a * a.Inverse(), Quat::Identity()));
    // A rotation keeps lengths.
    EXPECT_NEAR((a * v).Length(), v.Length(), kTol);
}

TEST(MathQuat, FromToRotationTurnsOneDirectionOntoTheOther) {
    // For opposite directions the cross product is zero and gives no axis, so any perpendicular
    // one will do. Two such pairs are used because a fixed fallback axis, say Right, could turn
    // Forward to Back but would leave Right where it is.
    const std::pair<Vec3, Vec3> pairs[] = {
        {Vec3::Forward(), Vec3::Right()}, {{1, 2, 3}, {-2, 0.5f, 1}}, {Vec3::Forward(), Vec3::Back()},
        {Vec3::Right(), Vec3::Left()},    {Vec3::Up(), Vec3::Up()},
    };
    for (const auto& [from, to] : pairs) {
        SCOPED_TRACE(::testing::Message() << "from (" << from.x << ", " << from.y << ", " << from.z << ")");
        EXPECT_TRUE(Near(Quat::FromToRotation(from, to) * from.Normalized(), to.Normalized()));
    }
    // Landing on the target still allows an extra spin about it; the total angle of 90 rules that
    // out.
    EXPECT_NEAR(Angle(Quat::FromToRotation(Vec3::Forward(), Vec3::Right()), Quat::Identity()), 90.0f, 1e-3f);
}

TEST(MathQuat, SlerpFollowsTheShorterArc) {
    const Quat a = Quat::Identity();
    const Quat b = Quat::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 0.5f), Quat::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 0.25f), Quat::Euler(0, 22.5f, 0)));
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 0), a));
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 1), b));
    // t is clamped.
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 2), b));
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, -1), a));
    // -b is the same rotation as b: the blend must not take the long way round.
    const Quat negB{-b.x, -b.y, -b.z, -b.w};
    // The w of a and negB are 1 and about -0.707, so their dot product is negative. Without
    // flipping one of them the blend would cover 270 degrees the other way and stand at yaw -135
    // halfway.
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, negB, 0.5f), Quat::Euler(0, 45, 0)));
    // Nearly equal inputs do not divide by a vanishing sine.
    const Quat c = Quat::Euler(0, 0.001f, 0);
    // The tolerance must stay below 0.0005 degrees: the default 1e-3 would also accept either
    // endpoint returned unchanged.
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, c, 0.5f), Quat::Euler(0, 0.0005f, 0), 1e-4f));
}

TEST(MathQuat, AngleMeasuresTheSmallestTurn) {
    EXPECT_NEAR(Angle(Quat::Identity(), Quat::Euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(Angle(Quat::Euler(0, 0, 10), Quat::Euler(0, 0, 350)), 20.0f, 1e-3f);
    EXPECT_NEAR(Angle(Quat::Identity(), Quat::Euler(0, 180, 0)), 180.0f, 1e-3f);
    const Quat q = Quat::Euler(20, 30, 40);
    EXPECT_NEAR(Angle(q, Quat{-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-3f);
    // Small angles keep their digits.
    EXPECT_NEAR(Angle(q, q * Quat::Euler(0, 0.01f, 0)), 0.01f, 1e-4f);
}

TEST(MathVec, NormalizedAndLerpLimits) {
    EXPECT_EQ(Vec3::Zero().Normalized(), Vec3::Zero());
    // So short a vector counts as zero, since scaling it up would turn rounding noise into a
    // direction.
    EXPECT_EQ((Vec3{1e-7f, 0, 0}.Normalized()), Vec3::Zero());
    EXPECT_TRUE(Near(Vec3{3, 0, 4}.Normalized(), {0.6f, 0, 0.8f}));
    EXPECT_FLOAT_EQ((Vec2{3, 4}.Normalized().Length()), 1.0f);
    EXPECT_EQ(Vec2::Zero().Normalized(), Vec2::Zero());

    const Vec3 a{0, 0, 0}, b{10, -10, 2};
    EXPECT_EQ(Lerp(a, b, 0.5f), (Vec3{5, -5, 1}));
    // The fraction is clamped; without that 1.5 would give (15, -15, 3).
    EXPECT_EQ(Lerp(a, b, 1.5f), b);
    EXPECT_EQ(Lerp(a, b, -1), a);
    EXPECT_EQ(Lerp(Vec2{0, 0}, Vec2{2, 4}, 0.25f), (Vec2{0.5f, 1}));
    EXPECT_FLOAT_EQ(Distance(Vec3{1, 2, 3}, Vec3{1, 2, -1}), 4.0f);
    EXPECT_FLOAT_EQ((Vec3{1, 2, 2}.SqrLength()), 9.0f);
    EXPECT_EQ(Scale(Vec3{1, 2, 3}, Vec3{2, 0.5f, -1}), (Vec3{2, 1, -3}));
}

TEST(MathVec, CompoundOperatorsMatchBinaryOnes) {
    Vec3 v{1, 2, 3};
    // Step by step: (2, 3, 4), (2, 1, 4), (4, 2, 8), (1, 0.5, 2).
    v += {1, 1, 1};
    v -= {0, 2, 0};
    v *= 2;
    v /= 4;
    EXPECT_EQ(v, (Vec3{1, 0.5f, 2}));
    EXPECT_EQ(-v, (Vec3{-1, -0.5f, -2}));
    EXPECT_EQ(2.0f * v, v * 2.0f);
}

TEST(MathColor, LerpBlendsEveryChannelIncludingAlpha) {
    // Leaving out the fourth value gives an opaque color, not a transparent one.
    EXPECT_EQ((Color{1, 0, 0}.a), 1.0f);
    EXPECT_EQ(Lerp(Color::Clear(), Color::White(), 0.5f), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(Lerp(Color::Black(), Color::White(), 3), Color::White());
}

TEST(MathRay, DirectionIsUnitSoPointsAreAtDistance) {
    // The constructor normalizes the direction. If it kept (0, 0, 5), GetPoint(2) below would be
    // (1, 2, 13) instead of (1, 2, 5).
    const Ray ray({1, 2, 3}, {0, 0, 5});
    EXPECT_EQ(ray.direction, Vec3::Forward());
    EXPECT_TRUE(Near(ray.GetPoint(2), {1, 2, 5}));
    EXPECT_TRUE(Near(Ray({0, 0, 0}, {1, 1, 0}).GetPoint(std::sqrt(2.0f)), {1, 1, 0}));
}

TEST(Mathf, ScalarHelpers) {
    struct Case {
        const char* what;
        float actual, expected;
    };
    // DeltaAngle returns values in (-180, 180], so both 180 and -180 give +180. InverseLerp also
    // works on a falling range, (2 - 10) / (0 - 10) = 0.8, and returns 0 on an empty one instead
    // of dividing by zero.
    const Case cases[] = {
        {"Repeat(-1, 360)", Mathf::Repeat(-1, 360), 359},
        {"Repeat(720, 360)", Mathf::Repeat(720, 360), 0},
        {"Repeat(370, 360)", Mathf::Repeat(370, 360), 10},
        {"Repeat(-1e-8, 360)", Mathf::Repeat(-1e-8f, 360), 0},
        {"Repeat(5.5, 2)", Mathf::Repeat(5.5f, 2), 1.5f},
        {"DeltaAngle(350, 10)", Mathf::DeltaAngle(350, 10), 20},
        {"DeltaAngle(10, 350)", Mathf::DeltaAngle(10, 350), -20},
        {"DeltaAngle(0, 180)", Mathf::DeltaAngle(0, 180), 180},
        {"DeltaAngle(0, -180)", Mathf::DeltaAngle(0, -180), 180},
        {"DeltaAngle(0, 720)", Mathf::DeltaAngle(0, 720), 0},
        {"DeltaAngle(-30, 30)", Mathf::DeltaAngle(-30, 30), 60},
        {"MoveTowards(0, 10, 3)", Mathf::MoveTowards(0, 10, 3), 3},
        {"MoveTowards(0, 2, 3)", Mathf::MoveTowards(0, 2, 3), 2},
        {"MoveTowards(5, 0, 2)", Mathf::MoveTowards(5, 0, 2), 3},
        {"MoveTowards(5, 0, 10)", Mathf::MoveTowards(5, 0, 10), 0},
        {"Clamp(5, 0, 3)", Mathf::Clamp(5.0f, 0, 3), 3},
        {"Clamp(-1, 0, 3)", Mathf::Clamp(-1.0f, 0, 3), 0},
        {"Clamp01(1.5)", Mathf::Clamp01(1.5f), 1},
        {"Lerp(2, 4, 0.5)", Mathf::Lerp(2, 4, 0.5f), 3},
        {"Lerp(2, 4, 2)", Mathf::Lerp(2, 4, 2), 4},
        {"LerpUnclamped(2, 4, 2)", Mathf::LerpUnclamped(2, 4, 2), 6},
        {"InverseLerp(0, 10, 5)", Mathf::InverseLerp(0, 10, 5), 0.5f},
        {"InverseLerp(10, 0, 2)", Mathf::InverseLerp(10, 0, 2), 0.8f},
        {"InverseLerp(0, 10, 20)", Mathf::InverseLerp(0, 10, 20), 1},
        {"InverseLerp(2, 2, 5)", Mathf::InverseLerp(2, 2, 5), 0},
        {"Deg2Rad * 180", Mathf::Deg2Rad * 180, Mathf::PI},
        {"Rad2Deg * PI", Mathf::Rad2Deg * Mathf::PI, 180},
    };
    for (const Case& c : cases) {
        // From 128 up, neighboring floats are more than 1e-5 apart, so rows expecting 180 or 359
        // need the exact float.
        EXPECT_NEAR(c.actual, c.expected, 1e-5f) << c.what;
    }
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    // Floats near 360 are about 3e-5 apart, so adding 360 to -1e-8 rounds to 360 itself, which is
    // outside the range and has to become 0.
    EXPECT_LT(Mathf::Repeat(-1e-8f, 360), 360.0f);
}

TEST(Mathf, ApproximatelyIsRelativeAndAbsoluteNearZero) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
    // No single fixed tolerance fits these checks: 0.5 is accepted at a million while 1e-5 is
    // rejected at zero. A purely relative one would reject 0 against 1e-7.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-5f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
    EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 2));
}

TEST(MathMat4, TrsComposesScaleRotationTranslation) {
    const Vec3 t{1, 2, 3};
    const Quat r = Quat::Euler(10, 70, -30);
    // Unequal factors make the order of scale and rotation visible; a uniform scale would commute
    // with the rotation.
    const Vec3 s{2, 0.5f, 3};
    const Mat4 m = Mat4::TRS(t, r, s);
    const Vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 4}};
    for (Vec3 p : points) {
        EXPECT_TRUE(Near(m.MultiplyPoint(p), t + r * Scale(s, p)));
        // A vector takes scale and rotation but no translation, unlike the point above.
        EXPECT_TRUE(Near(m.MultiplyVector(p), r * Scale(s, p)));
        EXPECT_TRUE(Near(m.Inverse().MultiplyPoint(m.MultiplyPoint(p)), p, 1e-4f));
    }
    EXPECT_EQ(m.GetPosition(), t);
    EXPECT_TRUE(Near((Mat4::Translation(t) * Mat4::Rotation(r) * Mat4::Scaling(s)).MultiplyPoint({1, 1, 1}),
                     m.MultiplyPoint({1, 1, 1})));
}

TEST(MathMat4, ProductChainsTransformsAndLayoutIsColumnMajor) {
    const Mat4 parent = Mat4::TRS({0, 1, 0}, Quat::Euler(0, 90, 0), {2, 2, 2});
    const Mat4 child = Mat4::TRS({0, 0, 1}, Quat::Euler(90, 0, 0), {1, 1, 1});
    const Vec3 p{0.3f, 0.2f, -1};
    EXPECT_TRUE(Near((parent * child).MultiplyPoint(p), parent.MultiplyPoint(child.MultiplyPoint(p))));
    // The child's origin sits one unit forward of the parent, which faces +X with scale 2.
    EXPECT_TRUE(Near((parent * child).GetPosition(), {2, 1, 0}));
    EXPECT_TRUE(Near((parent * parent.Inverse()).MultiplyPoint(p), p, 1e-4f));

    const Mat4 tr = Mat4::Translation({4, 5, 6});
    // Element (row, column) sits at column * 4 + row, so the translation in column 3 starts at 12.
    // A row-major layout would put it at 3, 7 and 11.
    EXPECT_EQ(tr.Data()[12], 4.0f);
    EXPECT_EQ(tr.Data()[13], 5.0f);
    EXPECT_EQ(tr.Data()[14], 6.0f);
    EXPECT_EQ(tr(0, 3), 4.0f);
    EXPECT_EQ(tr.Transposed()(3, 0), 4.0f);
    EXPECT_EQ(Mat4{}, Mat4::Identity());
    EXPECT_EQ(Mat4::Identity() * tr, tr);
}

TEST(MathMat4, MultiplyPointDividesByW) {
    Mat4 m;
    // The default matrix is the identity, so this makes w equal 2 for every point and the result
    // is halved.
    m(3, 3) = 2; // a homogeneous scale
    EXPECT_TRUE(Near(m.MultiplyPoint({2, 4, 6}), {1, 2, 3}));
}

} // namespace
} // namespace bistro::testing
