/*
 * Checks the fallback number-to-text and text-to-number routines in detail against std::to_chars
 * and std::from_chars, where the library has them for doubles. They are compared on about 200 000
 * doubles and more than 200 000 texts, for the same characters, error and end position. Values
 * builds the shared value list once, and Result and ReadWith reduce each call to comparable
 * records. Further tests run whether or not the standard functions exist: the fallback ignores the
 * C locale's decimal comma, and FallbackSwitch switches the number-text functions onto the
 * fallback so both paths can be compared or checked.
 */
#include "analysis/float_chars.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis/number_text.h"

// The C-library versions against the standard functions of this C++
// library, where it has them for doubles: the same characters, the same
// error and the same end pointer, on a large spread of doubles and of texts.
// Some libraries have them for integers only (emscripten's): there the
// fallback is all there is, and only its own checks run.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define KORVEN_STANDARD_FLOAT_CHARS 1
#else
// Zero selects the fallback-only build: the comparison tests are compiled out, and
// NumberTextsTheSameOnTheFallback skips itself.
#define KORVEN_STANDARD_FLOAT_CHARS 0
#endif

namespace korven {
namespace {

double FromBits(std::uint64_t bits) {
  double d;
  // memcpy reinterprets the 64 bits as a double without breaking aliasing rules.
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// About 200 000 finite doubles: every bit pattern alike, decimal-looking
// values, the working range 1e-7..1e20 of both signs, subnormals, every power
// of two (where the gap below is half the gap above) and the ends.
const std::vector<double>& Values() {
  // A static built by a lambda, so the list is made once and shared by every test.
  static const std::vector<double> values = [] {
    std::vector<double> v = {0.0,     -0.0,    DBL_MAX, -DBL_MAX, DBL_MIN,
                             -DBL_MIN, DBL_TRUE_MIN, 1e15, 1e16,  1e17,
                             1e20,    1e21,    1e22,    1e23,     9500.0,
                             1.5e-7,  0.002,   1e-5,    1e-4,     0.1,
                             1.2345678901234567e20, 1.2345678901234567e21};
    // All 2098 powers of two, from 2^-1074 (DBL_TRUE_MIN) to 2^1023, with both signs: 4196 values.
    for (int k = -1074; k <= 1023; ++k) {
      v.push_back(std::ldexp(1.0, k));
      v.push_back(-std::ldexp(1.0, k));
    }
    std::mt19937_64 rng(20240611);
    // Random bit patterns fill the list up to 100 000; infinities and NaNs are dropped.
    while (v.size() < 100000) {
      const double d = FromBits(rng());
      if (std::isfinite(d)) v.push_back(d);
    }
    for (int i = 0; i < 40000; ++i) {
      // Tenths from -100000.0 to 100000.0, which mostly cannot be held exactly in binary.
      v.push_back(0.1 * (static_cast<long>(rng() % 2000001) - 1000000));
    }
    std::uniform_real_distribution<double> exponent(-7.0, 20.0);
    for (int i = 0; i < 50000; ++i) {
      // 10^x with x uniform in -7..20, so every decade of the working range gets equal weight.
      v.push_back((rng() % 2 ? -1.0 : 1.0) * std::pow(10.0, exponent(rng)));
    }
    for (int i = 0; i < 10000; ++i) {
      // Only the 52 fraction bits are set and the exponent is zero, which gives subnormals and,
      // rarely, zero.
      v.push_back(FromBits(rng() & ((std::uint64_t{1} << 52) - 1)));
    }
    return v;
  }();
  return values;
}

#if KORVEN_STANDARD_FLOAT_CHARS

std::uint64_t Bits(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

struct Written {
  std::string text;
  std::errc ec;
  bool operator==(const Written&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Written& w) {
  return os << '"' << w.text << "\" ec " << static_cast<int>(w.ec);
}

// The text up to the returned pointer, or the offset for an error.
Written Result(const char* buf, std::to_chars_result r) {
  // On an error the buffer's contents are unspecified, so only the end offset and the error code
  // are compared.
  if (r.ec != std::errc()) return {std::to_string(r.ptr - buf), r.ec};
  return {std::string(buf, static_cast<std::size_t>(r.ptr - buf)), r.ec};
}

TEST(FloatChars, ShortestFormsAsTheStandardOnes) {
  char a[400];
  char b[400];
  int mismatches = 0;
  for (const double v : Values()) {
    const Written plain = Result(a, std::to_chars(a, a + sizeof a, v));
    EXPECT_EQ(Result(b, detail::FallbackToChars(b, b + sizeof b, v)), plain)
        << v;
    for (const auto fmt : {std::chars_format::fixed,
                           std::chars_format::scientific,
                           std::chars_format::general}) {
      const Written want = Result(a, std::to_chars(a, a + sizeof a, v, fmt));
      const Written got =
          Result(b, detail::FallbackToChars(b, b + sizeof b, v, fmt));
      // Only the first 10 mismatches are reported, and the loop stops after that to keep the
      // output short.
      if (got != want && ++mismatches <= 10) {
        ADD_FAILURE() << v << " format " << static_cast<int>(fmt) << ": "
                      << got << " instead of " << want;
      }
    }
    if (mismatches > 10) break;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(FloatChars, FormsWithAPrecisionAsTheStandardOnes) {
  char a[400];
  char b[400];
  const auto& values = Values();
  int mismatches = 0;
  const auto check = [&](double v, std::chars_format fmt, int precision) {
    const Written want =
        Result(a, std::to_chars(a, a + sizeof a, v, fmt, precision));
    const Written got =
        Result(b, detail::FallbackToChars(b, b + sizeof b, v, fmt, precision));
    if (got != want && ++mismatches <= 10) {
      ADD_FAILURE() << v << " format " << static_cast<int>(fmt) << " precision "
                    << precision << ": " << got << " instead of " << want;
    }
  };
  for (std::size_t i = 0; i < values.size(); i += 7) {
    for (int precision = 0; precision <= 10; ++precision) {
      check(values[i], std::chars_format::fixed, precision);
    }
    check(values[i], std::chars_format::scientific, 5);
    check(values[i], std::chars_format::general, 6);
  }
  // Ties such as 0.5 and 2.5, and decimals like 1.005 whose binary value lies just off the tie,
  // test the rounding at each precision.
  for (const double v : {0.5, 1.5, 2.5, 0.125, 1.005, 2.675, -0.5, -0.0}) {
    for (int precision = 0; precision <= 12; ++precision) {
      check(v, std::chars_format::fixed, precision);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(FloatChars, NotFiniteAndShortBuffersAsTheStandardOnes) {
  char a[64];
  char b[64];
  for (const double v : {HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan(""),
                         1234.5678, -1e-300, DBL_MAX}) {
    // Rooms of 0 to 9 bytes are too small for most of these values, so the too-large error and its
    // end pointer are compared.
    for (const std::size_t room : {std::size_t{0}, std::size_t{2},
                                   std::size_t{4}, std::size_t{9}}) {
      EXPECT_EQ(Result(b, detail::FallbackToChars(b, b + room, v)),
                Result(a, std::to_chars(a, a + room, v)))
          << v << " in " << room;
      EXPECT_EQ(Result(b, detail::FallbackToChars(b, b + room, v,
                                                  std::chars_format::fixed, 3)),
                Result(a, std::to_chars(a, a + room, v,
                                        std::chars_format::fixed, 3)))
          << v << " in " << room;
    }
    EXPECT_EQ(Result(b, detail::FallbackToChars(b, b + sizeof b, v,
                                                std::chars_format::scientific)),
              Result(a, std::to_chars(a, a + sizeof a, v,
                                      std::chars_format::scientific)))
        << v;
  }
}

struct Read {
  std::errc ec;
  long consumed;
  std::uint64_t bits;  // a sentinel's when the value is left alone
};

Read ReadWith(const std::string& text, bool fallback) {
  // A value that neither call assigns on failure, so its bits show whether a call wrote the
  // result.
  double value = -12345.678;
  const char* const first = text.data();
  const char* const last = first + text.size();
  const std::from_chars_result r =
      fallback ? detail::FallbackFromChars(first, last, value)
               : std::from_chars(first, last, value);
  // Any NaN is a NaN; its sign still counts.
  if (std::isnan(value)) value = std::copysign(std::nan(""), value);
  return {r.ec, static_cast<long>(r.ptr - first), Bits(value)};
}

TEST(FloatChars, ReadsAsTheStandardFunction) {
  std::vector<std::string> texts = {
      "",         "1e",       "1e+",      "1e-",       "-",
      ".",        "-.",       "1.2.3",    " 5",        "+5",
      "inf",      "-inf",     "INFINITY", "infin",     "Infinity!",
      "nan",      "-nan",     "NaN(abc_1)", "nan(",    "nan(a b)",
      "nan()",    "1e999",    "-1e999",   "1e-999",    "0e999999",
      "0.000e-99999", "0x1p3", "5.",      "1.e5",      ".5",
      "-.5e1",    "e5",       "--1",      "1E+05",     "00012",
      "1e-5x",    "2e-324",   "3e-324",   "4.9406564584124654e-324",
      "2.4703282292062327e-324",          "2.4703282292062328e-324",
      "1.7976931348623157e308",           "1.7976931348623159e308",
      "179769313486231580793728971405301e275",
      "0.0000000000000000000000000000000000000000000000001",
      "123456789012345678901234567890123456789012345678901234567890",
      "9007199254740993",        "1e+2147483648", "1e-2147483649",
  };
  // Numbers written many ways: shortest, long, fixed, upper case, padded.
  char buf[400];
  const auto& values = Values();
  for (std::size_t i = 0; i < values.size(); i += 4) {
    const double v = values[i];
    texts.emplace_back(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    texts.emplace_back(buf, std::to_chars(buf, buf + sizeof buf, v,
                                          std::chars_format::scientific, 20)
                                .ptr);
    if (i % 16 == 0) {
      std::string t(buf, std::to_chars(buf, buf + sizeof buf, v,
                                       std::chars_format::fixed, 3)
                             .ptr);
      texts.push_back("000" + t + "0000");
    }
  }
  // Junk from the characters of numbers.
  std::mt19937_64 rng(77);
  // Zeros and nines appear twice more in the alphabet, so they come up more often. The space, x
  // and n make texts that stop early.
  const std::string alphabet = "0123456789.eE+-00099 xn";
  for (int i = 0; i < 100000; ++i) {
    std::string t;
    for (int n = 1 + static_cast<int>(rng() % 14); n > 0; --n) {
      t += alphabet[rng() % alphabet.size()];
    }
    texts.push_back(t);
  }
  int mismatches = 0;
  for (const std::string& t : texts) {
    const Read want = ReadWith(t, false);
    const Read got = ReadWith(t, true);
    if ((got.ec != want.ec || got.consumed != want.consumed ||
         got.bits != want.bits) &&
        ++mismatches <= 10) {
      ADD_FAILURE() << '"' << t << "\": ec " << static_cast<int>(got.ec)
                    << " consumed " << got.consumed << " value "
                    << FromBits(got.bits) << " instead of ec "
                    << static_cast<int>(want.ec) << " consumed "
                    << want.consumed << " value " << FromBits(want.bits);
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(texts.size(), 200000u);
}

#endif  // KORVEN_STANDARD_FLOAT_CHARS

// The C library's decimal point follows the locale a window sets; the
// fallback must not.
TEST(FloatChars, FallbackIgnoresTheCLocale) {
  // Copied into a string, since the pointer setlocale returns may be overwritten by the next
  // setlocale call.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* comma = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8",
                           "nl_NL.UTF-8", "ru_RU.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      comma = name;
      break;
    }
  }
  if (comma == nullptr) GTEST_SKIP() << "no locale with a decimal comma";
  char b[64];
  const auto shortest = detail::FallbackToChars(b, b + sizeof b, 1.5e-7);
  const std::string shortText(b, shortest.ptr);
  const auto fixed = detail::FallbackToChars(b, b + sizeof b, 2.25,
                                             std::chars_format::fixed, 2);
  const std::string fixedText(b, fixed.ptr);
  double value = 0.0;
  const std::string text = "2.75";
  const auto read =
      detail::FallbackFromChars(text.data(), text.data() + text.size(), value);
  // The locale is restored before the checks, so a failing check cannot leave the comma locale set
  // for later tests.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(shortText, "1.5e-07") << comma;
  EXPECT_EQ(fixedText, "2.25") << comma;
  EXPECT_EQ(read.ptr, text.data() + text.size()) << comma;
  EXPECT_EQ(value, 2.75) << comma;
}

// The number texts themselves, once on the standard functions and once on
// the fallback.
class FallbackSwitch {
 public:
  explicit FallbackSwitch(bool on) { detail::UseFallbackForTesting(on); }
  // Always switches back to the standard functions, so an early return in a test cannot leave the
  // fallback on.
  ~FallbackSwitch() { detail::UseFallbackForTesting(false); }
};

struct NumberTexts {
  std::vector<std::string> texts;
  std::vector<double> parsed;
  bool operator==(const NumberTexts&) const = default;
};

NumberTexts AllNumberTexts(bool fallback) {
  const FallbackSwitch use(fallback);
  NumberTexts out;
  const auto& values = Values();
  for (std::size_t i = 0; i < values.size(); i += 3) {
    const double v = values[i];
    out.texts.push_back(ShortestNumber(v, ','));
    out.texts.push_back(FormatNumber(v, "#0.00", '.'));
    out.texts.push_back(FormatSignificant(v, 1 + static_cast<int>(i % 9), ','));
    for (const char* pattern : {"#0.#0", "####0", "#0.0000"}) {
      out.texts.push_back(FormatPattern(v, pattern, '.'));
    }
    // Halves at the pattern's last place go through the shortest text.
    const double half = (std::round(std::fabs(v) * 100.0) + 0.5) / 100.0;
    out.texts.push_back(FormatPattern(half, "#0.00", ','));
    for (const std::string& t : {out.texts[out.texts.size() - 7],
                                 out.texts[out.texts.size() - 5]}) {
      const auto read = ParseNumber(t, ',');
      // -7.0 records a text that would not parse, so parse failures are also compared between the
      // two paths.
      out.parsed.push_back(read ? *read : -7.0);
    }
  }
  for (const char* t : {"1e400", "-1e-400", "1,5e3", "1e", "12345678901234567890,5",
                        "0,000000000000000000000000001e-300"}) {
    const auto read = ParseNumber(t, ',');
    out.parsed.push_back(read ? *read : -7.0);
  }
  return out;
}

TEST(FloatChars, NumberTextsTheSameOnTheFallback) {
  if (!KORVEN_STANDARD_FLOAT_CHARS) {
    GTEST_SKIP() << "no standard functions for doubles to compare with";
  }
  const NumberTexts standard = AllNumberTexts(false);
  const NumberTexts fallback = AllNumberTexts(true);
  ASSERT_EQ(standard.texts.size(), fallback.texts.size());
  int mismatches = 0;
  // The first 10 differing texts are listed one by one; the whole records are compared after that.
  for (std::size_t i = 0; i < standard.texts.size() && mismatches < 10; ++i) {
    if (standard.texts[i] != fallback.texts[i]) {
      ++mismatches;
      ADD_FAILURE() << fallback.texts[i] << " instead of " << standard.texts[i];
    }
  }
  EXPECT_TRUE(standard.parsed == fallback.parsed);
  EXPECT_TRUE(standard == fallback);
}

// Beyond 10^63 the whole digits alone no longer fit a small buffer.
TEST(FloatChars, SignificantDigitsOfHugeNumbersInFull) {
  for (const bool fallback : {false, true}) {
    const FallbackSwitch use(fallback);
    // 4.21249e65 has 66 whole digits, so six significant digits, 60 zeros and the sign make 67
    // characters.
    const std::string text = FormatSignificant(-4.21249e65, 6, '.');
    EXPECT_EQ(text.size(), 67u) << text;
    EXPECT_EQ(text.substr(0, 7), "-421249") << text;
    // DBL_MAX has 309 whole digits, so three significant digits are followed by 306 zeros.
    EXPECT_EQ(FormatSignificant(DBL_MAX, 3, ',').size(), 309u);
  }
}

}  // namespace
}  // namespace korven
