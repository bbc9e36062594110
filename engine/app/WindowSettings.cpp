/*
 * Reads the window size out of the settings JSON, treating whatever it cannot use as absent so
 * that the caller's default stands. A missing file or section passes silently; malformed JSON or a
 * bad size logs a warning.
 */
#include "engine/app/WindowSettings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace bistro {
namespace {
// Larger than any display this game will meet; guards against a typo opening a window the size of a wall.
constexpr int kMaxSide = 16384;
} // namespace

std::optional<WindowSize> LoadWindowSize(const std::filesystem::path& settingsFile) {
    std::ifstream in(settingsFile, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Parse errors yield a discarded value instead of an exception, and comments in the file are
    // accepted.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning(settingsFile.string() + ": not a JSON object; the default window size applies");
        return std::nullopt;
    }
    const auto window = doc.find("window");
    if (window == doc.end()) {
        return std::nullopt;
    }
    const auto side = [&](const char* key) -> int {
        if (!window->is_object() || !window->contains(key) || !(*window)[key].is_number_integer()) {
            return 0;
        }
        // Range-checked at 64 bits, before narrowing: 4294967297 cut to int first would pass as 1.
        const int64_t v = (*window)[key].get<int64_t>();
        return v > 0 && v <= kMaxSide ? static_cast<int>(v) : 0;
    };
    const WindowSize size{side("width"), side("height")};
    if (size.width == 0 || size.height == 0) {
        Log::Warning(settingsFile.string() + ": \"window\" needs a positive width and height; the default applies");
        return std::nullopt;
    }
    return size;
}

} // namespace bistro
