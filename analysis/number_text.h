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

// A number in a message or a report line: the display pattern, or, from
// 10^12 up in magnitude where the pattern would run to many digits, six
// significant digits with an exponent ("9E+303", "1,23457E+15").
std::string FormatNumber(double value, std::string_view pattern, char sep);

// The shortest text that reads back as exactly `value`, with `sep` as the
// decimal separator: 18.849558, 9500, 1.5e-07, 0.002; 0 for a zero of
// either sign. For full-precision output and for the constants of formulas.
std::string ShortestNumber(double value, char sep);
// The same appended to `out`.
void AppendShortestNumber(std::string& out, double value, char sep);

// A number put into a formula: `digits` significant digits in fixed
// notation, trailing zeros dropped ("0.8571429", "2827.433", "0.0004200").
std::string FormatSignificant(double value, int digits, char sep);

// Rounds to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);

}  // namespace korven
