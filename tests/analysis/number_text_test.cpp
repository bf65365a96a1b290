#include "analysis/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace korven {
namespace {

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
