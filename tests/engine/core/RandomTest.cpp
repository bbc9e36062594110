/*
 * Checks the engine's random source for repeatable sequences, correct bounds and an even spread.
 * Random keeps one shared stream behind static calls, so each test seeds it with InitState before
 * drawing and does not depend on the order in which tests run. Fixed seeds also make the
 * statistical checks give the same answer on every run.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace bistro::testing {
namespace {

// Mixed draws of every kind, so a seed pins the whole stream rather than one call's.
std::vector<float> Draws(uint32_t seed) {
    Random::InitState(seed);
    std::vector<float> out;
    for (int i = 0; i < 100; ++i) {
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        out.push_back(Random::Range(-5.0f, 5.0f));
        out.push_back(Random::Value());
    }
    return out;
}

TEST(Random, SameSeedGivesSameSequence) {
    const std::vector<float> a = Draws(42);
    EXPECT_EQ(Draws(42), a);
    EXPECT_NE(Draws(43), a);
    // Seeding again in the middle of a run restarts the stream.
    Random::InitState(7);
    // With about a billion possible values a chance match is negligible, so getting the same
    // number again shows the restart.
    const int first = Random::Range(0, 1 << 30);
    Random::Range(0, 10);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1 << 30), first);
}

TEST(Random, IntRangeCoversMinToMaxMinusOneAndNeverMax) {
    struct Case {
        int min, max, draws;
    };
    // The game's own ranges: seated pose, drink and food menu ids, the reward amount.
    const Case cases[] = {{0, 3, 3000}, {0, 6, 3000}, {6, 14, 3000}, {500, 1500, 30000}, {-2, 2, 3000}, {0, 1, 100}};
    Random::InitState(2024);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Range(" << c.min << ", " << c.max << ")");
        std::vector<int> hits(static_cast<size_t>(c.max - c.min), 0);
        for (int i = 0; i < c.draws; ++i) {
            const int v = Random::Range(c.min, c.max);
            // These must be ASSERTs: an out-of-range value would otherwise index past hits below.
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            ++hits[static_cast<size_t>(v - c.min)];
        }
        for (size_t k = 0; k < hits.size(); ++k) {
            EXPECT_GT(hits[k], 0) << "value " << c.min + static_cast<int>(k) << " never drawn";
        }
    }
}

TEST(Random, IntRangeIsUniform) {
    Random::InitState(5);
    const int n = 60000;
    int hits[3] = {};
    for (int i = 0; i < n; ++i) {
        ++hits[Random::Range(0, 3)];
    }
    for (int h : hits) {
        // The allowance is 1000 around 20000, over eight standard deviations (about 115), so only
        // a real bias fails.
        EXPECT_NEAR(h, n / 3, n / 3 / 20); // within 5%
    }
}

TEST(Random, DegenerateAndExtremeIntRanges) {
    Random::InitState(1);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed int range returns its first argument.
    EXPECT_EQ(Random::Range(5, 3), 5);
    EXPECT_EQ(Random::Range(-1, -7), -1);
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 1000; ++i) {
        // The width of this range, 2^32 - 1, does not fit in an int, so computing it as a plain
        // int difference would overflow.
        const int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_NE(v, INT_MAX);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, FloatDrawsStayInTheirBounds) {
    Random::InitState(3);
    float lowest = 1, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);

        const float r = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, 3.0f);
        // Reversed float bounds still draw from between them, unlike reversed int bounds.
        const float reversed = Random::Range(3.0f, -2.0f);
        ASSERT_GE(reversed, -2.0f);
        ASSERT_LE(reversed, 3.0f);
    }
    // About 20 of the 20000 draws should fall this close to each end.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

} // namespace
} // namespace bistro::testing
