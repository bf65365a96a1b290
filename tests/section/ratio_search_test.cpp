#include "section/section_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/reference_section.h"

namespace korven {
namespace {

using testing::DesignRatio;
using testing::FinalUnbalance;
using testing::ReferenceSection;

struct RatioRow {
  double nu, mu;
  char tag;       // ' ' for pure compression or tension
  double xi_end;  // NAN where no search runs
  double rho;
};

TEST(RatioSearch, ReferenceSectionRatios) {
  const double none = NAN;
  const RatioRow rows[] = {
      {1.5, 0, 'A', none, 0.0123214},
      {-0.3, 0, 'E', none, 0.0073929},
      {0.6, 0.05, 'O', none, 0},
      {1.5, 0.004, 'A', none, 0.0123214},
      {1.5, 0.05, 'A', 1.3330298, 0.0160045},
      {1.5, -0.05, 'A', 1.3330298, 0.0160045},
      {1.5, 0.17, 'A', 0.9268622, 0.0255313},
      {1.5, 0.3, 'C', 0.8015001, 0.0378321},
      {1.5, 0.35, 'C', 0.7710101, 0.0426702},
      {0.6, 0.1, 'C', 0.7097001, 0.0004307},
      {0.380769, 0.2, 'C', 0.5, 0.0100212},
      {0.2, 0.2, 'C', 0.3898333, 0.0115372},
      {0, 0.3, 'C', 0.3515033, 0.0229443},
      {-0.3, 0.1, 'C', 0.1597333, 0.0139364},
      {-1.2, 0.02, 'E', -0.0310053, 0.0307534},
  };
  for (const RatioRow& row : rows) {
    SectionModel m = ReferenceSection();
    ASSERT_NEAR(m.nu_c_mid, 0.380769, 1e-6);
    const RatioResult r = DesignRatio(m, row.nu, row.mu);
    if (row.mu != 0) {
      EXPECT_EQ(CaseLetter(m.designCase), row.tag) << row.nu << " " << row.mu;
    }
    EXPECT_EQ(r.status, RatioStatus::Found);
    EXPECT_NE(r.basis, RatioBasis::Scan) << row.nu << " " << row.mu;
    EXPECT_NEAR(r.rho, row.rho, 0.6e-7) << row.nu << " " << row.mu;
    if (!std::isnan(row.xi_end)) {
      EXPECT_NEAR(r.xi, row.xi_end, 0.6e-7) << row.nu << " " << row.mu;
    }
    EXPECT_EQ(m.mu, row.mu) << "the moment is restored";
  }
}

std::vector<double> Trials(double nu, double mu, TrialSearch search,
                           double eps_ud = 1.0) {
  SectionModel m = ReferenceSection(8, eps_ud);
  std::vector<double> ps;
  m.onTrial = [&](const TrialRecord& t) {
    if (t.search == search) ps.push_back(t.p);
  };
  DesignRatio(m, nu, mu);
  return ps;
}

void ExpectSequence(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << "trial " << i;
}

TEST(RatioSearch, UpperRangeStepsOfTheMomentSearch) {
  std::vector<double> want{0.5001001, 0.6001001, 0.7001001, 0.8001001, 0.7001001,
                           0.7101001, 0.7001001};
  for (int k = 1; k <= 10; ++k) want.push_back(0.7001001 + 0.001 * k);
  want.push_back(0.7091001);
  for (int k = 1; k <= 6; ++k) want.push_back(0.7091001 + 0.0001 * k);
  ExpectSequence(Trials(0.6, 0.1, TrialSearch::Moment), want);
}

TEST(RatioSearch, FarStrainStepsOfAllCompressed) {
  const double s = -0.3181818181818182;
  std::vector<double> want;
  for (int k = 0; k <= 6; ++k) want.push_back(s + 0.2 * k);  // up to 0.8818182
  want.push_back(0.6818182);
  for (int k = 1; k <= 3; ++k) want.push_back(0.6818182 + 0.02 * k);
  want.push_back(0.7218182);
  for (int k = 1; k <= 8; ++k) want.push_back(0.7218182 + 0.002 * k);
  want.push_back(0.7358182);
  for (int k = 1; k <= 3; ++k) want.push_back(0.7358182 + 0.0002 * k);
  const std::vector<double> got = Trials(1.5, 0.05, TrialSearch::FarStrain);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-7) << i;
}

TEST(RatioSearch, LowerRangeHandsOverToTheForceSearch) {
  const std::vector<double> force = Trials(0.2, 0.2, TrialSearch::Force);
  ASSERT_EQ(force.size(), 2u);
  EXPECT_NEAR(force[0], 0.2898333, 1e-7);
  EXPECT_NEAR(force[1], 0.3898333, 1e-7);
}

TEST(RatioSearch, TensionForceSearchChangesOverToTheMomentSearch) {
  const std::vector<double> force = Trials(-1.2, 0.02, TrialSearch::Force);
  ASSERT_GE(force.size(), 4u);
  EXPECT_NEAR(force[0], -0.0921053, 1e-7);
  EXPECT_NEAR(force[1], 0.0078947, 1e-7);   // sign change: back, h = 0.01
  EXPECT_NEAR(force[2], -0.0921053, 1e-7);
  EXPECT_NEAR(force[3], -0.0821053, 1e-7);  // from the start: no change-over
  const std::vector<double> moment = Trials(-1.2, 0.02, TrialSearch::Moment);
  ASSERT_FALSE(moment.empty());
  EXPECT_NEAR(moment[0], -0.0821053, 1e-7);
}

TEST(RatioSearch, TensionStartFollowsTheStrainLimit) {
  SectionModel half = ReferenceSection(8, 0.5);
  const RatioResult r = DesignRatio(half, -1.2, 0.02);
  EXPECT_NEAR(r.xi, -0.1811111, 1e-7);
  EXPECT_NEAR(r.rho, 0.0307541, 1e-7);
  EXPECT_NEAR(Trials(-1.2, 0.02, TrialSearch::Force, 0.5).front(), -0.3611111, 1e-7);
  EXPECT_EQ(Trials(-1.2, 0.02, TrialSearch::Force, 2.0).front(), 0.0);
}

}  // namespace
}  // namespace korven

namespace korven {
namespace {

TEST(RatioSearch, NegativeMomentOfAnEvenLayoutGivesTheSameRatio) {
  struct Load { double nu, mu; char tag; };
  const Load loads[] = {{0.6, 0.05, 'O'}, {0.6, 0.1, 'C'}, {0.2, 0.2, 'C'},
                        {1.5, 0.17, 'A'}, {1.5, 0.05, 'A'}, {-1.2, 0.02, 'E'},
                        {-0.3, 0.1, 'C'}, {0.9, 0.05, 'A'}};
  for (const Load& l : loads) {
    for (const double Sb : {4.0, 8.0, 12.0}) {
      SectionModel up = ReferenceSection(Sb);
      SectionModel down = ReferenceSection(Sb);
      const RatioResult a = DesignRatio(up, l.nu, l.mu);
      const RatioResult b = DesignRatio(down, l.nu, -l.mu);
      if (Sb == 8.0) {
        EXPECT_EQ(CaseLetter(down.designCase), l.tag) << l.nu << " " << l.mu;
      }
      EXPECT_EQ(a.rho, b.rho) << "Sb " << Sb << " nu " << l.nu << " mu " << l.mu;
      EXPECT_EQ(down.mu, -l.mu);
      EXPECT_EQ(down.levels[1].depthRatio, up.levels[1].depthRatio);
    }
  }
}

TEST(RatioSearch, NegativeMomentOfAnOddLayoutIsDesignedOnTheReflectedBars) {
  // Seven bars: one on the far side. A negative moment compresses that
  // side, so the single bar is the nearest to the compressed edge.
  SectionModel odd = ReferenceSection(7);
  const double farBar = odd.levels[0].depthRatio;
  const RatioResult r = DesignRatio(odd, 0.5, -0.15);
  EXPECT_EQ(odd.designCase, DesignCase::BothSides) << "a large negative moment needs steel";
  EXPECT_GT(r.rho, 0.0);
  EXPECT_LE(FinalUnbalance(odd, -0.15, r), kEquilibriumTolerance);
  EXPECT_EQ(odd.levels[0].depthRatio, farBar) << "the layout is restored";

  SectionModel manual = ReferenceSection(7);
  for (int i = 0; i < manual.levelCount; ++i) {
    manual.levels[i].depthRatio = 1.0 - manual.levels[i].depthRatio;
  }
  EXPECT_NEAR(DesignRatio(manual, 0.5, 0.15).rho, r.rho, 1e-12);
}

TEST(RatioSearch, LoadsTheSteppedSearchCannotEndStillGetTheirRatio) {
  // nu just outside the band around the mid-depth concrete force of an
  // even layout: the moment residual keeps its sign over the whole range.
  SectionModel even = ReferenceSection(8);
  const double nu = even.nu_c_mid + 0.00011;
  const RatioResult r = DesignRatio(even, nu, 0.2);
  EXPECT_EQ(r.basis, RatioBasis::Scan);
  EXPECT_LE(FinalUnbalance(even, 0.2, r), 1e-9);
  SectionModel inside = ReferenceSection(8);
  const RatioResult band = DesignRatio(inside, even.nu_c_mid, 0.2);
  EXPECT_NE(band.basis, RatioBasis::Scan);
  EXPECT_NEAR(r.rho, band.rho, 1e-5) << "continuous across the band's edge";

  // Odd layouts: the moment search meets a zero mean bar stress.
  int scans = 0;
  for (int i = 0; i <= 40; ++i) {
    SectionModel m = ReferenceSection(7);
    const RatioResult s = DesignRatio(m, 0.3 + 0.01 * i, 0.15);
    ASSERT_EQ(s.status, RatioStatus::Found);
    scans += s.basis == RatioBasis::Scan;
    EXPECT_LE(FinalUnbalance(m, 0.15, s), kEquilibriumTolerance) << 0.3 + 0.01 * i;
  }
  EXPECT_GT(scans, 0);

  // 33 bars, d' = 8.4 cm of D = 40 cm: near the far bars the concrete
  // resultant rounds each small step of xi back to where it started. The
  // search ends there at once instead of repeating the step to the trial
  // cap, and the scan designs the load.
  SectionModel stuck = ReferenceSection(33, 0.36, 40.0, 8.4);
  const RatioResult s = DesignRatio(stuck, 1.6, 0.79);
  ASSERT_EQ(s.status, RatioStatus::Found);
  EXPECT_EQ(s.basis, RatioBasis::Scan);
  EXPECT_LE(FinalUnbalance(stuck, 0.79, s), kEquilibriumTolerance);
  EXPECT_LT(stuck.evaluations, 1000);
}

TEST(RatioSearch, LoneBarSolutionNextToItsUnloadedStateIsFound) {
  // One bar: with the neutral axis through it, at xi = 1 - delta, it
  // carries nothing and both equations hold with any ratio. These loads
  // are balanced just short of that state, within one sample interval of
  // the scan.
  const double loads[][2] = {{-0.26, 0.5}, {-0.24, 0.49}, {-0.12, 0.44}};
  for (const auto& [nu, mu] : loads) {
    SectionModel one = ReferenceSection(1);
    const RatioResult r = DesignRatio(one, nu, mu);
    ASSERT_EQ(r.status, RatioStatus::Found) << nu << " " << mu;
    EXPECT_GT(r.rho, 0.0);
    EXPECT_GT(r.xi, 0.9) << "close to the bar at " << 1.0 - one.delta;
    EXPECT_LE(FinalUnbalance(one, mu, r), kEquilibriumTolerance) << nu << " " << mu;
  }
}

TEST(RatioSearch, RatiosAreContinuousInTheLoad) {
  for (const double Sb : {3.0, 7.0, 8.0, 9.0}) {
    for (const double mu : {-0.2, 0.15, 0.3}) {
      double prev = NAN;
      for (int i = 0; i <= 1500; ++i) {
        const double nu = -0.5 + 0.002 * i;
        SectionModel m = ReferenceSection(Sb);
        const RatioResult r = DesignRatio(m, nu, mu);
        ASSERT_EQ(r.status, RatioStatus::Found) << Sb << " " << nu << " " << mu;
        if (!std::isnan(prev)) {
          EXPECT_LT(std::fabs(r.rho - prev), 1e-4) << "Sb " << Sb << " nu " << nu << " mu " << mu;
        }
        prev = r.rho;
      }
    }
  }
}

TEST(RatioSearch, EveryDesignedRatioBalancesItsFinalState) {
  int designs = 0;
  int scans = 0;
  for (const double Sb : {2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 11.0, 16.0, 39.0}) {
    for (const double eps_ud : {0.2, 1.0, 2.0}) {
      for (int i = -15; i <= 25; ++i) {
        for (int j = -12; j <= 12; ++j) {
          const double nu = 0.1 * i + 0.0123;
          const double mu = 0.04 * j + 0.0037;
          SectionModel m = ReferenceSection(Sb, eps_ud);
          const long before = m.evaluations;
          const RatioResult r = DesignRatio(m, nu, mu);
          ASSERT_EQ(r.status, RatioStatus::Found) << Sb << " " << nu << " " << mu;
          EXPECT_LT(m.evaluations - before, 5000);
          if (!HasStrainState(r.basis) || r.rho == 0.0) continue;
          ++designs;
          scans += r.basis == RatioBasis::Scan;
          EXPECT_LE(FinalUnbalance(m, mu, r), kEquilibriumTolerance)
              << "Sb " << Sb << " eps_ud " << eps_ud << " nu " << nu << " mu " << mu
              << " case " << CaseLetter(m.designCase);
        }
      }
    }
  }
  EXPECT_GT(designs, 20000);
  EXPECT_GT(scans, 100);
}

TEST(RatioSearch, SingleBarCannotResistEveryLoad) {
  // One bar 25 cm off the centre of the 60 cm section. No strain state
  // balances these loads: neither the extreme state of the axial force,
  // which carries the force but leaves a moment of |nu| (1 - delta - 0.5)
  // or (nu - 1) (0.5 - delta) about the centre, far from mu.
  struct Load { double nu, mu; };
  const Load loads[] = {
      {1.5, 0.3},
      {-0.5, 0.02},   // every bar yielding in tension
      {1.8, -0.02},   // uniform 2 per mille, the bar on the compressed side
      {-50.0, 0.3},
  };
  for (const Load& l : loads) {
    SectionModel one = ReferenceSection(1);
    EXPECT_EQ(DesignRatio(one, l.nu, l.mu).status, RatioStatus::NoRatio)
        << l.nu << " " << l.mu;
  }
  SectionModel ok = ReferenceSection(1);
  EXPECT_EQ(DesignRatio(ok, 0.0, 0.1).status, RatioStatus::Found);
}

TEST(RatioSearch, FarStrainSearchNeverReachesTwoPerMille) {
  // Heavy compression with a moment just above the pure-compression limit.
  for (const double nu : {1.01, 2.0, 5.0, 20.0}) {
    SectionModel m = ReferenceSection(8);
    double largest = -1.0;
    m.onTrial = [&](const TrialRecord& t) {
      if (t.search == TrialSearch::FarStrain) largest = std::max(largest, t.p);
    };
    const RatioResult r = DesignRatio(m, nu, 0.006);
    EXPECT_EQ(r.status, RatioStatus::Found) << nu;
    EXPECT_LT(largest, 2.0) << nu;
  }
}

}  // namespace
}  // namespace korven

namespace korven {
namespace {

TEST(RatioSearch, AxialForceDecidesWhereEveryStateOverCoversTheMoment) {
  // A tension so large that the rounded bar depths alone leave more moment
  // than the small one asked for in every state: every bar yielding carries
  // the force, and balances the moment within the tolerance of that load.
  for (const double Sb : {8.0, 7.0}) {
    for (const double nu : {-6.2e6, -4e50}) {
      SectionModel m = ReferenceSection(Sb);
      const RatioResult r = DesignRatio(m, nu, 0.05);
      ASSERT_EQ(r.status, RatioStatus::Found) << Sb << " " << nu;
      EXPECT_NEAR(r.rho / (m.fcd * nu / -m.fyd), 1.0, 1e-12) << Sb << " " << nu;
      EXPECT_TRUE(HasStrainState(r.basis)) << "a strain state whose balance can be checked";
      EXPECT_LE(FinalUnbalance(m, 0.05, r), EquilibriumTolerance(nu)) << Sb << " " << nu;
    }
  }
}

}  // namespace
}  // namespace korven
