#include "analysis/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace korven {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<double> ParseNumber(std::string_view text, char sep) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  text = text.substr(b, e - b);

  std::string normal;  // the same number with '.' for the separator
  normal.reserve(text.size());
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int mantissaDigits = 0;
  // Decimal place of the first nonzero digit (0 for the units), to tell an
  // underflow from an overflow.
  long leadingPlace = 0;
  bool seenNonzero = false;
  bool seenSep = false;
  long significantIntDigits = 0;
  long zerosAfterSep = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      ++mantissaDigits;
      if (c != '0') seenNonzero = true;
      if (!seenSep && seenNonzero) ++significantIntDigits;
      if (seenSep && !seenNonzero) ++zerosAfterSep;
      normal.push_back(c);
    } else if (c == sep && !seenSep) {
      seenSep = true;
      normal.push_back('.');
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return std::nullopt;
  leadingPlace = significantIntDigits > 0 ? significantIntDigits - 1
                                          : -zerosAfterSep - 1;
  long exponent = 0;  // saturated: its size only has to tell the range
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    normal.push_back('e');
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      normal.push_back(text[i]);
      ++i;
    }
    int expDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      normal.push_back(text[i]);
      ++expDigits;
      if (exponent < 1000000000L) exponent = exponent * 10 + (text[i] - '0');
    }
    if (expDigits == 0) return std::nullopt;
    if (negativeExponent) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  if (normal.front() == '.') normal.insert(normal.begin(), '0');

  double value = 0.0;
  const auto [ptr, ec] =
      std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Too small to hold is zero; too large is no number.
    if (seenNonzero && leadingPlace + exponent >= 0) return std::nullopt;
    value = 0.0;
  } else if (ec != std::errc() || ptr != normal.data() + normal.size()) {
    return std::nullopt;
  }
  if (!std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

namespace {

// The display text of the rounded magnitude `all` (its decimal digits down
// to the pattern's last place, at least decimals + 1 of them): leading
// zeros beyond the one forced digit are not shown, and the minus only when
// a digit is left that is not zero.
std::string ComposeText(std::string_view all, int decimals, bool negative,
                        char sep) {
  std::size_t intBegin = 0;
  const std::size_t intLen = all.size() - decimals;
  while (intBegin + 1 < intLen && all[intBegin] == '0') ++intBegin;
  std::string out;
  out.reserve(all.size() - intBegin + 2);
  if (negative && all.find_first_not_of('0') != std::string_view::npos) {
    out.push_back('-');
  }
  out.append(all.substr(intBegin, intLen - intBegin));
  if (decimals > 0) {
    out.push_back(sep);
    out.append(all.substr(intLen));
  }
  return out;
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

}  // namespace

std::string FormatPattern(double value, std::string_view pattern, char sep) {
  int decimals = 0;
  if (const auto dot = pattern.find('.'); dot != std::string_view::npos) {
    decimals = static_cast<int>(pattern.size() - dot - 1);
  }
  if (!std::isfinite(value)) return std::string();
  const bool negative = value < 0;

  // The value in units of the last place. Unless it lies within a few
  // rounding errors of a half, the shortest decimal text of the double
  // rounds the same way as the product itself: the whole number is exact.
  if (decimals < static_cast<int>(std::size(kPowersOfTen))) {
    const double scaled = std::fabs(value) * kPowersOfTen[decimals];
    if (scaled < 0x1p52) {
      const double whole = std::floor(scaled);
      const double rest = scaled - whole;
      if (std::fabs(rest - 0.5) > scaled * 0x1p-50) {
        auto n = static_cast<std::uint64_t>(whole) + (rest > 0.5 ? 1 : 0);
        char buf[32];
        char* p = buf + sizeof buf;
        char* const least = p - (decimals + 1);  // digits shown at the least
        do {
          *--p = static_cast<char>('0' + n % 10);
          n /= 10;
        } while (n != 0);
        while (p > least) *--p = '0';
        return ComposeText(std::string_view(p, buf + sizeof buf - p), decimals,
                           negative, sep);
      }
    }
  }

  // Round the shortest decimal text of the double, so that 1.005 (typed or
  // computed as such) shows as 1.01, as it reads.
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                 std::chars_format::fixed);
  const std::string_view digits(buf, res.ptr - buf);
  std::string_view intPart = digits;
  std::string_view fracPart;
  if (const auto dot = digits.find('.'); dot != std::string_view::npos) {
    intPart = digits.substr(0, dot);
    fracPart = digits.substr(dot + 1);
  }
  bool roundUp = false;
  if (static_cast<int>(fracPart.size()) > decimals) {
    roundUp = fracPart[decimals] >= '5';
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
  return ComposeText(all, decimals, negative, sep);
}

double RoundHalfEven(double value) {
  const double lower = std::floor(value);
  const double diff = value - lower;
  if (diff < 0.5) return lower;
  if (diff > 0.5) return lower + 1.0;
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

}  // namespace korven
