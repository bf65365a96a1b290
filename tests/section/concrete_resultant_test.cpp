#include "section/section_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace korven {
namespace {

// Half a unit of the seventh decimal, the precision of the reference values.
constexpr double kSevenDecimals = 5e-8;
// Agreement demanded between the closed form and a numerical integration.
constexpr double kIntegrationTolerance = 1e-5;

TEST(ConcreteResultant, ReferenceStatesOfEveryDomain) {
  const struct {
    double eps_c, kappa, xi, nu_c, mu_c;
  } cases[] = {
      {1.25, 12.5, 0.1, 0.0215464, 0.0009618},  // domain 2, parabola only
      {2.0, 40.0 / 3.0, 0.15, 0.0543390, 0.0037676},  // edge exactly at 2
      {20.0 / 7.0, 100.0 / 7.0, 0.2, 0.0985006, 0.0095392},  // plateau
      {3.5, 15.0, 7.0 / 30.0, 0.1322188, 0.0153599},  // domain limit
      {3.5, 7.0, 0.5, 0.3807685, 0.0926507},  // half the circle
      {3.5, 3.5, 1.0, 0.8495909, 0.3769800},  // whole circle compressed
      {28.0 / 9.0, 70.0 / 27.0, 1.2, 0.9174710, 0.4324993},  // domain 5
      {28.0 / 11.0, 14.0 / 11.0, 2.0, 0.9801111, 0.4837328},
      {840.0 / 417.0, 14.0 / 417.0, 60.0, 0.9999861, 0.4999930},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "eps_c = " << c.eps_c << ", kappa = " << c.kappa);
    double xi = -1.0;
    const ConcreteForce f = ConcreteResultant(c.eps_c, c.kappa, xi);
    EXPECT_NEAR(xi, c.xi, 1e-12);
    EXPECT_NEAR(f.nu_c, c.nu_c, kSevenDecimals);
    EXPECT_NEAR(f.mu_c, c.mu_c, kSevenDecimals);
  }
}

TEST(ConcreteResultant, StatesOutsideTheDomainsCarryNothing) {
  const struct {
    double eps_c, kappa;
    bool xiWritten;
  } cases[] = {
      {3.6, 10.0, false},   // edge crushed beyond 3.5 per mille
      {2.0, 0.0, false},    // uniform strain: no neutral axis
      {0.0, 11.0, true},    // axis at the edge
      {-1.0, 5.0, true},    // all in tension
      {2.5, -1e-6, true},   // axis far above the section
      {3.5, 1.5, true},     // beyond the pivot at 3/7 of the depth
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "eps_c = " << c.eps_c << ", kappa = " << c.kappa);
    double xi = 0.37;
    const ConcreteForce f = ConcreteResultant(c.eps_c, c.kappa, xi);
    EXPECT_EQ(f.nu_c, 0.0);
    EXPECT_EQ(f.mu_c, 0.0);
    EXPECT_EQ(xi, c.xiWritten ? c.eps_c / c.kappa : 0.37);
  }
}

// nu_c and mu_c by the midpoint rule over the depth of the circle: the
// parabola-rectangle stress times the chord width 2*sqrt(y(1 - y)), over
// the area pi/4 (and times the depth y for the moment about the edge).
ConcreteForce IntegrateOverDepth(double eps_c, double kappa) {
  constexpr int kStrips = 200000;
  constexpr double h = 1.0 / kStrips;
  double force = 0.0;
  double moment = 0.0;
  for (int k = 0; k < kStrips; ++k) {
    const double y = (k + 0.5) * h;
    const double e = eps_c - kappa * y;
    const double stress = e <= 0.0 ? 0.0 : (e >= 2.0 ? 1.0 : e - e * e / 4.0);
    const double dA = 2.0 * std::sqrt(y * (1.0 - y)) * h;
    force += stress * dA;
    moment += stress * y * dA;
  }
  const double area = std::numbers::pi / 4.0;
  return {force / area, moment / area};
}

TEST(ConcreteResultant, ClosedFormAgreesWithNumericalIntegration) {
  SectionModel m;
  SetSteelDesignValues(m, 400, 1.15, 20000);
  m.eps_ud = 1.0;
  LayOutBars(m, 8, 0.1);
  // Domain 2 up to 0.15 without, above it with a plateau; 3-4 from 7/30;
  // 5 beyond 1, leaving out the band of the centred resultant (below).
  const double xis[] = {0.01, 0.05, 0.1, 0.15, 0.17, 0.2, 0.2333334,
                        0.3,  0.5,  0.7, 0.9,  1.0,  1.02, 1.2,
                        1.5,  2.0,  4.0, 10.0, 20.0, 60.0, 500.0};
  for (double xi : xis) {
    SCOPED_TRACE(testing::Message() << "xi = " << xi);
    StateFromXi(m, xi);
    const ConcreteForce numeric = IntegrateOverDepth(m.eps_c, m.kappa);
    EXPECT_NEAR(m.nu_c, numeric.nu_c, kIntegrationTolerance);
    EXPECT_NEAR(m.mu_c, numeric.mu_c, kIntegrationTolerance);
  }
  for (double eps_far : {-0.3, 0.5, 1.5, 1.9, 1.99}) {
    SCOPED_TRACE(testing::Message() << "eps_far = " << eps_far);
    StateFromFarStrain(m, eps_far);
    const ConcreteForce numeric = IntegrateOverDepth(m.eps_c, m.kappa);
    EXPECT_NEAR(m.nu_c, numeric.nu_c, kIntegrationTolerance);
    EXPECT_NEAR(m.mu_c, numeric.mu_c, kIntegrationTolerance);
  }
}

// The closed form as first written: the sines of each half-angle and of its
// double and quadruple from the library, the half-angles measured with the
// program's rounded pi.
ConcreteForce ClosedFormWithLibrarySines(double eps_c, double kappa) {
  const auto halfAngle = [](double c) {
    if (std::fabs(c) >= 1.0) return c < 0.0 ? kPi : 0.0;
    return kPi / 2.0 - std::atan(c / std::sqrt(1.0 - c * c));
  };
  struct In {
    double I0, I1, I2, I3;
  };
  const auto integrals = [](double a) {
    const double s = std::sin(a);
    const double c = std::cos(a);
    return In{a / 2.0 - std::sin(2.0 * a) / 4.0, s * s * s / 3.0,
              a / 8.0 - std::sin(4.0 * a) / 32.0,
              s / 5.0 - s * s * s / 15.0 - s * c * c * c * c / 5.0};
  };
  const double xi = eps_c / kappa;
  const double alpha = xi > 1.0 ? kPi : halfAngle((kappa - 2.0 * eps_c) / kappa);
  const In a = integrals(alpha);
  const In b = eps_c > 2.0
                   ? integrals(halfAngle((kappa - 2.0 * eps_c + 4.0) / kappa))
                   : In{0.0, 0.0, 0.0, 0.0};
  const double eps_0 = eps_c - kappa / 2.0;
  const double A0 = eps_0 - eps_0 * eps_0 / 4.0;
  const double A1 = kappa * (1.0 - eps_0 / 2.0) / 2.0;
  const double A2 = -kappa * kappa / 16.0;
  return {2.0 / kPi * (b.I0 + A0 * (a.I0 - b.I0) + A1 * (a.I1 - b.I1) +
                       A2 * (a.I2 - b.I2)),
          1.0 / kPi * ((b.I0 - b.I1) + A0 * ((a.I0 - b.I0) - (a.I1 - b.I1)) +
                       A1 * ((a.I1 - b.I1) - (a.I2 - b.I2)) +
                       A2 * ((a.I2 - b.I2) - (a.I3 - b.I3)))};
}

TEST(ConcreteResultant, KeepsTheRoundedPiOfTheHalfAngles) {
  // The sines are formed from the chord rather than taken from the library;
  // they must still be those of the angles measured with the rounded pi
  // (dropping it would move nu_c by about 1e-7).
  SectionModel m;
  SetSteelDesignValues(m, 400, 1.15, 20000);
  m.eps_ud = 1.0;
  LayOutBars(m, 8, 0.1);
  for (double xi = 0.002; xi < 20.0; xi *= 1.07) {
    SCOPED_TRACE(testing::Message() << "xi = " << xi);
    StateFromXi(m, xi);
    if (m.nu_c == 0.0 || 1.0 - m.nu_c <= kTolerance) continue;
    const ConcreteForce reference = ClosedFormWithLibrarySines(m.eps_c, m.kappa);
    EXPECT_NEAR(m.nu_c, reference.nu_c, 1e-13);
    EXPECT_NEAR(m.mu_c, reference.mu_c, 1e-13);
  }
}

TEST(ConcreteResultant, NearlyUniformCompressionCentresTheResultant) {
  // Once nu_c is within 0.0001 of 1 (xi from about 22.6) the resultant is
  // taken at the centre. Up to xi = 50 that overstates mu_c by up to 3.2e-5
  // against the integral; the searches rely on this very value.
  constexpr double kCentringError = 3.5e-5;
  SectionModel m;
  SetSteelDesignValues(m, 400, 1.15, 20000);
  m.eps_ud = 1.0;
  LayOutBars(m, 8, 0.1);
  for (double xi : {22.7, 30.0, 45.0}) {
    SCOPED_TRACE(testing::Message() << "xi = " << xi);
    StateFromXi(m, xi);
    EXPECT_LE(1.0 - m.nu_c, kTolerance);
    EXPECT_EQ(m.mu_c, m.nu_c / 2.0);
    const ConcreteForce numeric = IntegrateOverDepth(m.eps_c, m.kappa);
    EXPECT_NEAR(m.nu_c, numeric.nu_c, kIntegrationTolerance);
    EXPECT_NEAR(m.mu_c, numeric.mu_c, kCentringError);
  }
}

TEST(ConcreteResultant, ForceBranchesMeetAtTwoPerMille) {
  double xi = 0.0;
  const ConcreteForce at = ConcreteResultant(2.0, 40.0 / 3.0, xi);
  const ConcreteForce above = ConcreteResultant(2.0 + 1e-9, 40.0 / 3.0, xi);
  EXPECT_NEAR(above.nu_c, at.nu_c, 1e-9);
  EXPECT_NEAR(above.mu_c, at.mu_c, 1e-9);
}

}  // namespace
}  // namespace korven
