/*
 * Judges screenshots by averages over rectangles, so small pixel differences pass while a visible
 * change in one place fails. ExpectMatchesReference drives the work: it loads the screenshot, then
 * either copies it over the reference when recording or loads the reference and hands both images
 * to CompareRegions, whose lines become test failures. Grid supplies regions that tile a picture,
 * and MeanColor lets a test check a colour with no reference at all.
 */
#include "tests/window/ScreenshotCompare.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

namespace bistro::testing {

Image Image::Load(const std::filesystem::path& file) {
    Image image;
    int channels = 0;
    // Asking for 4 channels makes stb_image convert whatever the file holds to RGBA, which the
    // 4-byte stride in At depends on; `channels` receives the file's own count and is not used.
    stbi_uc* data = stbi_load(file.string().c_str(), &image.width, &image.height, &channels, 4);
    if (!data) {
        return {};
    }
    image.pixels.assign(data, data + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(data);
    return image;
}

std::vector<std::string> CompareRegions(const Image& actual, const Image& expected, const std::vector<Region>& regions,
                                        double meanTolerance, int pixelTolerance) {
    // One (x, y) indexes both images below, so they must be the same size; a mismatch ends the
    // comparison with this single line.
    if (actual.width != expected.width || actual.height != expected.height) {
        return {
            fmt::format("size {}x{}, reference {}x{}", actual.width, actual.height, expected.width, expected.height)};
    }
    std::vector<std::string> failures;
    for (const Region& r : regions) {
        // Both edges are clamped, not the width: x = -10 with width 30 covers columns 0 to 19, and
        // a region wholly outside shrinks to nothing.
        const int x0 = std::clamp(r.x, 0, actual.width), x1 = std::clamp(r.x + r.width, 0, actual.width);
        const int y0 = std::clamp(r.y, 0, actual.height), y1 = std::clamp(r.y + r.height, 0, actual.height);
        double sum = 0.0;
        long long off = 0, count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint8_t* a = actual.At(x, y);
                const uint8_t* e = expected.At(x, y);
                // A pixel counts as off once, by its worst colour channel; alpha is not compared.
                int worst = 0;
                for (int c = 0; c < 3; ++c) {
                    const int d = std::abs(int{a[c]} - int{e[c]});
                    sum += d;
                    worst = std::max(worst, d);
                }
                off += worst > pixelTolerance ? 1 : 0;
                ++count;
            }
        }
        // Skipping an empty region also keeps the divisions below from dividing by zero.
        if (count == 0) {
            continue;
        }
        const double mean = sum / (3.0 * static_cast<double>(count));
        const double share = static_cast<double>(off) / static_cast<double>(count);
        // The mean catches a slight shift over the whole region, the share a small sharp change.
        // In an 80x60 region, 49 pixels turned from black to white give a mean of only 2.6 but a
        // share of 1.02%, which fails.
        if (mean > meanTolerance || share > 0.01) {
            failures.push_back(fmt::format("region {} ({},{} {}x{}): mean difference {:.2f}, {:.2f}% of pixels off",
                                           r.name, r.x, r.y, r.width, r.height, mean, share * 100.0));
        }
    }
    return failures;
}

std::vector<Region> Grid(int width, int height, int columns, int rows) {
    std::vector<Region> regions;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Multiplying before dividing makes neighbours share an edge and the last one end
            // exactly at the border: 100 pixels in 3 columns split at 33 and 66, giving widths 33,
            // 33 and 34.
            const int x0 = width * column / columns, x1 = width * (column + 1) / columns;
            const int y0 = height * row / rows, y1 = height * (row + 1) / rows;
            regions.push_back({fmt::format("r{}c{}", row, column), x0, y0, x1 - x0, y1 - y0});
        }
    }
    return regions;
}

std::vector<double> MeanColor(const Image& image, const Region& region) {
    std::vector<double> mean(3, 0.0);
    long long count = 0;
    for (int y = std::max(region.y, 0); y < std::min(region.y + region.height, image.height); ++y) {
        for (int x = std::max(region.x, 0); x < std::min(region.x + region.width, image.width); ++x) {
            for (int c = 0; c < 3; ++c) {
                mean[static_cast<size_t>(c)] += image.At(x, y)[c];
            }
            ++count;
        }
    }
    for (double& m : mean) {
        // A region with no pixels inside the image yields zeros, the same as black.
        m = count > 0 ? m / static_cast<double>(count) : 0.0;
    }
    return mean;
}

bool RecordingReferences() {
    const char* value = std::getenv("BISTRO_RECORD_REFERENCES");
    return value && std::string_view(value) == "1";
}

std::filesystem::path ReferenceDir() { return std::filesystem::path(BISTRO_SOURCE_DIR) / "tests/window/reference"; }

void ExpectMatchesReference(const std::filesystem::path& screenshot, const std::string& referenceName,
                            const std::vector<Region>& regions) {
    // This check comes before recording, so an unreadable screenshot cannot replace a reference. A
    // failed ASSERT leaves only this helper; the calling test runs on.
    const Image actual = Image::Load(screenshot);
    ASSERT_FALSE(actual.empty()) << "no screenshot at " << screenshot;
    const std::filesystem::path reference = ReferenceDir() / referenceName;
    if (RecordingReferences()) {
        std::filesystem::create_directories(reference.parent_path());
        std::filesystem::copy_file(screenshot, reference, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    const Image expected = Image::Load(reference);
    ASSERT_FALSE(expected.empty()) << "no reference image " << reference
                                   << "; record it with `make record-window-references`";
    const std::vector<std::string> failures = CompareRegions(actual, expected, regions);
    if (failures.empty()) {
        return;
    }
    // The run's folder goes with the test: keep the screenshot where a developer can look at it.
    const std::filesystem::path kept = std::filesystem::temp_directory_path() / ("bistro-window-" + referenceName);
    // The error_code overload does not throw on a failed copy, so the failures below are still
    // reported.
    std::error_code ignored;
    std::filesystem::copy_file(screenshot, kept, std::filesystem::copy_options::overwrite_existing, ignored);
    for (const std::string& failure : failures) {
        ADD_FAILURE() << referenceName << ": " << failure << " (screenshot kept at " << kept.string() << ")";
    }
}

} // namespace bistro::testing
