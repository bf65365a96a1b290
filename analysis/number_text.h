#pragma once
// Field texts to numbers and numbers to display texts, with the decimal
// separator of the system passed in (never read from a global).

#include <optional>
#include <string>
#include <string_view>

namespace korven {

// Reads a number typed in a field: optional surrounding spaces, an optional
// sign, digits with at most one decimal separator `sep`, an optional
// exponent (e or E, optional sign, digits). Refuses group separators, any
// other character, an empty text and texts that give no finite number.
std::optional<double> ParseNumber(std::string_view text, char sep);

// Formats with one of the display patterns "#0.#0", "####0", "#0.00",
// "#0.0000": rounded to the pattern's last place, halves away from zero
// (as the shortest decimal text of the double reads), no grouping, a
// leading minus for values that stay negative after rounding.
std::string FormatPattern(double value, std::string_view pattern, char sep);

// Rounds to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);

}  // namespace korven
