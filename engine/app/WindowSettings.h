#pragma once

#include <filesystem>
#include <optional>

namespace bistro {

/// A window size in pixels.
struct WindowSize {
    int width = 0;
    int height = 0;
};

/// The largest window a run without a display takes from settings (8K UHD); a display limits it further.
inline constexpr WindowSize kMaxHeadlessWindow{7680, 4320};

/// Largest settings.json read; a settings file is a few hundred bytes, anything far larger is not one.
inline constexpr std::uintmax_t kMaxSettingsBytes = 1u << 20;

/// The window size kept in settings.json ({"window": {"width": 1600, "height": 900}}), used when the command line
/// gives no --size. Absent when the file, the section or a valid pair of positive sizes is missing; a file that
/// cannot be read is not an error (the defaults apply). A side larger than `largest` (what the display can take) is
/// brought down to it, with one warning.
std::optional<WindowSize> LoadWindowSize(const std::filesystem::path& settingsFile,
                                         WindowSize largest = kMaxHeadlessWindow);

} // namespace bistro
