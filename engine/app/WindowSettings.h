#pragma once

#include <filesystem>
#include <optional>

namespace bistro {

/// A window size in pixels.
struct WindowSize {
    int width = 0;
    int height = 0;
};

/// The window size kept in settings.json ({"window": {"width": 1600, "height": 900}}), used when the command line
/// gives no --size. Absent when the file, the section or a valid pair of positive sizes is missing; a file that
/// cannot be read is not an error (the defaults apply).
std::optional<WindowSize> LoadWindowSize(const std::filesystem::path& settingsFile);

} // namespace bistro
