#include "analysis/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <random>
#include <string>

#include "analysis/float_chars.h"

namespace korven {
namespace {

// The reference conversions: the standard functions for doubles where this
// C++ library has them. Emscripten's has them for integers only: there the
// shortest text is the fallback's (the same characters as the standard
// function's, checked where both exist) and reading is the C library's
// correctly rounded strtod.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
std::to_chars_result ShortestFixed(char* first, char* last, double v) {
  return std::to_chars(first, last, v, std::chars_format::fixed);
}
double CorrectlyRounded(const std::string& text) {
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}
#else
std::to_chars_result ShortestFixed(char* first, char* last, double v) {
  return FloatToChars(first, last, v, std::chars_format::fixed);
}
double CorrectlyRounded(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}
#endif

struct ParseCase {
  const char* text;
  char sep;
  double value;
};

TEST(ParseNumber, ReadsNumbersWithTheSystemSeparator) {
  const ParseCase cases[] = {
      {"60", '.', 60.0},          {"60", ',', 60.0},
      {"1.5", '.', 1.5},          {"1,5", ',', 1.5},
      {"  -12.25 ", '.', -12.25}, {"\t+3,75\t", ',', 3.75},
      {".5", '.', 0.5},           {"5.", '.', 5.0},
      {"1e3", '.', 1000.0},       {"2,5E-2", ',', 0.025},
      {"-0", '.', 0.0},           {"1500,5", ',', 1500.5},
      {"1e-400", '.', 0.0},       {"0.000e999", '.', 0.0},
      {"0000000000000000000000000000000001e-330", '.', 0.0},
      {"5e-99999999999999999999", '.', 0.0},
  };
  for (const ParseCase& c : cases) {
    const auto v = ParseNumber(c.text, c.sep);
    ASSERT_TRUE(v.has_value()) << '"' << c.text << "\" with '" << c.sep << "'";
    EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
  }
}

TEST(ParseNumber, RefusesWhatIsNotOneFiniteNumber) {
  const ParseCase cases[] = {
      {"", '.', 0},        {"   ", ',', 0},      {"12a", '.', 0},
      {"1.5", ',', 0},     {"1,5", '.', 0},      {"1.000,5", ',', 0},
      {"1,000.5", '.', 0}, {"1 000", '.', 0},    {"1..5", '.', 0},
      {"1.5.", '.', 0},    {"--1", '.', 0},      {"+", '.', 0},
      {"e5", '.', 0},      {"1e", '.', 0},       {"1e+", '.', 0},
      {"1e999", '.', 0},   {"-1e400", ',', 0},   {"inf", '.', 0},
      {"nan", '.', 0},     {"0x10", '.', 0},     {".", '.', 0},
      {"12\n", '.', 0},     {"1e99999999999999999999", '.', 0},
      {"0.00001e400", '.', 0},
  };
  for (const ParseCase& c : cases) {
    EXPECT_FALSE(ParseNumber(c.text, c.sep).has_value())
        << '"' << c.text << "\" with '" << c.sep << "'";
  }
}

struct FormatCase {
  double value;
  const char* pattern;
  char sep;
  const char* text;
};

TEST(FormatPattern, RoundsHalvesAwayFromZeroWithTheSeparator) {
  const FormatCase cases[] = {
      {18.849558, "#0.#0", ',', "18,85"},
      {18.849558, "#0.#0", '.', "18.85"},
      {0.28274337, "#0.#0", '.', "0.28"},
      {150.1538, "####0", ',', "150"},
      {1273.65, "####0", '.', "1274"},
      {0.246660, "#0.00", ',', "0,25"},
      {3700.0, "####0", ',', "3700"},
      {0.1197917, "#0.0000", '.', "0.1198"},
      {0.125, "#0.00", '.', "0.13"},
      {-0.125, "#0.00", '.', "-0.13"},
      {2.5, "####0", '.', "3"},
      {-2.5, "####0", '.', "-3"},
      {1.005, "#0.00", '.', "1.01"},
      {9.999, "#0.00", '.', "10.00"},
      {99999.5, "####0", '.', "100000"},
      {-0.001, "#0.00", '.', "0.00"},
      {0.0, "#0.0000", ',', "0,0000"},
      {1234567.891, "#0.00", '.', "1234567.89"},
      {-75.0, "#0.00", ',', "-75,00"},
      {0.285, "#0.#0", '.', "0.29"},  // the double lies below the half
      {-0.005, "#0.00", '.', "-0.01"},
      {0.0049999, "#0.00", '.', "0.00"},
      // More units of the last place than 2^40: the text itself is rounded.
      {67690855674.133, "#0.0000", '.', "67690855674.1330"},
      {1099511627775.5, "####0", '.', "1099511627776"},
      {4503599627370.5, "####0", '.', "4503599627371"},
      {1e20, "#0.00", '.', "100000000000000000000.00"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatPattern(c.value, c.pattern, c.sep), c.text)
        << c.value << " with " << c.pattern;
  }
}

TEST(FormatPattern, ReadsBackAsTheRoundedValue) {
  for (const double v : {0.0, 1.0 / 3.0, -2.0 / 3.0, 866.0821, 1e6 + 0.5}) {
    for (const char sep : {'.', ','}) {
      const auto back = ParseNumber(FormatPattern(v, "#0.0000", sep), sep);
      ASSERT_TRUE(back.has_value());
      EXPECT_NEAR(*back, v, 0.5e-4);
    }
  }
}

// The rounding rule spelt out on the text: the shortest fixed decimal text
// of |v|, cut after `decimals` places, one added to the last kept digit when
// the next digit is 5 or more.
std::string RoundedShortestText(double v, int decimals) {
  char buf[400];
  const auto res = ShortestFixed(buf, buf + sizeof buf, std::fabs(v));
  std::string text(buf, res.ptr);
  if (text.find('.') == std::string::npos) text += '.';
  text.append(decimals + 1, '0');
  const std::size_t dot = text.find('.');
  bool up = text[dot + decimals + 1] >= '5';
  std::string digits = text.substr(0, dot);
  digits.append(text, dot + 1, decimals);
  for (std::size_t k = digits.size(); up;) {
    if (k == 0) {
      digits.insert(digits.begin(), '1');
      break;
    }
    --k;
    up = digits[k] == '9';
    digits[k] = up ? '0' : digits[k] + 1;
  }
  const std::size_t intLen = digits.size() - decimals;
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  std::string out(v < 0 && !zero ? "-" : "");
  out.append(std::to_string(std::stoull(digits.substr(0, intLen))));
  if (decimals > 0) out.append(1, '.').append(digits, intLen);
  return out;
}

TEST(FormatPattern, RoundsTheShortestTextOfEveryMagnitude) {
  // Random doubles of every size up to 1e15 and decimal halves typed with
  // up to six places (and their neighbours), in each display pattern.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  const struct {
    const char* pattern;
    int decimals;
  } patterns[] = {{"####0", 0}, {"#0.#0", 2}, {"#0.00", 2}, {"#0.0000", 4}};
  for (int i = 0; i < 20000; ++i) {
    const double scale = std::pow(10.0, static_cast<int>(rng() % 22) - 6);
    const double half = (static_cast<double>(rng() % 10000000) + 0.5) /
                        std::pow(10.0, static_cast<int>(rng() % 7));
    for (const double v : {unit(rng) * scale, half, -half,
                           std::nextafter(half, 0.0),
                           std::nextafter(half, 1e300)}) {
      for (const auto& p : patterns) {
        ASSERT_EQ(FormatPattern(v, p.pattern, '.'),
                  RoundedShortestText(v, p.decimals))
            << std::setprecision(17) << v << " with " << p.pattern;
      }
    }
  }
}

TEST(ParseNumber, GivesTheCorrectlyRoundedDouble) {
  // Decimal texts with up to 22 digits, some with an exponent: the value
  // is the one the library's correctly rounded conversion gives.
  std::mt19937_64 rng(11);
  for (int i = 0; i < 50000; ++i) {
    std::string text;
    const auto digits = [&](int most) {
      for (int k = static_cast<int>(rng() % most); k > 0; --k) {
        text += static_cast<char>('0' + rng() % 10);
      }
    };
    digits(12);
    text += '.';
    digits(11);
    if (text == ".") text = "0";
    if (rng() % 4 == 0) {
      text += 'e';
      text += std::to_string(static_cast<int>(rng() % 60) - 30);
    }
    const double expected = CorrectlyRounded(text);
    const auto v = ParseNumber(text, '.');
    ASSERT_TRUE(v.has_value()) << text;
    ASSERT_EQ(*v, expected) << text;
  }
}

TEST(RoundHalfEven, TakesTheEvenNeighbourOfAHalf) {
  EXPECT_EQ(RoundHalfEven(1500.5), 1500.0);
  EXPECT_EQ(RoundHalfEven(1501.5), 1502.0);
  EXPECT_EQ(RoundHalfEven(-0.5), 0.0);
  EXPECT_EQ(RoundHalfEven(-1.5), -2.0);
  EXPECT_EQ(RoundHalfEven(3699.9945), 3700.0);
  EXPECT_EQ(RoundHalfEven(-3.4), -3.0);
}

}  // namespace
}  // namespace korven
