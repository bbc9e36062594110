/*
 * Loads UI fonts into a bare ImFontAtlas and checks the faces that Pick then returns at several
 * sizes. The font file lookup is tested apart from loading, also when it was started ahead of
 * need. A LogCapture made before each load counts its warnings: none with the installed family,
 * one with a missing family.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/imgui/UiFonts.h"

namespace bistro::testing {
namespace {

TEST(UiFonts, DejaVuSansCoversLatinAndThePunctuationTheGameWrites) {
    ASSERT_FALSE(UiFonts::FindFontFile(UiFonts::kFamily).empty()) << "fonts-dejavu-core is not installed";
    ImFontAtlas atlas;
    UiFonts fonts;
    LogCapture capture;
    EXPECT_TRUE(fonts.Load(atlas));
    EXPECT_TRUE(capture.Texts(LogLevel::Warning).empty());
    EXPECT_TRUE(atlas.IsBuilt());
    for (float size : {10.0f, 24.0f, 40.0f, 120.0f}) {
        ImFont* face = fonts.Pick(size);
        ASSERT_NE(face, nullptr);
        // FindGlyphNoFallback gives null for a missing glyph, where FindGlyph would return the
        // fallback glyph and hide the gap.
        for (unsigned int c : {0x41u /* A */, 0xE9u /* é */, 0x2014u /* — */, 0x2026u /* … */}) {
            EXPECT_NE(face->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << std::hex << c;
        }
    }
    EXPECT_GE(fonts.Pick(24.0f)->FontSize, 24.0f) << "text is scaled down from a larger face, never up";
    EXPECT_LE(fonts.Pick(10.0f)->FontSize, fonts.Pick(40.0f)->FontSize);
}

TEST(UiFonts, ALookupStartedAheadGivesItsOwnFamilysAnswerOnly) {
    const std::string dejaVu = UiFonts::FindFontFile(UiFonts::kFamily);
    ASSERT_FALSE(dejaVu.empty());
    UiFonts::LookUpSoon(UiFonts::kFamily);
    EXPECT_EQ(UiFonts::FindFontFile(UiFonts::kFamily), dejaVu);
    // Another family asked for meanwhile is looked up itself, and the early answer waits for its own family.
    UiFonts::LookUpSoon(UiFonts::kFamily);
    // This lookup runs while the early one for kFamily is still unclaimed, so an answer handed to
    // the wrong caller would show here as a non-empty path.
    EXPECT_TRUE(UiFonts::FindFontFile("No Such Family Anywhere").empty());
    EXPECT_EQ(UiFonts::FindFontFile(UiFonts::kFamily), dejaVu);
}

TEST(UiFonts, AMissingFamilyFallsBackToTheBuiltInFontWithOneWarning) {
    EXPECT_TRUE(UiFonts::FindFontFile("No Such Family Anywhere").empty());
    ImFontAtlas atlas;
    UiFonts fonts;
    LogCapture capture;
    // Mutes the console only around the load that is expected to warn; the capture must still
    // count that warning.
    Log::SetConsole(false);
    EXPECT_FALSE(fonts.Load(atlas, "No Such Family Anywhere"));
    Log::SetConsole(true);
    EXPECT_EQ(capture.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_FALSE(fonts.usingFamily());
    ASSERT_NE(fonts.Pick(30.0f), nullptr);
    EXPECT_NE(fonts.Pick(30.0f)->FindGlyphNoFallback('A'), nullptr);
    EXPECT_TRUE(atlas.IsBuilt());
}

} // namespace
} // namespace bistro::testing
