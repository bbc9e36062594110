/*
 * Writes a series of settings texts to one file, loads the window size from each against a display
 * of 1920 by 1080, and checks both the size and whether a warning was logged.
 */
#include <gtest/gtest.h>

#include "engine/app/WindowSettings.h"
#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

namespace bistro::testing {
namespace {

TEST(WindowSettings, TheKeptSizeAppliesOnlyWhenItIsAValidPairAndFitsTheDisplay) {
    struct Case {
        const char* text;
        std::optional<std::pair<int, int>> size;
        bool warns;
    };
    // An oversized side is cut to the display by itself: 99999999 by 900 becomes 1920 by 900, with
    // a warning. A size equal to the display passes quietly. No window entry is no fault, but half
    // a pair is.
    const Case cases[] = {
        {R"({"window": {"width": 1600, "height": 900}, "ads": {}})", std::pair{1600, 900}, false},
        {R"({"ads": {"fill": 1}})", std::nullopt, false},
        {R"({"window": {"width": 1600}})", std::nullopt, true},
        {R"({"window": {"width": -5, "height": 900}})", std::nullopt, true},
        {R"({"window": {"width": 1600.5, "height": 900}})", std::nullopt, true},
        {R"({"window": {"width": 99999999, "height": 900}})", std::pair{1920, 900}, true},
        {R"({"window": {"width": 16384, "height": 16384}})", std::pair{1920, 1080}, true},
        {R"({"window": {"width": 1920, "height": 1080}})", std::pair{1920, 1080}, false},
        {"not json", std::nullopt, true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto file = dir.Write("settings.json", c.text);
        LogCapture logs;
        std::optional<WindowSize> size = LoadWindowSize(file, WindowSize{1920, 1080}); // the display's size
        // Ends the test on a mismatch, so the expected pair is read below only when it holds a
        // value.
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_EQ(size->width, c.size->first);
            EXPECT_EQ(size->height, c.size->second);
        }
        EXPECT_EQ(!logs.Texts(LogLevel::Warning).empty(), c.warns);
    }
    EXPECT_FALSE(LoadWindowSize(dir.path() / "missing.json")); // no file: the defaults, quietly
}

} // namespace
} // namespace bistro::testing
