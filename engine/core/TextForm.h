#pragma once

#include <string>

// The text forms the game shows and logs. They never depend on the C or C++ locale: the decimal separator is
// always "." and numbers carry no group separators.

namespace bistro {

/// An integer in decimal, with a leading "-" when negative.
std::string ToText(int value);
/// A number rounded to 7 significant digits without trailing zeros: fixed point ("2.5", "1250.5", "0.0001")
/// unless the rounded value has more than 7 integer digits or lies below 1e-4, then scientific with at least two
/// exponent digits ("2.5E+07", "1E-05"). Both zeros read "0"; NaN reads "NaN", infinities "Infinity" and
/// "-Infinity".
std::string ToText(double value);
/// As ToText(double): a float and the same value as a double read the same.
std::string ToText(float value);
/// "True" or "False".
std::string ToText(bool value);

} // namespace bistro
