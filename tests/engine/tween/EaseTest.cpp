/*
 * Checks the easing curves at their ends, at sample points and for overshoot, then the enum names
 * used in data. The first test walks the enum's own entry list, while the others name their curves
 * directly.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace bistro::testing {
namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    const EnumInfo& info = EnumInfoOf<Ease>();
    // The fixed count keeps the loop from passing on an empty or shortened list; adding a curve
    // means updating it.
    ASSERT_EQ(info.entries.size(), 32u);
    for (const auto& [name, value] : info.entries) {
        const Ease ease = static_cast<Ease>(value);
        // Both ends are compared exactly, so a curve that lands only close to 0 or 1 fails.
        EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f) << name;
        EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f) << name;
        // Continuous near the ends: no curve jumps at the first or last moment.
        EXPECT_NEAR(Easing::Evaluate(ease, 1e-6f), 0.0f, 0.01f) << name;
        EXPECT_NEAR(Easing::Evaluate(ease, 1.0f - 1e-6f), 1.0f, 0.01f) << name;
    }
}

TEST(Ease, CurvesHaveTheirShape) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // OutQuad at 0.5 gives 1 - 0.5 * 0.5 = 0.75, and Unset is expected to give the same. The Back
    // curves leave the 0 to 1 range on purpose.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::Unset, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 0.5f, 0.70711f},  {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::OutQuint, 0.5f, 0.96875f}, {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InOutExpo, 0.5f, 0.5f},    {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-4f) << ToText(c.ease);
    }
    // The overshooting curves pass beyond the end before settling.
    float peak = 0.0f;
    // Samples run from 0.01 to 0.99, leaving out the ends, where the value is fixed.
    for (int i = 1; i < 100; ++i) {
        peak = std::max(peak, Easing::Evaluate(Ease::OutElastic, i / 100.0f));
    }
    EXPECT_GT(peak, 1.05f);
}

TEST(Ease, SceneDataNamesTheEnums) {
    // ValueOf goes from name to number and ToText from value to name, so both directions are
    // covered.
    EXPECT_EQ(EnumInfoOf<Ease>().ValueOf("OutBack"), static_cast<int64_t>(Ease::OutBack));
    EXPECT_EQ(EnumInfoOf<Ease>().ValueOf("InOutBounce"), static_cast<int64_t>(Ease::InOutBounce));
    EXPECT_EQ(ToText(Ease::Linear), "Linear");
    EXPECT_EQ(ToText(PathType::CatmullRom), "CatmullRom");
    EXPECT_EQ(ToText(PathMode::Full3D), "Full3D");
    EXPECT_EQ(ToText(LoopType::Yoyo), "Yoyo");
}

} // namespace
} // namespace bistro::testing
