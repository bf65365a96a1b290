/*
 * Checks a single pile's axial capacity and lateral response against hand-worked numbers. Each
 * lateral case first takes the shaft and point cohesions from the axial result, the same order the
 * design uses them in.
 */
#include "analysis/axial_capacity.h"
#include "analysis/lateral_response.h"

#include <gtest/gtest.h>

namespace korven {
namespace {

// The blow counts and factor that the worked example's inputs show as Nsh 20, Np 30 and alpha 13.
constexpr double kNsh = 20.0;
constexpr double kNp = 30.0;
constexpr double kAlpha = 13.0;

TEST(AxialCapacity, SixtyCentimetrePileTenMetresDeep) {
  const AxialCapacity a = ComputeAxialCapacity(60, 1000, kNsh, kNp, kAlpha, kAlpha);
  EXPECT_NEAR(a.shaftArea, 18.849558, 1e-6);
  EXPECT_NEAR(a.pointArea, 0.28274337, 1e-8);
  EXPECT_NEAR(a.shaftCohesion, 150.1538, 1e-4);
  EXPECT_NEAR(a.pointCohesion, 225.2308, 1e-4);
  // Shaft capacity is 0.45 times cohesion times shaft area: 0.45 * 150.1538 * 18.8496 = 1273.65
  // kN.
  EXPECT_NEAR(a.shaftCapacity, 1273.650, 1e-3);
  EXPECT_EQ(a.pointFactor, 0.8);
  // Point capacity is the factor times 9 times cohesion times point area: 0.8 * 9 * 225.2308 *
  // 0.28274 = 458.51 kN.
  EXPECT_NEAR(a.pointCapacity, 458.514, 1e-3);
  EXPECT_NEAR(a.allowable, 866.082, 1e-3);
  EXPECT_DOUBLE_EQ(a.allowable, (a.shaftCapacity + a.pointCapacity) / 2.0);
}

// The step is exact at 100 cm: 99.99 keeps 0.8 and 100 takes 0.74, so a changed comparison would
// scale the point capacity by 0.74 / 0.8.
TEST(AxialCapacity, PointFactorDropsAtOneMetreDiameter) {
  const AxialCapacity below = ComputeAxialCapacity(99.99, 1500, kNsh, kNp, kAlpha, kAlpha);
  const AxialCapacity at = ComputeAxialCapacity(100, 1500, kNsh, kNp, kAlpha, kAlpha);
  EXPECT_EQ(below.pointFactor, 0.8);
  EXPECT_EQ(at.pointFactor, 0.74);
  EXPECT_NEAR(at.shaftArea, 47.123895, 1e-6);
  EXPECT_NEAR(at.pointArea, 0.78539825, 1e-8);
  EXPECT_NEAR(at.shaftCapacity, 3184.125, 1e-3);
  EXPECT_NEAR(at.pointCapacity, 1178.126, 1e-3);
  EXPECT_NEAR(at.allowable, 2181.126, 1e-3);
}

TEST(LateralResponse, BromsMomentAndTopDeflection) {
  const AxialCapacity a = ComputeAxialCapacity(60, 1000, kNsh, kNp, kAlpha, kAlpha);
  const LateralResponse r = ComputeLateralResponse(
      60, 1000, 1000, 30, 1.5, kNsh, kNp, a.shaftCohesion, a.pointCohesion);
  EXPECT_NEAR(r.M2, 3699.9945, 1e-4);
  EXPECT_EQ(r.designMoment, 3700.0);
  EXPECT_NEAR(r.beta, 4.7784, 1e-4);
  EXPECT_NEAR(r.betaL, 47.78, 1e-2);
  EXPECT_NEAR(r.topDeflection, 0.24666, 1e-5);
}

struct MomentCase {
  int M;
  double H;
  double designMoment;
};

// The design moment is whichever of M and M2 is larger in magnitude, keeping its sign. In these
// cases M2 follows M + 1.5 H D with D = 60 cm, so 5000 + 1.5 * 50 * 60 = 9500.
TEST(LateralResponse, DesignMomentIsTheLargerOfHeadAndBromsMoment) {
  const AxialCapacity a = ComputeAxialCapacity(60, 1000, kNsh, kNp, kAlpha, kAlpha);
  const MomentCase cases[] = {
      {30000, 30, 32700},   // beyond the old 16-bit range, now held
      {32000, 30, 34700},
      {5000, 50, 9500},     // the worked example
      {1000, 0, 1000},      // no horizontal load: M itself
      {1000, -30, -1700},   // H against M: Broms' moment is the larger one
      {1000, -10, 1000},    // M2 = 100, smaller in magnitude: M wins
      {-5000, 0, -5000},
      {-20000, 40, -20000},  // M2 = -16400 would design for less than M
      {-5000, 50, -5000},    // M2 = -500
  };
  for (const MomentCase& c : cases) {
    const LateralResponse r = ComputeLateralResponse(
        60, 1000, c.M, c.H, 1.5, kNsh, kNp, a.shaftCohesion, a.pointCohesion);
    EXPECT_EQ(r.designMoment, c.designMoment) << "M " << c.M << " H " << c.H;
  }
  const LateralResponse none = ComputeLateralResponse(
      60, 1000, 1000, 0, 1.5, kNsh, kNp, a.shaftCohesion, a.pointCohesion);
  // With no horizontal load there is no head deflection, and reversing H reverses the sign of the
  // deflection.
  EXPECT_EQ(none.topDeflection, 0.0);
  const LateralResponse back = ComputeLateralResponse(
      60, 1000, 1000, -30, 1.5, kNsh, kNp, a.shaftCohesion, a.pointCohesion);
  EXPECT_NEAR(back.topDeflection, -0.24666, 1e-5);
}

}  // namespace
}  // namespace korven
