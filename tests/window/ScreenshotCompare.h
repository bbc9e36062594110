#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bistro::testing {

/// An 8-bit RGBA image, rows top-down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    /// Reads a PNG; an empty image when the file cannot be read.
    static Image Load(const std::filesystem::path& file);
    bool empty() const { return pixels.empty(); }
    /// The pixel at (x, y) from the top left, channels 0..3.
    const uint8_t* At(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

/// A named rectangle in pixels from the top left, as image viewers show them.
struct Region {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

/// Compares `actual` with `expected` region by region: a region matches when its mean channel difference is at most
/// `meanTolerance` and at most 1% of its pixels differ by more than `pixelTolerance` in some channel. Returns one line
/// per region that does not match (empty when all do, or a line about differing sizes).
std::vector<std::string> CompareRegions(const Image& actual, const Image& expected, const std::vector<Region>& regions,
                                        double meanTolerance = 3.0, int pixelTolerance = 24);

/// The whole image split into a grid of `columns` x `rows` regions named "r<row>c<column>".
std::vector<Region> Grid(int width, int height, int columns, int rows);

/// The mean colour (0..255 per channel) of a region.
std::vector<double> MeanColor(const Image& image, const Region& region);

/// True when the reference images are being re-recorded (BISTRO_RECORD_REFERENCES=1, set by
/// `make record-window-references`).
bool RecordingReferences();

/// The reference image folder of the source tree.
std::filesystem::path ReferenceDir();

/// Checks `screenshot` against the reference of that name (or, while recording, copies it there); fails the
/// calling test with the regions that differ, or when the reference is missing.
void ExpectMatchesReference(const std::filesystem::path& screenshot, const std::string& referenceName,
                            const std::vector<Region>& regions);

} // namespace bistro::testing
