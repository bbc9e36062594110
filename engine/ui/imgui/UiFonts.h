#pragma once

#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace bistro {

/// The interface's fonts in an ImGui font atlas: one family rasterised at a few pixel sizes, each covering Basic
/// Latin, Latin-1 and General Punctuation (so "—" and "…" show), found through fontconfig. When the family cannot be
/// found or read, ImGui's built-in font stands in (ASCII only) after one warning. Needs no window or GL context.
class UiFonts {
public:
    /// The family the interface is set in.
    static constexpr const char* kFamily = "DejaVu Sans";
    /// The glyph ranges every face covers (pairs of first and last code points, 0-terminated).
    static const unsigned short* GlyphRanges();
    /// The file fontconfig gives for a family, or "" when none of that family is installed (the answer of
    /// LookUpSoon's lookup when one was started for this family).
    static std::string FindFontFile(const std::string& family);
    /// Starts fontconfig's lookup of the family on a worker thread, for the next FindFontFile of it to take: loading
    /// fontconfig's configuration and cache takes a while, which start-up spends opening the window meanwhile.
    static void LookUpSoon(const std::string& family = kFamily);

    /// Adds the faces to `atlas` (the first becomes ImGui's default font, for its own windows) and builds it.
    /// Returns false, after one warning, when the family was not found and the built-in font stands in.
    bool Load(ImFontAtlas& atlas, const std::string& family = kFamily);
    /// The face to draw text of `pixels` height with: the smallest face at least that large, else the largest.
    ImFont* Pick(float pixels) const;
    /// The family's file is in use (false: the built-in font).
    bool usingFamily() const { return usingFamily_; }

private:
    std::vector<ImFont*> faces_; ///< by increasing size
    bool usingFamily_ = false;
};

} // namespace bistro
