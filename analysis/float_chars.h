#pragma once
// Doubles to characters and back, for number_text.cpp only.
//
// std::to_chars / std::from_chars of a double where the C++ library has
// them; otherwise (some C++ libraries have them for integers only, and
// KORVEN_FLOAT_CHARS_FALLBACK forces it) the C library's snprintf/strtod in
// the "C" locale, shaped to give the same characters, the same error and the
// same end pointer as the standard functions.

#include <charconv>

namespace korven {

// The shortest text that reads back as `value`: fixed or scientific,
// whichever is shorter, fixed on a tie (as std::to_chars(first, last, value)).
std::to_chars_result FloatToChars(char* first, char* last, double value);
// The shortest text in the given notation (fixed, scientific or general).
std::to_chars_result FloatToChars(char* first, char* last, double value,
                                  std::chars_format fmt);
// The given notation with `precision` (as printf's %f, %e, %g).
std::to_chars_result FloatToChars(char* first, char* last, double value,
                                  std::chars_format fmt, int precision);
// Reads a double in chars_format::general (as std::from_chars).
std::from_chars_result FloatFromChars(const char* first, const char* last,
                                      double& value);

namespace detail {

// The C-library versions, built on every platform so that both can be
// compared where the standard functions exist.
std::to_chars_result FallbackToChars(char* first, char* last, double value);
std::to_chars_result FallbackToChars(char* first, char* last, double value,
                                     std::chars_format fmt);
std::to_chars_result FallbackToChars(char* first, char* last, double value,
                                     std::chars_format fmt, int precision);
std::from_chars_result FallbackFromChars(const char* first, const char* last,
                                         double& value);

// Routes FloatToChars/FloatFromChars to the C-library versions while on, so
// that the number texts built on them can be compared both ways.
void UseFallbackForTesting(bool on);

}  // namespace detail
}  // namespace korven
