#include "analysis/float_chars.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include <locale.h>

#if defined(KORVEN_FLOAT_CHARS_FALLBACK) || !defined(__cpp_lib_to_chars) || \
    __cpp_lib_to_chars < 201611L
#define KORVEN_FLOAT_CHARS_STANDARD 0
#else
#define KORVEN_FLOAT_CHARS_STANDARD 1
#endif

namespace korven {
namespace {

// The C library's decimal point follows LC_NUMERIC, which the window sets
// from the system: switch this thread to the "C" locale around each call.
class CLocaleScope {
 public:
  CLocaleScope() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (c != locale_t{}) previous_ = uselocale(c);
  }
  ~CLocaleScope() {
    if (previous_ != locale_t{}) uselocale(previous_);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_{};
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether [p, last) starts with `word`, letters in either case.
bool StartsWithWord(const char* p, const char* last, const char* word) {
  for (; *word != '\0'; ++word, ++p) {
    if (p == last || Lower(*p) != *word) return false;
  }
  return true;
}

std::to_chars_result CopyOut(char* first, char* last, const char* text,
                             std::size_t size) {
  if (static_cast<std::size_t>(last - first) < size) {
    return {last, std::errc::value_too_large};
  }
  std::memcpy(first, text, size);
  return {first + size, std::errc()};
}

// Shortest round-trip decimal of a positive finite double: up to 17 digits
// (no trailing zeros) and the exponent of the first, value = d.ddd x 10^exp.
struct Decimal {
  char digits[18];
  int count;
  int exponent;
};

// Reads "d.ddde[+-]xx" (printf %e) into digits and exponent.
void SplitScientific(const char* text, Decimal& d) {
  d.count = 0;
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (IsDigit(*p)) d.digits[d.count++] = *p;
  }
  d.exponent = std::atoi(p + 1);
}

double ReadBack(const Decimal& d) {
  char text[40];
  std::memcpy(text, d.digits, d.count);
  std::snprintf(text + d.count, sizeof text - d.count, "e%d",
                d.exponent - (d.count - 1));
  return std::strtod(text, nullptr);
}

// The neighbour one unit of the last digit up (or down) from d.
Decimal Step(Decimal d, bool up) {
  int k = d.count - 1;
  if (up) {
    while (k >= 0 && d.digits[k] == '9') d.digits[k--] = '0';
    if (k >= 0) {
      ++d.digits[k];
    } else {  // 99..9 -> 100..0 one place up
      d.digits[0] = '1';
      ++d.exponent;
    }
  } else {
    while (k > 0 && d.digits[k] == '0') d.digits[k--] = '9';
    --d.digits[k];  // the first digit is never 0
    if (d.digits[0] == '0') {  // 100..0 -> 99..9 one place down
      for (int j = 0; j < d.count; ++j) d.digits[j] = '9';
      --d.exponent;
    }
  }
  return d;
}

// printf rounds to the nearest decimal of each length; where that one does
// not read back but the neighbour on the other side of the value does (the
// gap below a power of two is half the gap above), the neighbour is the
// text of that length. Whether a decimal of `precision` digits reads back,
// and which, in `d`.
bool ReadsBackAt(double magnitude, int precision, Decimal& d) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", precision - 1, magnitude);
  SplitScientific(text, d);
  const double back = ReadBack(d);
  if (back == magnitude) return true;
  const Decimal other = Step(d, back < magnitude);
  if (ReadBack(other) != magnitude) return false;
  d = other;
  return true;
}

// Once a length reads back every longer one does (the shorter text padded
// with a zero is a candidate, and the nearest or its neighbour is at least
// as good), and 17 digits always do: the shortest length is found by
// halving 1..17, five tries where counting up took up to seventeen.
Decimal ShortestDecimal(double magnitude) {
  int lo = 1;
  int hi = 17;
  Decimal found{};
  bool haveFound = false;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    Decimal d{};
    if (ReadsBackAt(magnitude, mid, d)) {
      hi = mid;
      found = d;
      haveFound = true;
    } else {
      lo = mid + 1;
    }
  }
  if (!haveFound) ReadsBackAt(magnitude, 17, found);
  while (found.count > 1 && found.digits[found.count - 1] == '0') --found.count;
  return found;
}

int ExponentLength(int exponent) {
  const int a = exponent < 0 ? -exponent : exponent;
  return a >= 100 ? 3 : 2;
}

int ScientificLength(const Decimal& d) {
  return d.count + (d.count > 1 ? 1 : 0) + 2 + ExponentLength(d.exponent);
}

int FixedLength(const Decimal& d) {
  if (d.exponent >= d.count - 1) return d.exponent + 1;
  if (d.exponent >= 0) return d.count + 1;
  return d.count + 1 - d.exponent;
}

std::string ScientificText(const Decimal& d) {
  std::string text(1, d.digits[0]);
  if (d.count > 1) {
    text += '.';
    text.append(d.digits + 1, d.count - 1);
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+',
                d.exponent < 0 ? -d.exponent : d.exponent);
  return text + exponent;
}

std::string FixedText(const Decimal& d, double magnitude) {
  if (d.exponent >= d.count - 1) {
    // A whole number: its exact digits, as printf writes them (the shortest
    // digits padded with zeros would be as long but farther from the value).
    char text[320];
    const int n = std::snprintf(text, sizeof text, "%.0f", magnitude);
    return std::string(text, n);
  }
  if (d.exponent >= 0) {
    std::string text(d.digits, d.exponent + 1);
    text += '.';
    text.append(d.digits + d.exponent + 1, d.count - d.exponent - 1);
    return text;
  }
  std::string text = "0.";
  text.append(-d.exponent - 1, '0');
  text.append(d.digits, d.count);
  return text;
}

std::to_chars_result NonFinite(char* first, char* last, double value) {
  const char* text = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan")
                                       : (value < 0 ? "-inf" : "inf");
  return CopyOut(first, last, text, std::strlen(text));
}

// fmt == chars_format{} for the plain shortest form.
std::to_chars_result Shortest(char* first, char* last, double value,
                              std::chars_format fmt) {
  if (!std::isfinite(value)) return NonFinite(first, last, value);
  const CLocaleScope cLocale;
  std::string text = std::signbit(value) ? "-" : "";
  const double magnitude = std::fabs(value);
  Decimal d{};
  if (magnitude == 0.0) {
    d.digits[0] = '0';
    d.count = 1;
    d.exponent = 0;
  } else {
    d = ShortestDecimal(magnitude);
  }
  bool fixed = false;
  switch (fmt) {
    case std::chars_format::fixed:
      fixed = true;
      break;
    case std::chars_format::scientific:
      fixed = false;
      break;
    case std::chars_format::general:
      // printf's %g rule with its default precision: fixed for
      // -4 <= X < 6, the digits still the shortest ones.
      fixed = d.exponent >= -4 && d.exponent < 6;
      break;
    default:
      if (fmt != std::chars_format{}) return {first, std::errc::invalid_argument};
      fixed = magnitude == 0.0 || FixedLength(d) <= ScientificLength(d);
      break;
  }
  text += fixed ? FixedText(d, magnitude) : ScientificText(d);
  return CopyOut(first, last, text.data(), text.size());
}

std::to_chars_result WithPrecision(char* first, char* last, double value,
                                   std::chars_format fmt, int precision) {
  const char* format = nullptr;
  switch (fmt) {
    case std::chars_format::fixed:
      format = "%.*f";
      break;
    case std::chars_format::scientific:
      format = "%.*e";
      break;
    case std::chars_format::general:
      format = "%.*g";
      break;
    default:
      return {first, std::errc::invalid_argument};
  }
  if (!std::isfinite(value)) return NonFinite(first, last, value);
  if (precision < 0) precision = 6;
  const CLocaleScope cLocale;
  char small[128];
  const int n = std::snprintf(small, sizeof small, format, precision, value);
  if (n < 0) return {last, std::errc::value_too_large};
  if (static_cast<std::size_t>(n) < sizeof small) {
    return CopyOut(first, last, small, static_cast<std::size_t>(n));
  }
  if (n > last - first) return {last, std::errc::value_too_large};
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), format, precision, value);
  return CopyOut(first, last, big.data(), static_cast<std::size_t>(n));
}

std::atomic<bool> gFallbackForTesting{false};

#if KORVEN_FLOAT_CHARS_STANDARD
bool UseFallback() {
  return gFallbackForTesting.load(std::memory_order_relaxed);
}
#endif

}  // namespace

namespace detail {

std::to_chars_result FallbackToChars(char* first, char* last, double value) {
  return Shortest(first, last, value, std::chars_format{});
}

std::to_chars_result FallbackToChars(char* first, char* last, double value,
                                     std::chars_format fmt) {
  if (fmt == std::chars_format{}) return {first, std::errc::invalid_argument};
  return Shortest(first, last, value, fmt);
}

std::to_chars_result FallbackToChars(char* first, char* last, double value,
                                     std::chars_format fmt, int precision) {
  return WithPrecision(first, last, value, fmt, precision);
}

// The pattern of std::from_chars in chars_format::general: an optional '-'
// (no '+', no spaces, no "0x"), "inf", "infinity" or "nan" with an optional
// "(chars)", or digits with at most one '.' and at least one digit, then an
// exponent only when it has digits. A value too large, or too small to be
// anything but zero, is result_out_of_range and leaves `value` alone.
std::from_chars_result FallbackFromChars(const char* first, const char* last,
                                         double& value) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;

  if (StartsWithWord(p, last, "inf")) {
    p += StartsWithWord(p, last, "infinity") ? 8 : 3;
    value = negative ? -HUGE_VAL : HUGE_VAL;
    return {p, std::errc()};
  }
  if (StartsWithWord(p, last, "nan")) {
    p += 3;
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (IsDigit(*q) || *q == '_' ||
                           (Lower(*q) >= 'a' && Lower(*q) <= 'z'))) {
        ++q;
      }
      if (q != last && *q == ')') p = q + 1;
    }
    value = negative ? -std::nan("") : std::nan("");
    return {p, std::errc()};
  }

  const char* const numberBegin = p;
  bool anyDigit = false;
  bool nonzeroDigit = false;
  for (; p != last && IsDigit(*p); ++p) {
    anyDigit = true;
    nonzeroDigit = nonzeroDigit || *p != '0';
  }
  if (p != last && *p == '.') {
    ++p;
    for (; p != last && IsDigit(*p); ++p) {
      anyDigit = true;
      nonzeroDigit = nonzeroDigit || *p != '0';
    }
  }
  if (!anyDigit) return {first, std::errc::invalid_argument};
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && IsDigit(*q)) {
      while (q != last && IsDigit(*q)) ++q;
      p = q;
    }
  }

  const std::string text(numberBegin, p);
  double result = 0.0;
  {
    const CLocaleScope cLocale;
    result = std::strtod(text.c_str(), nullptr);
  }
  if (std::isinf(result) || (result == 0.0 && nonzeroDigit)) {
    return {p, std::errc::result_out_of_range};
  }
  value = negative ? -result : result;
  return {p, std::errc()};
}

void UseFallbackForTesting(bool on) {
  gFallbackForTesting.store(on, std::memory_order_relaxed);
}

}  // namespace detail

std::to_chars_result FloatToChars(char* first, char* last, double value) {
#if KORVEN_FLOAT_CHARS_STANDARD
  if (!UseFallback()) return std::to_chars(first, last, value);
#endif
  return detail::FallbackToChars(first, last, value);
}

std::to_chars_result FloatToChars(char* first, char* last, double value,
                                  std::chars_format fmt) {
#if KORVEN_FLOAT_CHARS_STANDARD
  if (!UseFallback()) return std::to_chars(first, last, value, fmt);
#endif
  return detail::FallbackToChars(first, last, value, fmt);
}

std::to_chars_result FloatToChars(char* first, char* last, double value,
                                  std::chars_format fmt, int precision) {
#if KORVEN_FLOAT_CHARS_STANDARD
  if (!UseFallback()) return std::to_chars(first, last, value, fmt, precision);
#endif
  return detail::FallbackToChars(first, last, value, fmt, precision);
}

std::from_chars_result FloatFromChars(const char* first, const char* last,
                                      double& value) {
#if KORVEN_FLOAT_CHARS_STANDARD
  if (!UseFallback()) return std::from_chars(first, last, value);
#endif
  return detail::FallbackFromChars(first, last, value);
}

}  // namespace korven
