/*
 * Checks the interaction limits, the plain-concrete moment search and the case classification on
 * the reference section from the test support. ComputeLimits gives the far and near limits at a
 * given nu. PlainConcreteMoment returns mu_0 and leaves xi, nu_c and mu_c on the model.
 * ClassifyCase takes nu, mu and the limits, and CaseLetter maps its result to the letter held in
 * the tables. Each row builds a fresh model because PlainConcreteMoment writes into it.
 */
#include "section/section_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/reference_section.h"

namespace korven {
namespace {

using testing::ReferenceSection;

struct LimitsRow {
  double nu, mu_far, mu_near, mu_0;
  // Probes at one nu, in rising mu, that walk across the case boundaries of that row.
  std::vector<std::pair<double, char>> cases;  // mu and its case letter
};

TEST(InteractionLimits, ReferenceSectionLimitsAndCases) {
  const LimitsRow rows[] = {
      {-0.2, -0.090822, 0.022663, 0, {{0.01, 'E'}, {0.05, 'C'}}},
      {0, -0.059210, 0.007411, 0, {{0, 'O'}, {0.005, 'E'}, {0.01, 'C'}}},
      {0.01, -0.057630, 0.006649, 0.004675, {{0.001, 'O'}, {0.005, 'E'}, {0.01, 'C'}}},
      {0.5, 0.019818, -0.030718, 0.101777, {{0.05, 'O'}, {0.15, 'C'}}},
      {0.8, 0.067235, -0.053596, 0.061422, {{0.05, 'O'}, {0.065, 'A'}, {0.09, 'C'}}},
      {0.9, 0.083041, -0.061222, 0.031819, {{0.02, 'O'}, {0.05, 'A'}, {0.1, 'C'}}},
      {1, 0.098847, -0.068848, 0, {{0, 'O'}, {0.05, 'A'}}},
      {1.2, 0.130458, -0.084100, 0, {{0.1, 'A'}, {0.2, 'C'}}},
  };
  for (const LimitsRow& row : rows) {
    SectionModel m = ReferenceSection();
    InteractionLimits lim = ComputeLimits(m, row.nu);
    // The test fills mu_0 itself before any classification reads it.
    lim.mu_0 = PlainConcreteMoment(m, row.nu);
    // nu_c_far and nu_c_near come out the same for every nu in the rows, while mu_far and mu_near
    // change with nu.
    EXPECT_NEAR(lim.nu_c_far, 0.785759, 1e-6);
    EXPECT_NEAR(lim.nu_c_near, 0.013740, 1e-6);
    EXPECT_NEAR(lim.mu_far, row.mu_far, 1e-6) << "nu " << row.nu;
    EXPECT_NEAR(lim.mu_near, row.mu_near, 1e-6) << "nu " << row.nu;
    EXPECT_NEAR(lim.mu_0, row.mu_0, 1e-6) << "nu " << row.nu;
    for (const auto& [mu, tag] : row.cases) {
      EXPECT_EQ(CaseLetter(ClassifyCase(row.nu, mu, lim)), tag) << "nu " << row.nu << " mu " << mu;
    }
  }
}

struct PlainRow {
  double nu, xi, nu_c, mu_c, mu_0;
};

TEST(PlainConcreteMoment, SearchEndsWhereTheConcreteCarriesNu) {
  const PlainRow rows[] = {
      {0.00011, 0.01, 0.000074, 0.000000, 0.000036},
      {0.2, 0.3123, 0.199957, 0.030907, 0.069071},
      {0.5, 0.6173, 0.499930, 0.148188, 0.101777},
      {0.84, 0.9862, 0.839938, 0.369378, 0.050591},
      {0.95, 1.418916, 0.949924, 0.459043, 0.015919},
      {0.99, 2.634859, 0.989910, 0.491748, 0.003208},
  };
  for (const PlainRow& row : rows) {
    SectionModel m = ReferenceSection();
    const double mu_0 = PlainConcreteMoment(m, row.nu);
    // xi is read from the model after the search, so each row needs its own fresh model.
    EXPECT_NEAR(m.xi, row.xi, 1e-6) << "nu " << row.nu;
    EXPECT_NEAR(m.nu_c, row.nu_c, 1e-6) << "nu " << row.nu;
    EXPECT_NEAR(m.mu_c, row.mu_c, 1e-6) << "nu " << row.nu;
    EXPECT_NEAR(mu_0, row.mu_0, 1e-6) << "nu " << row.nu;
  }
}

TEST(PlainConcreteMoment, TrialSequenceSteppingDownTheSection) {
  SectionModel m = ReferenceSection();
  std::vector<double> xs;
  // Records the trial value of each step the search takes.
  m.onTrial = [&](const TrialRecord& t) { xs.push_back(t.p); };
  PlainConcreteMoment(m, 0.5);
  // The trial steps by 0.1 until it passes the root (0.7), steps back once, and then steps by a
  // tenth of the last step. The sequence runs 0.6, 0.61, 0.62, back to 0.61, on to 0.618, back to
  // 0.617, and then 0.6171 to 0.6173, the xi of the row at nu 0.5 above.
  const std::vector<double> expected{
      0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.6, 0.61, 0.62, 0.61, 0.611, 0.612,
      0.613, 0.614, 0.615, 0.616, 0.617, 0.618, 0.617, 0.6171, 0.6172, 0.6173};
  ASSERT_EQ(xs.size(), expected.size());
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-9) << i;
}

TEST(PlainConcreteMoment, PassesTheDomainLimitWithoutAJump) {
  SectionModel m = ReferenceSection(8, 2.0);
  EXPECT_NEAR(XiLim(m), 0.136525, 1e-6);
  double mu_0 = PlainConcreteMoment(m, 0.05);
  // At nu 0.05, xi is 0.1229, below XiLim. At nu 0.0606, xi is 0.1362, just under 0.136525, and
  // mu_0 keeps rising smoothly.
  EXPECT_NEAR(m.xi, 0.1229, 1e-6);
  EXPECT_NEAR(m.nu_c, 0.049976, 1e-6);
  EXPECT_NEAR(mu_0, 0.021963, 1e-6);
  mu_0 = PlainConcreteMoment(m, 0.0606);
  EXPECT_NEAR(m.xi, 0.1362, 1e-6);
  EXPECT_NEAR(mu_0, 0.026143, 1e-6);
}

TEST(PlainConcreteMoment, NoSearchOutsideZeroToOne) {
  // 0.00009 lies just below the smallest nu that is searched (0.00011). An unchanged evaluations
  // count proves that no trial was run.
  for (const double nu : {-0.5, 0.0, 1.0, 1.5, 0.00009}) {
    SectionModel m = ReferenceSection();
    const long before = m.evaluations;
    EXPECT_EQ(PlainConcreteMoment(m, nu), 0.0) << nu;
    EXPECT_EQ(m.evaluations, before) << nu;
  }
}

TEST(ClassifyCase, BoundariesFallAsWritten) {
  SectionModel m = ReferenceSection();
  InteractionLimits lim = ComputeLimits(m, 0.5);
  lim.mu_0 = PlainConcreteMoment(m, 0.5);
  // A mu equal to mu_0 still falls in NoSteelNeeded, so that bound is inclusive.
  EXPECT_EQ(ClassifyCase(0.5, lim.mu_0, lim), DesignCase::NoSteelNeeded);
  EXPECT_EQ(ClassifyCase(lim.nu_c_far, lim.mu_0 + 0.01, lim), DesignCase::BothSides);
  InteractionLimits t = ComputeLimits(m, 1.2);
  EXPECT_EQ(ClassifyCase(1.2, t.mu_far, t), DesignCase::AllCompressed);
  InteractionLimits n = ComputeLimits(m, -0.2);
  EXPECT_EQ(ClassifyCase(-0.2, n.mu_near, n), DesignCase::AllInTension);
  EXPECT_EQ(ClassifyCase(n.nu_c_near, 0.5, n), DesignCase::BothSides);  // to rule N
  // The limits of nu 1.2 are used with nu 1.0 and mu 0.
  EXPECT_EQ(ClassifyCase(1.0, 0.0, t), DesignCase::NoSteelNeeded);
}

}  // namespace
}  // namespace korven
