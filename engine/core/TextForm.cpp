/*
 * Turns numbers and booleans into text. A double is first reduced to its rounded decimal digits
 * and exponent, which then decide between fixed and scientific layout; the float overload widens
 * and takes the same path.
 */
#include "engine/core/TextForm.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace bistro {

namespace {

constexpr int kSignificantDigits = 7;

} // namespace

std::string ToText(int value) {
    // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string ToText(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // Catches negative zero too, which would otherwise keep its sign.
    if (value == 0) {
        return "0";
    }
    // to_chars rounds the exact binary value correctly and never looks at the locale. Its scientific form
    // "d.dddddde+XX" carries the digits and the exponent after rounding (9.9999996 becomes 1.000000e+01).
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, kSignificantDigits - 1);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    // 2.5 arrives here as 2500000 and leaves as 25; at least one digit stays.
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    int exponent = 0;
    // from_chars rejects a leading plus, so parsing starts after the sign, which is applied
    // separately.
    std::from_chars(text.data() + e + 2, text.data() + text.size(), exponent);
    if (text[e + 1] == '-') {
        exponent = -exponent;
    }

    std::string out = negative ? "-" : "";
    // The exponent is the one after rounding: 9999999.6 becomes 1.000000e+07 and reads 1E+07.
    if (exponent >= kSignificantDigits || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "E-" : "E+";
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) {
            out += '0';
        }
        out += ToText(magnitude);
    } else if (exponent >= 0) {
        const auto integerDigits = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= integerDigits) {
            out += digits;
            // 1200 has digits 12 and exponent 3, so two zeros fill the four integer places.
            out.append(integerDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, integerDigits);
            out += '.';
            out.append(digits, integerDigits);
        }
    } else {
        out += "0.";
        // 0.00025 has digits 25 and exponent -4, so three zeros precede them.
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

std::string ToText(float value) { return ToText(static_cast<double>(value)); }

std::string ToText(bool value) { return value ? "True" : "False"; }

} // namespace bistro
