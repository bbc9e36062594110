/*
 * Reads the window size from the settings file in stages: file, JSON object, section, two sides,
 * then the limit. Each stage that fails returns no size, and the caller keeps its own. A missing
 * file or section is normal and stays silent, while other failures log a warning.
 */
#include "engine/app/WindowSettings.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/data/DataLimits.h"

namespace bistro {

std::optional<WindowSize> LoadWindowSize(const std::filesystem::path& settingsFile, WindowSize largest) {
    std::string text;
    std::string error;
    switch (RegularFile::Read(settingsFile, kMaxSettingsBytes, text, error)) {
    case RegularFile::Status::Missing:
        return std::nullopt;
    case RegularFile::Status::Failed:
        Log::Warning(settingsFile.string() + " " + error + "; the default window size applies");
        return std::nullopt;
    case RegularFile::Status::TooLarge:
        Log::Warning(settingsFile.string() + " is larger than " + std::to_string(kMaxSettingsBytes) +
                     " bytes; the default window size applies");
        return std::nullopt;
    case RegularFile::Status::Ok:
        break;
    }
    // Parsing reports errors as a discarded value instead of throwing, and accepts comments. Text
    // nested too deeply is never parsed: it becomes null and fails the object test below.
    const nlohmann::json doc =
        DataLimits::DepthWithin(text) ? nlohmann::json::parse(text, nullptr, false, true) : nlohmann::json();
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning(settingsFile.string() + ": not a JSON object; the default window size applies");
        return std::nullopt;
    }
    const auto window = doc.find("window");
    if (window == doc.end()) {
        return std::nullopt;
    }
    // Zero stands for every unusable side: absent, not an integer (1600.0 counts as a float),
    // negative, or a section that is no object.
    const auto side = [&](const char* key) -> int64_t {
        if (!window->is_object() || !window->contains(key) || !(*window)[key].is_number_integer()) {
            return 0;
        }
        return std::max<int64_t>(0, (*window)[key].get<int64_t>());
    };
    const int64_t width = side("width");
    const int64_t height = side("height");
    if (width == 0 || height == 0) {
        Log::Warning(settingsFile.string() + ": \"window\" needs a positive width and height; the default applies");
        return std::nullopt;
    }
    // The limit is applied in 64 bits before narrowing, so 5000000000 becomes 7680 under the
    // default limit rather than overflowing int. Sides are cut separately: 3000x1000 within
    // 1920x1080 gives 1920x1000, so proportions can change.
    const WindowSize size{static_cast<int>(std::min<int64_t>(width, largest.width)),
                          static_cast<int>(std::min<int64_t>(height, largest.height))};
    if (size.width != width || size.height != height) {
        Log::Warning(fmt::format("{}: a {}x{} window does not fit the display; opening {}x{}", settingsFile.string(),
                                 width, height, size.width, size.height));
    }
    return size;
}

} // namespace bistro
