/*
 * Pins the text that ToText gives for numbers and booleans. Floating-point values are rounded to
 * seven significant digits without trailing zeros, written in plain digits from 0.0001 to below
 * 1E+07 and in scientific form outside that range. Non-finite values, integers and booleans have
 * forms of their own, and the last test checks that the global locale does not change the
 * separators.
 */
#include "engine/core/TextForm.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

namespace bistro::testing {
namespace {

TEST(TextForm, FloatsUseSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    };
    // Leading zeros do not count as digits: 0.00012345678 keeps seven from the 1 onwards and gives
    // 0.0001234568. The exponent has a sign and at least two digits, and negative zero loses its
    // sign.
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {4.0f, "4"},
        {-3.0f, "-3"},
        {2.5f, "2.5"},
        {-0.5f, "-0.5"},
        {1250.5f, "1250.5"},
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {0.1f, "0.1"},
        {123.456f, "123.456"},
        {100.0f, "100"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        // The nearest float to 9999999.5 is 1e7 itself: eight integer digits.
        {9999999.5f, "1E+07"},
        {10000000.0f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {-12345678.0f, "-1.234568E+07"},
        {25000000.0f, "2.5E+07"},
        {1e20f, "1E+20"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        // Rounding to seven digits can carry into a new leading digit.
        {9.9999996f, "10"},
        {0.0001f, "0.0001"},
        {0.00012345678f, "0.0001234568"},
        {0.00009999f, "9.999E-05"},
        {0.00001f, "1E-05"},
        {-0.00001f, "-1E-05"},
        {1.5e-10f, "1.5E-10"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToText(c.value), c.text) << "for " << c.value;
    }
}

TEST(TextForm, DoublesRoundToTheSameSevenDigits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.3333333"},
        {2.5, "2.5"},
        {1250.5, "1250.5"},
        // Seven integer digits that round up to eight switch to scientific.
        {9999999.6, "1E+07"},
        {9999999.4, "9999999"},
        // Just below 1e-4 but rounding up to it stays fixed point.
        {0.000099999999, "0.0001"},
        {1e100, "1E+100"},
        {-2.5e-300, "-2.5E-300"},
        {1.2345675, "1.234568"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToText(c.value), c.text) << "for " << c.value;
    }
}

TEST(TextForm, NonFiniteNumbers) {
    EXPECT_EQ(ToText(std::numeric_limits<float>::quiet_NaN()), "NaN");
    // The sign of a NaN is dropped, while the sign of an infinity is kept.
    EXPECT_EQ(ToText(-std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(ToText(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(ToText(-std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST(TextForm, IntegersAndBooleans) {
    EXPECT_EQ(ToText(0), "0");
    EXPECT_EQ(ToText(-3), "-3");
    EXPECT_EQ(ToText(1234567), "1234567");
    EXPECT_EQ(ToText(INT_MAX), "2147483647");
    // INT_MIN has no positive counterpart in int, so a conversion that negated first and then
    // wrote the digits would overflow here.
    EXPECT_EQ(ToText(INT_MIN), "-2147483648");
    EXPECT_EQ(ToText(true), "True");
    EXPECT_EQ(ToText(false), "False");
}

// A locale that writes "1.234.567,5": text forms must not pick it up.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds the character with value 3, not the digit '3'. It means repeated groups of
    // three, so 1234567 would read 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

TEST(TextForm, IgnoresTheGlobalLocale) {
    // The locale takes ownership of the facet. The texts are collected while it is in force and
    // compared once the previous locale is back, so failure messages and later tests are not
    // affected by it.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    const std::string f = ToText(1250.5f);
    const std::string i = ToText(1234567);
    const std::string e = ToText(25000000.0f);
    std::locale::global(previous);
    EXPECT_EQ(f, "1250.5");
    EXPECT_EQ(i, "1234567");
    EXPECT_EQ(e, "2.5E+07");
}

} // namespace
} // namespace bistro::testing
