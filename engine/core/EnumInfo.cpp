/*
 * Builds an enum's name table from the text of its declaration and searches it in both directions,
 * front to back, so the first match wins.
 */
#include "engine/core/EnumInfo.h"

namespace bistro {
namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}
} // namespace

EnumInfo EnumInfo::Sequential(std::string enumName, std::string_view names) {
    EnumInfo info{std::move(enumName), {}};
    int64_t value = 0;
    while (!names.empty()) {
        size_t comma = names.find(',');
        std::string_view entry = Trim(names.substr(0, comma));
        // Only non-empty entries take a number: "none, rollingPin," gives none = 0 and rollingPin
        // = 1, and the trailing comma adds nothing.
        if (!entry.empty()) {
            info.entries.emplace_back(std::string(entry), value++);
        }
        // Without a comma, substr above took the whole rest, so names is emptied to end the loop.
        names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 1);
    }
    return info;
}

std::optional<int64_t> EnumInfo::ValueOf(std::string_view entryName) const {
    for (const auto& [n, v] : entries) {
        if (n == entryName) {
            return v;
        }
    }
    return std::nullopt;
}

std::string EnumInfo::NameOf(int64_t value) const {
    for (const auto& [n, v] : entries) {
        if (v == value) {
            return n;
        }
    }
    return std::to_string(value);
}

} // namespace bistro
