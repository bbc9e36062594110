/*
 * Guards JSON input with a scan of the raw text that measures nesting without parsing, and with
 * two number readers that refuse values their target type cannot hold. The readers write to out
 * only when they return true. The scan stops at the first bracket beyond the limit and does not
 * check that the text is valid JSON.
 */
#include "engine/data/DataLimits.h"

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace bistro {

bool DataLimits::DepthWithin(std::string_view text, int limit) {
    int depth = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '"') {
            // Brackets inside a string do not count. Stepping over the character after a backslash
            // keeps an escaped quote from ending the string early.
            for (++i; i < n && text[i] != '"'; ++i) {
                if (text[i] == '\\') {
                    ++i;
                }
            }
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') {
                ++i;
            }
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

std::string DataLimits::DepthMessage() { return "nested deeper than " + std::to_string(MaxJsonDepth) + " levels"; }

bool DataLimits::ReadFloat(const nlohmann::json& value, float& out) {
    if (!value.is_number()) {
        return false;
    }
    const double v = value.get<double>();
    // Beyond the largest float the conversion is undefined; the shortest decimal of the largest float lies just
    // above it and still rounds to it, so the bound is the halfway point to 2^128.
    constexpr double roundsToInfinity = 0x1.ffffffp+127;
    // The bound itself is refused, because a tie rounds to even, which here means 2^128, infinity
    // for a float.
    if (!std::isfinite(v) || std::fabs(v) >= roundsToInfinity) {
        return false;
    }
    constexpr double largest = std::numeric_limits<float>::max();
    if (std::fabs(v) > largest) {
        out = v > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    } else {
        out = static_cast<float>(v);
    }
    return true;
}

bool DataLimits::ReadInt(const nlohmann::json& value, std::int32_t& out) {
    // Unsigned values are tested first: read as int64_t, 2^64 - 1 would become -1 and pass the
    // range check below.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return false;
        }
        out = static_cast<std::int32_t>(v);
        return true;
    }
    if (!value.is_number_integer()) {
        return false;
    }
    const auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    out = static_cast<std::int32_t>(v);
    return true;
}

} // namespace bistro
