/*
 * Checks SectionResponse on the eight-bar reference pile against reference states. StateFromXi
 * first sets the strain state for a neutral-axis depth xi. SectionResponse then gives the concrete
 * resultants nu_c and mu_c, the mean bar stress sigma_m with its lever y_s, and mu_cs.
 * MomentResisted uses these for a given axial force, and MidDepthConcreteForce fixes the concrete
 * force at xi = 0.5.
 */
#include "section/section_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korven {
namespace {

// Half a unit of the sixth decimal, the precision of the reference values.
constexpr double kSixDecimals = 5e-7;

// D = 60 cm, d' = 5 cm, eps_ud = 1 %, fck = 12 MPa, fyk = 400 MPa,
// gamma_c = 1.4, gamma_s = 1.15, Es = 20000 kN/cm2.
SectionModel PileSection(double Sb) {
  SectionModel m;
  m.D = 60.0;
  m.fcd = 12.0 / 1.4 / 10.0;
  SetSteelDesignValues(m, 400, 1.15, 20000);
  m.eps_ud = 1.0;
  LayOutBars(m, Sb, 5.0 / 60.0);
  return m;
}

// SectionResponse works on the state StateFromXi leaves in the model, so this order of the two
// calls matters.
void Evaluate(SectionModel& m, double xi) {
  StateFromXi(m, xi);
  SectionResponse(m);
}

TEST(SectionResponse, ReferenceStatesOfTheEightBarPile) {
  const double delta = 5.0 / 60.0;
  // At xi = -0.2 the whole section is in tension: no concrete force, every bar at -fyd =
  // -34.782609, and the lever sits at mid-depth, 0.5.
  const struct {
    double xi, nu_c, mu_c, sigma_m, sigma_my, y_s, mu_cs;
  } cases[] = {
      {1 - delta, 0.785759, 0.327895, 23.327853, 7.976785, 0.341943,
       0.059210},
      {0.7, 0.583500, 0.193927, 12.969446, 0.285675, 0.022027, 0.181075},
      {0.3, 0.188970, 0.028086, -11.871349, -13.747178, 1.158013,
       -0.190744},
      {delta, 0.013740, 0.000506, -29.061462, -16.746945, 0.576260,
       -0.007411},
      {1.5, 0.957217, 0.465008, 31.044826, 14.222772, 0.458137, 0.026471},
      {-0.2, 0.0, 0.0, -34.782609, -17.391306, 0.500000, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "xi = " << c.xi);
    SectionModel m = PileSection(8);
    Evaluate(m, c.xi);
    EXPECT_NEAR(m.nu_c, c.nu_c, kSixDecimals);
    EXPECT_NEAR(m.mu_c, c.mu_c, kSixDecimals);
    EXPECT_NEAR(m.sigma_m, c.sigma_m, kSixDecimals);
    EXPECT_NEAR(m.sigma_my, c.sigma_my, kSixDecimals);
    EXPECT_NEAR(m.y_s, c.y_s, kSixDecimals);
    EXPECT_NEAR(m.mu_cs, c.mu_cs, kSixDecimals);
    // Away from the snapping near zero, the raw and reported mean stresses are the same value.
    EXPECT_EQ(m.sigma_m_raw, m.sigma_m);
  }
}

TEST(SectionResponse, ResistedMomentUnderAGivenAxialForce) {
  const double delta = 5.0 / 60.0;
  SectionModel m = PileSection(8);
  Evaluate(m, 1 - delta);
  EXPECT_NEAR(MomentResisted(m, 0.5), 0.019818, kSixDecimals);
  Evaluate(m, delta);
  EXPECT_NEAR(MomentResisted(m, 0.5), -0.030718, kSixDecimals);
}

TEST(SectionResponse, SteelAloneBalancesTheForceItCarries) {
  // By construction: the ratio from the force equation also satisfies the
  // moment equation when the load acts with the moment mu_R.
  SectionModel m = PileSection(8);
  // rho solves the force equation nu = nu_c + rho·sigma_m/fcd; the moment equation must then hold
  // for mu = MomentResisted(nu) to 1e-12, at every xi.
  const double nu = 0.5;
  for (double xi : {0.1, 0.3, 0.7, 0.9, 1.5}) {
    Evaluate(m, xi);
    const double rho = m.fcd * (nu - m.nu_c) / m.sigma_m;
    const double mu = MomentResisted(m, nu);
    EXPECT_NEAR(0.5 * nu - mu, m.mu_c + rho * m.sigma_my / m.fcd, 1e-12)
        << "xi = " << xi;
  }
}

TEST(SectionResponse, SymmetricBarsAtMidDepthLeaveNoSteelForce) {
  SectionModel m = PileSection(8);
  // A stale value: the test shows SectionResponse leaves mu_cs untouched when the steel force
  // vanishes.
  m.mu_cs = 0.123;  // left by an earlier state
  Evaluate(m, 0.5);
  // The symmetric bars' raw mean stress is within kTolerance of zero and is reported as exactly
  // zero, with y_s set to kInfiniteLever rather than derived from a near-zero force.
  EXPECT_EQ(m.sigma_m, 0.0);
  EXPECT_LE(std::fabs(m.sigma_m_raw), kTolerance);
  EXPECT_EQ(m.y_s, kInfiniteLever);
  EXPECT_EQ(m.mu_cs, 0.123);
}

TEST(SectionResponse, MeanBarStressNearMidDepth) {
  const struct {
    // A negative y_s_tolerance skips the lever check; the seven-bar layout keeps a nonzero mean
    // stress at mid-depth.
    double Sb, xi, sigma_m, sigma_m_tolerance, y_s, y_s_tolerance;
  } cases[] = {
      {7, 0.5, -1.26026, 5e-6, 0.0, -1.0},
      {8, 0.4999, -0.003503, 5e-7, 2497.38, 5e-3},
      {8, 0.5001001, 0.003500, 5e-7, -2498.49, 5e-3},
  };
  // Just off mid-depth the eight-bar mean stress is about ±0.0035, so the lever grows to about
  // ∓2500, of opposite sign to the stress.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Sb = " << c.Sb << ", xi = " << c.xi);
    SectionModel m = PileSection(c.Sb);
    Evaluate(m, c.xi);
    EXPECT_NEAR(m.sigma_m, c.sigma_m, c.sigma_m_tolerance);
    if (c.y_s_tolerance > 0.0) {
      EXPECT_NEAR(m.y_s, c.y_s, c.y_s_tolerance);
    }
  }
}

TEST(SectionResponse, ConcreteAloneAtMidDepth) {
  SectionModel m = PileSection(8);
  // MidDepthConcreteForce leaves xi at 0.5 and costs exactly one evaluation.
  MidDepthConcreteForce(m);
  EXPECT_NEAR(m.nu_c_mid, 0.380769, kSixDecimals);
  EXPECT_NEAR(m.xi, 0.5, 1e-12);
  EXPECT_EQ(m.evaluations, 1);
}

}  // namespace
}  // namespace korven
