#include "analysis/number_text.h"

#include "analysis/float_chars.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace korven {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Every whole number up to 2^53 and every power of ten up to 10^22 is exact
// in a double.
constexpr std::uint64_t kExactWhole = std::uint64_t{1} << 53;
constexpr long kExactPowers = 22;
constexpr double kPowersOfTen[kExactPowers + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

std::optional<double> ParseNumber(std::string_view text, char sep) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  text = text.substr(b, e - b);

  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t numberBegin = i;
  // The digits as one whole number while it stays exact in a double, and
  // the number of them after the separator.
  int mantissaDigits = 0;
  bool seenSep = false;
  std::uint64_t whole = 0;
  bool wholeExact = true;
  long fractionDigits = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      ++mantissaDigits;
      fractionDigits += seenSep;
      if (whole <= (kExactWhole - 9) / 10) {
        whole = whole * 10 + static_cast<unsigned>(c - '0');
      } else {
        wholeExact = false;
      }
    } else if (c == sep && !seenSep) {
      seenSep = true;
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return std::nullopt;
  const std::size_t mantissaEnd = i;
  long exponent = 0;  // saturated: its size only has to tell the range
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      ++i;
    }
    int expDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      ++expDigits;
      if (exponent < 1000000000L) exponent = exponent * 10 + (text[i] - '0');
    }
    if (expDigits == 0) return std::nullopt;
    if (negativeExponent) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;

  // A whole number and a power of ten that are both exact in a double give
  // the correctly rounded value in one multiplication or division.
  const long scale = exponent - fractionDigits;
  if (wholeExact && scale >= -kExactPowers && scale <= kExactPowers) {
    double value = static_cast<double>(whole);
    value = scale < 0 ? value / kPowersOfTen[-scale] : value * kPowersOfTen[scale];
    return negative ? -value : value;
  }

  const std::string_view mantissa =
      text.substr(numberBegin, mantissaEnd - numberBegin);
  const std::size_t sepAt = std::min(mantissa.find(sep), mantissa.size());
  std::string normal(text.substr(numberBegin));  // with '.' for sep
  if (sepAt < mantissa.size()) normal[sepAt] = '.';
  if (normal.front() == '.') normal.insert(normal.begin(), '0');
  // Decimal place of the first nonzero digit (0 for the units), to tell an
  // underflow from an overflow.
  std::optional<long> leadingPlace;
  std::size_t k = 0;
  while (k < mantissa.size() && (mantissa[k] == '0' || k == sepAt)) ++k;
  if (k < mantissa.size()) {
    leadingPlace = k < sepAt ? static_cast<long>(sepAt - k) - 1
                             : -static_cast<long>(k - sepAt);
  }
  double value = 0.0;
  const auto [ptr, ec] =
      FloatFromChars(normal.data(), normal.data() + normal.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Too small to hold is zero; too large is no number.
    if (leadingPlace && *leadingPlace + exponent >= 0) return std::nullopt;
    value = 0.0;
  } else if (ec != std::errc() || ptr != normal.data() + normal.size()) {
    return std::nullopt;
  }
  if (!std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

namespace {

// Writes the display text of the rounded magnitude `all` (its decimal
// digits down to the pattern's last place, at least decimals + 1 of them)
// to `out`, which has room for all.size() + 2 characters, and returns its
// end: leading zeros beyond the one forced digit are not shown, and the
// minus only when a digit is left that is not zero.
char* WriteDisplayText(std::string_view all, int decimals, bool negative,
                       char sep, char* out) {
  const std::size_t intEnd = all.size() - decimals;
  std::size_t k = 0;
  while (k + 1 < intEnd && all[k] == '0') ++k;
  if (negative && std::any_of(all.begin(), all.end(),
                              [](char c) { return c != '0'; })) {
    *out++ = '-';
  }
  for (; k < intEnd; ++k) *out++ = all[k];
  if (decimals > 0) {
    *out++ = sep;
    for (; k < all.size(); ++k) *out++ = all[k];
  }
  return out;
}

// The shortest decimal text of a magnitude in fixed notation, in `buf`.
std::string_view ShortestFixedText(double magnitude, char (&buf)[400]) {
  const auto res = FloatToChars(buf, buf + sizeof buf, magnitude,
                                std::chars_format::fixed);
  return std::string_view(buf, res.ptr - buf);
}

// Whether that text rounds up at the given number of decimals, halves away
// from zero: 1.005 (typed or computed as such) shows as 1.01, as it reads.
bool RoundsUpAt(std::string_view digits, int decimals) {
  const auto dot = digits.find('.');
  if (dot == std::string_view::npos) return false;
  const std::size_t next = dot + 1 + decimals;
  return next < digits.size() && digits[next] >= '5';
}

// "00" to "99", two characters each.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The display text of n units of the last place: the decimals, the
// separator and the whole part, written from the end two digits at a time;
// the minus only for a nonzero text.
std::string WholeUnitsText(std::uint64_t n, int decimals, bool negative,
                           char sep) {
  char buf[48];
  char* const end = buf + sizeof buf;
  char* p = end;
  const bool zero = n == 0;
  const auto twoDigits = [&p](std::uint64_t d) {
    p -= 2;
    p[0] = kDigitPairs[2 * d];
    p[1] = kDigitPairs[2 * d + 1];
  };
  int k = decimals;
  for (; k >= 2; k -= 2) {
    twoDigits(n % 100);
    n /= 100;
  }
  if (k == 1) {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  if (decimals > 0) *--p = sep;
  while (n >= 100) {
    twoDigits(n % 100);
    n /= 100;
  }
  if (n >= 10) {
    twoDigits(n);
  } else {
    *--p = static_cast<char>('0' + n);
  }
  if (negative && !zero) *--p = '-';
  return std::string(p, static_cast<std::size_t>(end - p));
}

}  // namespace

std::string FormatPattern(double value, std::string_view pattern, char sep) {
  int decimals = 0;
  if (const auto dot = pattern.find('.'); dot != std::string_view::npos) {
    decimals = static_cast<int>(pattern.size() - dot - 1);
  }
  if (!std::isfinite(value)) return std::string();
  const bool negative = value < 0;

  // The value in units of the last place. Below 2^40 units this product
  // lies within 2^-12 units of the shortest decimal text of the double
  // scaled alike, so it rounds the same way unless it lies within a few
  // rounding errors of a half; near a half its whole part is exact and the
  // text's next digit decides.
  if (decimals <= kExactPowers) {
    const double scaled = std::fabs(value) * kPowersOfTen[decimals];
    if (scaled < 0x1p40) {
      const auto whole = static_cast<std::uint64_t>(scaled);
      const double rest = scaled - static_cast<double>(whole);
      bool roundUp = rest > 0.5;
      if (std::fabs(rest - 0.5) <= scaled * 0x1p-50) {
        char buf[400];
        roundUp = RoundsUpAt(ShortestFixedText(std::fabs(value), buf), decimals);
      }
      return WholeUnitsText(whole + roundUp, decimals, negative, sep);
    }
  }

  // Too many units: round the shortest decimal text itself.
  char buf[400];
  const std::string_view digits = ShortestFixedText(std::fabs(value), buf);
  const bool roundUp = RoundsUpAt(digits, decimals);
  std::string_view intPart = digits;
  std::string_view fracPart;
  if (const auto dot = digits.find('.'); dot != std::string_view::npos) {
    intPart = digits.substr(0, dot);
    fracPart = digits.substr(dot + 1);
  }
  if (static_cast<int>(fracPart.size()) > decimals) {
    fracPart = fracPart.substr(0, decimals);
  }
  std::string all(intPart);
  all.append(fracPart);
  all.append(decimals - fracPart.size(), '0');
  if (roundUp) {
    int k = static_cast<int>(all.size()) - 1;
    while (k >= 0 && all[k] == '9') {
      all[k] = '0';
      --k;
    }
    if (k >= 0) {
      ++all[k];
    } else {
      all.insert(all.begin(), '1');
    }
  }
  std::string text(all.size() + 2, ' ');
  text.resize(WriteDisplayText(all, decimals, negative, sep, text.data()) -
              text.data());
  return text;
}

std::string FormatNumber(double value, std::string_view pattern, char sep) {
  // FormatPattern gives no text for a value that is not finite.
  if (!std::isfinite(value) || std::fabs(value) < 1e12) {
    return FormatPattern(value, pattern, sep);
  }
  char buf[64];
  const auto res = FloatToChars(buf, buf + sizeof buf, value,
                                std::chars_format::scientific, 5);
  std::string text(buf, res.ptr);
  // Trailing zeros of the mantissa say nothing: 9.00000e+303 reads 9E+303.
  const auto e = text.find('e');
  std::string mantissa = text.substr(0, e);
  std::string exponent = text.substr(e + 1);
  mantissa.erase(mantissa.find_last_not_of('0') + 1);
  if (mantissa.back() == '.') mantissa.pop_back();
  for (char& c : mantissa) {
    if (c == '.') c = sep;
  }
  return mantissa + "E" + exponent;
}

double RoundHalfEven(double value) {
  const double lower = std::floor(value);
  const double diff = value - lower;
  if (diff < 0.5) return lower;
  if (diff > 0.5) return lower + 1.0;
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

}  // namespace korven

namespace korven {

void AppendShortestNumber(std::string& out, double value, char sep) {
  if (value == 0.0) value = 0.0;  // either zero as +0
  char buf[32];
  const auto res = FloatToChars(buf, buf + sizeof buf, value);
  if (sep != '.') std::replace(buf, res.ptr, '.', sep);
  out.append(buf, res.ptr);
}

std::string ShortestNumber(double value, char sep) {
  std::string text;
  AppendShortestNumber(text, value, sep);
  return text;
}

}  // namespace korven

namespace korven {

std::string FormatSignificant(double value, int digits, char sep) {
  if (!std::isfinite(value)) return FormatNumber(value, "#0.00", sep);
  if (value == 0.0) return "0";
  // Decimals that leave `digits` significant ones, never an exponent.
  const int magnitude =
      static_cast<int>(std::floor(std::log10(std::fabs(value))));
  const int decimals = std::clamp(digits - 1 - magnitude, 0, 12);
  // Fixed notation whatever the C library's locale (a window sets it); room
  // for the 309 whole digits of the largest double and 12 decimals.
  char buf[400];
  const auto res = FloatToChars(buf, buf + sizeof buf, value,
                                std::chars_format::fixed, decimals);
  std::string text(buf, res.ptr);
  if (decimals > 0) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  std::replace(text.begin(), text.end(), '.', sep);
  if (text == "-0") text = "0";
  return text;
}

}  // namespace korven
