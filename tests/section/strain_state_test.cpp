/*
 * Checks the strain states of a four-bar section. XiLim gives the domain limit, where the far bar
 * reaches the steel limit while the compressed edge holds 3.5 per mille. BarStrains sets each
 * level's strain and stress for a neutral-axis depth xi. StateFromXi sets the edge strain eps_c
 * and the gradient kappa, and StateFromFarStrain reaches the same state from the far-edge strain.
 * Strains are in per mille and eps_ud is in percent, so the steel limit is -10·eps_ud; depths are
 * fractions of D measured from the compressed edge, and the strain at depth y is kappa·(xi - y).
 */
#include "section/section_model.h"

#include <gtest/gtest.h>

namespace korven {
namespace {

// Half a unit of the last digit given of the reference values.
constexpr double kSixDecimals = 5e-7;
constexpr double kSevenDecimals = 5e-8;

// Four bars at the cover ratio delta: levels at 1 - delta, 0.5, delta.
SectionModel FourBarSection(double delta, double eps_ud) {
  SectionModel m;
  SetSteelDesignValues(m, 400, 1.15, 20000);
  m.eps_ud = eps_ud;
  LayOutBars(m, 4, delta);
  return m;
}

TEST(StrainState, DomainLimitDependsOnCoverAndSteelLimit) {
  const struct {
    // Worked: xiLim = 3.5·(1 - delta)/(3.5 + 10·eps_ud); delta 0.1 and eps_ud 1 give 3.5·0.9/13.5
    // = 0.2333333.
    double delta, eps_ud, xiLim;
  } cases[] = {
      {0.1, 1.0, 0.2333333},
      {0.1, 2.0, 0.1340426},
      {0.1, 0.5, 0.3705882},
      {0.05, 1.0, 0.2462963},
  };
  for (const auto& c : cases) {
    const SectionModel m = FourBarSection(c.delta, c.eps_ud);
    EXPECT_NEAR(XiLim(m), c.xiLim, kSevenDecimals)
        << "delta = " << c.delta << ", eps_ud = " << c.eps_ud;
  }
}

TEST(StrainState, BarStrainsFollowThePivotOfTheDomain) {
  SectionModel m = FourBarSection(0.1, 1.0);
  // With the rounded pi the middle level lies 7e-8 below mid-depth, which
  // moves its strain by up to 1e-6 from the round values.
  constexpr double kRoundValue = 2e-6;
  // Level 1 is the far bar at 1 - delta; at xi = 0.5 the gradient is 7, so it gets 7·(0.5 - 0.9) =
  // -2.8.
  const struct {
    double xi;
    double eps[3];  // levels 1 to 3
    double tolerance;
  } cases[] = {
      {XiLim(m), {-10.0, -4.0, 2.0}, kRoundValue},
      {0.5, {-2.8, 0.0, 2.8}, kRoundValue},
      {1.0, {0.35, 1.75, 3.15}, kRoundValue},
      {1.2, {0.777778, 1.814815, 2.851852}, kSixDecimals},
      {0.1, {-10.0, -5.0, 0.0}, kRoundValue},
  };
  for (const auto& c : cases) {
    BarStrains(m, c.xi);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(m.levels[i].eps, c.eps[i], c.tolerance)
          << "xi = " << c.xi << ", level " << i + 1;
    }
  }

  BarStrains(m, XiLim(m));
  // At the limit the strains -10, -4 and 2 all exceed fyd/Es = 34.78/20000 = 1.74 per mille, so
  // each stress is clipped to ±fyd.
  EXPECT_DOUBLE_EQ(m.levels[0].stress, -m.fyd);
  EXPECT_DOUBLE_EQ(m.levels[1].stress, -m.fyd);
  EXPECT_DOUBLE_EQ(m.levels[2].stress, m.fyd);
  BarStrains(m, 1.0);
  // At xi = 1 the far bar's 0.35 per mille stays elastic: 0.35·20000/1000 = 7.0 kN/cm2.
  EXPECT_NEAR(m.levels[0].stress, 7.0, 1e-9);
}

TEST(StrainState, ExtremeBarReachesTheSteelLimitAtTheDomainLimit) {
  for (double eps_ud : {0.5, 1.0, 2.0}) {
    SectionModel m = FourBarSection(0.1, eps_ud);
    const double xiLim = XiLim(m);
    BarStrains(m, xiLim);
    EXPECT_NEAR(m.levels[0].eps, -10.0 * eps_ud, 1e-9) << eps_ud;

    // The steel-pivot diagram just below the limit is the same line.
    SectionModel below = FourBarSection(0.1, eps_ud);
    // Just below xiLim the steel pivot governs, and its line must match the concrete-pivot line at
    // the limit, so the diagram is continuous there.
    BarStrains(below, xiLim - 1e-10);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(below.levels[i].eps, m.levels[i].eps, 1e-6)
          << "eps_ud = " << eps_ud << ", level " << i + 1;
    }
    StateFromXi(below, xiLim - 1e-10);
    EXPECT_NEAR(below.eps_c, 3.5, 1e-6) << eps_ud;
  }
}

TEST(StrainState, EdgeStrainAndGradientFromTheNeutralAxis) {
  const struct {
    // Below xiLim the far bar holds -10·eps_ud: xi = 0.1 gives kappa = 10/(0.9 - 0.1) = 12.5 and
    // eps_c = 1.25; a zero or negative xi keeps that pivot and leaves no concrete force.
    double eps_ud, xi, eps_c, kappa;
  } cases[] = {
      {1.0, 0.1, 1.25, 12.5},
      {1.0, 0.2, 2.857143, 14.285714},
      {1.0, 0.5, 3.5, 7.0},
      {1.0, 1.0, 3.5, 3.5},
      {1.0, 1.2, 3.111111, 2.592593},
      {1.0, 0.0, 0.0, 11.111111},
      {1.0, -0.5, -3.571429, 7.142857},
      {2.0, 0.1, 2.5, 25.0},
      {0.5, 0.3, 2.5, 8.333333},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "eps_ud = " << c.eps_ud << ", xi = " << c.xi);
    SectionModel m = FourBarSection(0.1, c.eps_ud);
    StateFromXi(m, c.xi);
    EXPECT_NEAR(m.eps_c, c.eps_c, kSixDecimals);
    EXPECT_NEAR(m.kappa, c.kappa, kSixDecimals);
    EXPECT_NEAR(m.xi, c.xi, 1e-12);
    if (c.xi <= 0.0) {
      EXPECT_EQ(m.nu_c, 0.0);
      EXPECT_EQ(m.mu_c, 0.0);
    } else {
      EXPECT_GT(m.nu_c, 0.0);
    }
  }
}

TEST(StrainState, DomainFiveTurnsAboutTwoPerMilleAtThreeSevenths) {
  // Past xi = 1 the line turns about 2 per mille at depth 3/7: xi = 1.2 gives kappa = 2/(1.2 -
  // 3/7) = 2.5926 and eps_c = kappa·xi = 3.1111.
  for (double xi : {1.0000001, 1.2, 3.0, 40.0, 1000.0}) {
    SectionModel m = FourBarSection(0.1, 1.0);
    StateFromXi(m, xi);
    EXPECT_NEAR(m.eps_c - m.kappa * 3.0 / 7.0, 2.0, 1e-12) << "xi = " << xi;
  }
}

TEST(StrainState, StateFromTheFarEdgeStrain) {
  const struct {
    double eps_far, xi, eps_c, kappa;
  } cases[] = {
      {-0.3888889, 0.9, 3.5, 3.888889},
      {0.0, 1.0, 3.5, 3.5},
      {1.0, 1.5714286, 2.75, 1.75},
      {1.9, 11.857143, 2.075, 0.175},
  };
  // eps_far = 1 lies in that last domain, where (xi - 1)/(xi - 3/7) = 0.5 gives xi = 1.5714286; a
  // negative far strain keeps 3.5 at the edge, so xi = 3.5/(3.5 - eps_far).
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "eps_far = " << c.eps_far);
    SectionModel m = FourBarSection(0.1, 1.0);
    StateFromFarStrain(m, c.eps_far);
    EXPECT_NEAR(m.xi, c.xi, kSixDecimals);
    EXPECT_NEAR(m.eps_c, c.eps_c, kSixDecimals);
    EXPECT_NEAR(m.kappa, c.kappa, kSixDecimals);
    EXPECT_NEAR(m.eps_c - m.kappa, c.eps_far, 1e-6);
    // XiFromFarStrain is compared only for a positive far strain.
    if (c.eps_far > 0.0) {
      EXPECT_NEAR(XiFromFarStrain(c.eps_far), m.xi, 1e-9);
    }
  }

  // The neutral axis through the far bars.
  SectionModel m = FourBarSection(0.1, 1.0);
  // A far strain of -3.5·0.1/0.9 puts the axis through the far bars at depth 0.9.
  StateFromFarStrain(m, -3.5 * 0.1 / 0.9);
  EXPECT_NEAR(m.xi, 0.9, 1e-12);
}

TEST(StrainState, FarEdgeAtTwoPerMilleIsUniformCompression) {
  SectionModel m = FourBarSection(0.1, 1.0);
  StateFromFarStrain(m, 2.0);
  EXPECT_NEAR(m.eps_c, 2.0, 1e-12);
  // Uniform 2 per mille makes the whole concrete block act: nu_c = 1, with mu_c half of it.
  EXPECT_NEAR(m.nu_c, 1.0, 1e-6);
  EXPECT_NEAR(m.mu_c, 0.5, 1e-6);
  BarStrains(m, m.xi);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(m.levels[i].eps, 2.0, 1e-12);

  // Past it the far-edge rule yields a negative axis and no concrete force.
  StateFromFarStrain(m, 2.00005);
  EXPECT_LT(m.xi, 0.0);
  EXPECT_EQ(m.nu_c, 0.0);
  EXPECT_EQ(m.mu_c, 0.0);
}

TEST(StrainState, EveryStateOperationCountsOneEvaluation) {
  SectionModel m = FourBarSection(0.1, 1.0);
  StateFromXi(m, 0.5);
  StateFromXi(m, -0.5);
  StateFromFarStrain(m, 1.0);
  BarStrains(m, m.xi);
  // Each of the three state calls counts one evaluation, including the one with a negative xi;
  // BarStrains adds none.
  EXPECT_EQ(m.evaluations, 3);
}

}  // namespace
}  // namespace korven
