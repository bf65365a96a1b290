/*
 * Tests the bar layout and the steel law of SectionModel. LayOutBars fills the level table from a
 * bar count Sb and a cover ratio; the tests check bar counts, angles and depth ratios against
 * reference values, and check that the counts add up and that even layouts are symmetric.
 * SetSteelDesignValues must run before SteelStress, which the last test checks as
 * elastic-perfectly plastic.
 */
#include "section/section_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace korven {
namespace {

// Uses the program's kPi, so the expected angles carry the same rounding as the computed ones.
constexpr double kDegree = kPi / 180.0;
// Half a unit of the seventh decimal, the precision of the reference depths.
constexpr double kDepthTolerance = 5e-8;
constexpr double kAngleTolerance = 1e-9;

struct ExpectedLevel {
  int barCount;
  double angleDegrees;
  double depthRatio;
};

struct LayoutCase {
  double Sb;
  std::vector<ExpectedLevel> levels;
};

// Depth ratios follow 0.5 - (0.5 - cover) cos(angle): a pair at 60 degrees gives 0.5 - 0.4 * 0.5 =
// 0.3. Angles fall from 180 degrees in steps of 360/Sb; for Sb = 5 that gives 108 and 36.
TEST(BarLayout, LevelsOfSmallLayoutsAtCoverRatioOneTenth) {
  const LayoutCase cases[] = {
      {1, {{1, 180, 0.9}}},
      {2, {{1, 180, 0.9}, {1, 0, 0.1}}},
      {3, {{1, 180, 0.9}, {2, 60, 0.3}}},
      {4, {{1, 180, 0.9}, {2, 90, 0.5000001}, {1, 0, 0.1}}},
      // With the rounded pi the 7th decimal of some depths moves by one
      // (0.6236069, not 0.6236068; 0.5000001 for a pair at 90 degrees).
      {5, {{1, 180, 0.9}, {2, 108, 0.6236069}, {2, 36, 0.1763932}}},
      {8,
       {{1, 180, 0.9},
        {2, 135, 0.7828428},
        {2, 90, 0.5000001},
        {2, 45, 0.2171573},
        {1, 0, 0.1}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "Sb = " << c.Sb);
    SectionModel m;
    LayOutBars(m, c.Sb, 0.1);
    EXPECT_EQ(m.Sb, c.Sb);
    EXPECT_EQ(m.delta, 0.1);
    EXPECT_EQ(m.an, c.Sb / 2 + 1);
    ASSERT_EQ(m.levelCount, static_cast<int>(c.levels.size()));
    for (int i = 0; i < m.levelCount; ++i) {
      SCOPED_TRACE(testing::Message() << "level " << i + 1);
      EXPECT_EQ(m.levels[i].barCount, c.levels[i].barCount);
      EXPECT_NEAR(m.levels[i].angle, c.levels[i].angleDegrees * kDegree,
                  kAngleTolerance);
      EXPECT_NEAR(m.levels[i].depthRatio, c.levels[i].depthRatio,
                  kDepthTolerance);
    }
  }
}

// Nineteen steps of 360/39 from 180 leave the last pair at 180/39 degrees, and 39/2 + 1 = 20
// levels must equal kMaxLevels.
TEST(BarLayout, ThirtyNineBarsFillTheWholeTable) {
  SectionModel m;
  LayOutBars(m, 39, 0.1);
  ASSERT_EQ(m.levelCount, kMaxLevels);
  EXPECT_EQ(m.levels[0].barCount, 1);
  EXPECT_NEAR(m.levels[0].angle, kPi, kAngleTolerance);
  for (int i = 1; i < kMaxLevels; ++i) EXPECT_EQ(m.levels[i].barCount, 2);
  EXPECT_NEAR(m.levels[kMaxLevels - 1].angle, kPi / 39, kAngleTolerance);
  EXPECT_NEAR(m.levels[kMaxLevels - 1].angle / kDegree, 4.6, 0.05);
}

TEST(BarLayout, BarCountsAddUpToTheNumberOfBars) {
  for (int Sb = 1; Sb <= 39; ++Sb) {
    SectionModel m;
    LayOutBars(m, Sb, 0.1);
    int total = 0;
    for (int i = 0; i < m.levelCount; ++i) total += m.levels[i].barCount;
    EXPECT_EQ(total, Sb) << "Sb = " << Sb;
    // Integer division here: a lone bar plus pairs, and even counts end on a second lone bar at 0
    // degrees.
    EXPECT_EQ(m.levelCount, Sb / 2 + 1) << "Sb = " << Sb;
  }
}

TEST(BarLayout, EvenLayoutsAreSymmetricAboutMidDepth) {
  for (int Sb = 2; Sb <= 38; Sb += 2) {
    SectionModel m;
    LayOutBars(m, Sb, 5.0 / 60.0);
    const int n = m.levelCount;
    for (int i = 0; i < n; ++i) {
      // Level n-1-i mirrors level i about mid-depth.
      EXPECT_NEAR(m.levels[n - 1 - i].depthRatio,
                  1.0 - m.levels[i].depthRatio, 1e-6)
          << "Sb = " << Sb << ", level " << i + 1;
    }
  }
}

TEST(SteelLaw, DesignValuesOfTheFixedSteel) {
  SectionModel m;
  SetSteelDesignValues(m, 400, 1.15, 20000);
  // fyd = 400 / 1.15 / 10 gives kN/cm2, and eps_yd = 1000 fyd / Es = 1.739 per mille.
  EXPECT_NEAR(m.fyd, 34.7826087, 5e-8);
  EXPECT_NEAR(m.eps_yd, 1.73913043, 5e-9);
  EXPECT_EQ(m.Es, 20000);
  EXPECT_EQ(m.sigma_s2, m.fyd);  // 2 per mille is past yield
}

TEST(SteelLaw, ElasticPerfectlyPlasticAndOddInTheStrain) {
  SectionModel m;
  SetSteelDesignValues(m, 400, 1.15, 20000);
  const struct {
    double eps;
    double stress;
  } cases[] = {
      {1.0, 20.0},       {-1.0, -20.0},     {m.eps_yd, m.fyd},
      {-m.eps_yd, -m.fyd}, {-10.0, -m.fyd}, {3.5, m.fyd},
      {0.0, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(SteelStress(m, c.eps), c.stress) << "eps = " << c.eps;
  }
}

}  // namespace
}  // namespace korven
