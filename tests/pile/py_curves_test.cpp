// The p-y curves point by point against values worked by hand from the
// published equations, and the properties every curve must have.

#include "pile/pile_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace korven::pile {
namespace {

// One clay layer from the surface; water table at `water` m.
SoilSprings OneLayer(PyFamily family, double su, double eps50, double gamma,
                     double water, double k = 0.0) {
  SoilSprings s;
  PyLayer l;
  l.family = family;
  l.su = su;
  l.eps50 = eps50;
  l.gamma = gamma;
  l.k = k;
  s.layers = {l};
  s.waterTable = water;
  return s;
}

TEST(PyCurves, NamesRoundTripAndTheFamilyOfALayerWithoutOne) {
  for (int i = 0; i < kPyFamilyCount; ++i) {
    const auto f = static_cast<PyFamily>(i);
    EXPECT_EQ(PyFamilyFromName(PyFamilyName(f)), f);
  }
  EXPECT_FALSE(PyFamilyFromName("Soft-Clay").has_value());
  EXPECT_FALSE(PyFamilyFromName("").has_value());
  EXPECT_EQ(PyFamilyName(PyFamily::StiffClayWaterCyclic),
            "stiff-clay-water-cyclic");
  EXPECT_EQ(ChooseFamily(49.9, true), PyFamily::SoftClay);
  EXPECT_EQ(ChooseFamily(49.9, false), PyFamily::SoftClay);
  EXPECT_EQ(ChooseFamily(50.0, true), PyFamily::StiffClayWater);
  EXPECT_EQ(ChooseFamily(50.0, false), PyFamily::StiffClayDry);
}

TEST(PyCurves, EffectiveStressAddsTheWaterAboveTheWaterTable) {
  SoilSprings s;
  s.layers = {PyLayer{0.0, PyFamily::SoftClay, 20, 0.02, 8.0},
              PyLayer{3.0, PyFamily::SoftClay, 30, 0.02, 10.0}};
  s.waterTable = 2.0;
  // 0-2 m: (8 + 9.81) 2 = 35.62; 2-3 m: 8; 3-5 m: 10 x 2 = 20.
  EXPECT_NEAR(EffectiveStress(s, 5.0), 63.62, 1e-12);
  EXPECT_NEAR(EffectiveStress(s, 1.0), 17.81, 1e-12);
  EXPECT_NEAR(EffectiveStress(s, 3.0), 43.62, 1e-12);
  EXPECT_EQ(EffectiveStress(s, 0.0), 0.0);
  EXPECT_EQ(LayerAt(s, 2.999), 0);
  EXPECT_EQ(LayerAt(s, 3.0), 1);
}

struct Point {
  const char* what;
  SoilSprings soil;
  double z, y, p;  // m, m, kN/m (D = 1 m throughout)
};

TEST(PyCurves, EachFamilyPointByPoint) {
  // Soft clay su 20 kPa, eps50 0.02, gamma' 8, under water, D 1 m, z 4 m:
  //   sigma'v = 32; pu = min(3 x 20 + 32 + 0.5 x 20 x 4, 9 x 20) = 132 kN/m;
  //   y50 = 2.5 x 0.02 x 1 = 0.05 m.
  //   static: y50/8 -> 0.5 pu (1/8)^(1/3) = 33; y50 -> 66; 8 y50 -> 132.
  //   straight start to 0.01 y50 = 5e-4 m: kInitial = 66 x 0.01^(1/3) / 5e-4
  //   = 28438.54 kN/m2; y = 2.5e-4 -> 7.10963.
  //   cyclic: zr = 6 x 20 / (8 + 0.5 x 20) = 6.6667 m > z; the plateau
  //   0.5 x 3^(1/3) pu = 95.1885 at 3 y50; at 15 y50 95.1885 x 4 / 6.6667
  //   = 57.1131; halfway (9 y50) 76.1508.
  //   Deeper than zr (z 8 m): sigma'v 64, pu = min(60 + 64 + 80, 180) = 180;
  //   at y 1 m: 0.5 x 3^(1/3) x 180 = 0.7211248 x 180 = 129.80246.
  const SoilSprings soft = OneLayer(PyFamily::SoftClay, 20, 0.02, 8, 0);
  const SoilSprings softC = OneLayer(PyFamily::SoftClayCyclic, 20, 0.02, 8, 0);
  // API clay, the same soil: yc = 0.05, pu = 132.
  //   0.05 yc -> 0.115 pu = 15.18; 0.1 yc -> 0.23 pu = 30.36; 0.2 yc ->
  //   0.28 pu = 36.96; 2 yc -> 0.61 pu = 80.52; 10 yc -> 132.
  const SoilSprings api = OneLayer(PyFamily::ApiClay, 20, 0.02, 8, 0);
  // Stiff clay above water (Welch and Reese), su 100, eps50 0.005, gamma
  // 10 (+9.81 above water), z 2 m: sigma'v = 39.62; pu = 300 + 39.62 + 100
  // = 439.62 (< 900); y50 = 2.5 x 0.005 = 0.0125.
  //   y50/16 -> 0.5 x 0.5 pu = 109.905; y50 -> 219.81; 16 y50 -> 439.62.
  const SoilSprings dry = OneLayer(PyFamily::StiffClayDry, 100, 0.005, 10, 100);
  // Stiff clay below water (Reese, Cox and Koop), su 100 (ca 100), eps50
  // 0.005, gamma' 10, z 2 m: sigma'v 20; pc = min(2 x 100 + 20 + 2.83 x 100
  // x 2, 11 x 100) = 786; y50 = 0.005; A_s(2) = 0.2 + 0.4 tanh 1.24 =
  // 0.538182; ks = 1800 x 100 = 180000 kN/m3, ks z = 360000 kN/m2.
  //   y 1e-5: line 3.6 < parabola 0.5 x 786 x (0.002)^0.5 = 17.58 -> 3.6.
  //   y A_s y50: line 968.7 > parabola 0.5 x 786 x A_s^0.5 = 288.308.
  //   y 3 A_s y50: 393 x 3^0.5 x A_s^0.5 - 0.055 x 786 x 2^1.25 = 396.546.
  //   y 10 A_s y50: 0.5 x 786 (6 A_s)^0.5 - 0.055 x 786 x 5^1.25 - 0.0625 x
  //   786 x 4 A_s = 277.236.
  //   past 18 A_s y50: ... - 0.75 x 786 x A_s = 65.730.
  const SoilSprings water =
      OneLayer(PyFamily::StiffClayWater, 100, 0.005, 10, 0);
  const double As = 0.2 + 0.4 * std::tanh(1.24);
  // Cyclic: A_c(2) = 0.2 + 0.1 tanh 3 = 0.299505; yp = 4.1 A_c y50 =
  // 0.0061399; ks = 73333 kN/m3, ks z = 146667.
  //   0.45 yp: A_c pc = 235.411 (line 405 is above);
  //   0.3 yp: A_c pc (1 - (1/3)^2.5) = 220.310 (line 270 above);
  //   1.2 yp: 0.93585 A_c pc - 0.085 x 786 / 0.005 x 0.6 yp = 171.085;
  //   past 1.8 yp: 0.93585 A_c pc - 0.102 x 786 yp / y50 = 121.861.
  const SoilSprings waterC =
      OneLayer(PyFamily::StiffClayWaterCyclic, 100, 0.005, 10, 0);
  const double yp = 4.1 * (0.2 + 0.1 * std::tanh(3.0)) * 0.005;
  // Linear: k 5000 kN/m3 at z 3: p = 15000 y.
  SoilSprings linear = OneLayer(PyFamily::Linear, 0, 0, 8, 0, 5000.0);
  SoilSprings constant = OneLayer(PyFamily::Linear, 0, 0, 8, 0);
  constant.layers[0].kConstant = 2000.0;

  const std::vector<Point> points = {
      {"soft y50/8", soft, 4, 0.05 / 8, 33.0},
      {"soft y50", soft, 4, 0.05, 66.0},
      {"soft 8 y50", soft, 4, 0.4, 132.0},
      {"soft past 8 y50", soft, 4, 2.0, 132.0},
      {"soft straight start", soft, 4, 2.5e-4, 7.109634},
      {"soft cyclic y50", softC, 4, 0.05, 66.0},
      {"soft cyclic 3 y50", softC, 4, 0.15, 95.18847},
      {"soft cyclic 9 y50", softC, 4, 0.45, 76.15078},
      {"soft cyclic 15 y50", softC, 4, 0.75, 57.11308},
      {"soft cyclic past 15 y50", softC, 4, 3.0, 57.11308},
      {"soft cyclic below zr", softC, 8, 1.0, 129.80246},
      {"api 0.05 yc", api, 4, 0.0025, 15.18},
      {"api 0.1 yc", api, 4, 0.005, 30.36},
      {"api 0.2 yc", api, 4, 0.01, 36.96},
      {"api 2 yc", api, 4, 0.1, 80.52},
      {"api 10 yc", api, 4, 0.5, 132.0},
      {"dry y50/16", dry, 2, 0.0125 / 16, 109.905},
      {"dry y50", dry, 2, 0.0125, 219.81},
      {"dry 16 y50", dry, 2, 0.2, 439.62},
      {"dry past 16 y50", dry, 2, 1.0, 439.62},
      {"water straight line", water, 2, 1e-5, 3.6},
      {"water parabola", water, 2, As * 0.005, 288.30836},
      {"water softening", water, 2, 3 * As * 0.005, 396.54587},
      {"water straight fall", water, 2, 10 * As * 0.005, 277.23591},
      {"water residual", water, 2, 1.0, 65.73029},
      {"water cyclic peak", waterC, 2, 0.45 * yp, 235.41130},
      {"water cyclic parabola", waterC, 2, 0.3 * yp, 220.30966},
      {"water cyclic fall", waterC, 2, 1.2 * yp, 171.08516},
      {"water cyclic residual", waterC, 2, 1.0, 121.86065},
      {"linear", linear, 3, 0.01, 150.0},
      {"linear at the surface", linear, 0, 0.01, 0.0},
      {"constant modulus", constant, 7, 0.01, 20.0},
  };
  for (const Point& pt : points) {
    const PyCurve c = CurveAt(pt.soil, 1.0, pt.z);
    EXPECT_NEAR(c.p(pt.y), pt.p, 2e-6 * std::fabs(pt.p) + 1e-9) << pt.what;
  }
  EXPECT_NEAR(CurveAt(soft, 1.0, 4).pu, 132.0, 1e-9);
  EXPECT_NEAR(CurveAt(soft, 1.0, 10).pu, 180.0, 1e-9);  // 9 su D
  EXPECT_NEAR(CurveAt(softC, 1.0, 4).zr, 20.0 / 3.0, 1e-12);
  EXPECT_NEAR(CurveAt(water, 1.0, 2).pu, 786.0, 1e-9);
  // Deep, the flow round the pile governs: 11 su D = 1100.
  EXPECT_NEAR(CurveAt(water, 1.0, 10).pu, 1100.0, 1e-9);
  EXPECT_NEAR(CurveAt(soft, 1.0, 4).kInitial, 28438.5379, 1e-3);
}

// A_s and A_c as read from the published chart against z / D: the fits
// within about 0.02 of the readings.
TEST(PyCurves, StiffClayFactorsFollowThePublishedChart) {
  const SoilSprings water =
      OneLayer(PyFamily::StiffClayWater, 100, 0.005, 10, 0);
  const SoilSprings waterC =
      OneLayer(PyFamily::StiffClayWaterCyclic, 100, 0.005, 10, 0);
  const double zOverD[] = {0.0, 1.0, 2.0, 4.0};
  const double chartS[] = {0.2, 0.43, 0.53, 0.6};
  const double chartC[] = {0.2, 0.3, 0.3, 0.3};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(CurveAt(water, 1.0, zOverD[i]).A, chartS[i], 0.021) << i;
    EXPECT_NEAR(CurveAt(waterC, 1.0, zOverD[i]).A, chartC[i], 0.021) << i;
  }
}

// Every family at a depth, with the y where its pieces join.
struct Case {
  const char* what;
  SoilSprings soil;
  double z;
  std::vector<double> joins;  // in units of y50
  bool softens;
};

std::vector<Case> Cases() {
  const double As = 0.2 + 0.4 * std::tanh(1.24);
  const double yp = 4.1 * (0.2 + 0.1 * std::tanh(3.0));
  SoilSprings linear = OneLayer(PyFamily::Linear, 0, 0, 8, 0, 5000.0);
  return {
      {"soft", OneLayer(PyFamily::SoftClay, 20, 0.02, 8, 0), 4, {0.01, 8},
       false},
      {"soft cyclic", OneLayer(PyFamily::SoftClayCyclic, 20, 0.02, 8, 0), 4,
       {0.01, 3, 15}, true},
      {"soft cyclic deep", OneLayer(PyFamily::SoftClayCyclic, 20, 0.02, 8, 0),
       8, {0.01, 3}, false},
      {"api", OneLayer(PyFamily::ApiClay, 20, 0.02, 8, 0), 4,
       {0.1, 0.3, 1, 3, 8}, false},
      {"dry", OneLayer(PyFamily::StiffClayDry, 100, 0.005, 10, 100), 2,
       {0.01, 16}, false},
      {"water", OneLayer(PyFamily::StiffClayWater, 100, 0.005, 10, 0), 2,
       {As, 6 * As, 18 * As}, true},
      {"water cyclic",
       OneLayer(PyFamily::StiffClayWaterCyclic, 100, 0.005, 10, 0), 2,
       {0.6 * yp, 1.8 * yp}, true},
      {"linear", linear, 3, {}, false},
  };
}

TEST(PyCurves, ContinuousAtEveryJoin) {
  for (const Case& c : Cases()) {
    const PyCurve curve = CurveAt(c.soil, 1.0, c.z);
    const double y50 = curve.y50 > 0.0 ? curve.y50 : 0.01;
    const double scale = std::isfinite(curve.pu) ? curve.pu : 100.0;
    for (double j : c.joins) {
      const double y = j * y50;
      EXPECT_NEAR(curve.p(y * (1 - 1e-9)), curve.p(y * (1 + 1e-9)),
                  1e-6 * scale)
          << c.what << " at " << j << " y50";
    }
  }
}

TEST(PyCurves, OddMonotonicAndTangentIsTheSlope) {
  for (const Case& c : Cases()) {
    const PyCurve curve = CurveAt(c.soil, 1.0, c.z);
    const double y50 = curve.y50 > 0.0 ? curve.y50 : 0.01;
    double last = 0.0;
    for (int i = 1; i <= 400; ++i) {
      // Logarithmic from 1e-4 y50 to 100 y50, and off the joins.
      const double y = y50 * std::pow(10.0, -4.0 + 6.0 * i / 400.0) * 1.0007;
      const double p = curve.p(y);
      EXPECT_EQ(curve.p(-y), -p) << c.what;
      EXPECT_EQ(curve.tangent(-y), curve.tangent(y)) << c.what;
      EXPECT_GE(p, 0.0) << c.what;
      if (!c.softens) {
        EXPECT_GE(p, last) << c.what << " y " << y;
      }
      last = p;
      EXPECT_NEAR(curve.secant(y), p / y, 1e-12 * p / y) << c.what;
      bool nearJoin = false;
      for (double j : c.joins) nearJoin |= std::fabs(y / y50 - j) < 1e-4 * j;
      if (nearJoin) continue;
      const double h = 1e-7 * y;
      const double fd = (curve.p(y + h) - curve.p(y - h)) / (2 * h);
      const double scale = std::max(std::fabs(fd), curve.secant(y));
      EXPECT_NEAR(curve.tangent(y), fd, 1e-5 * scale + 1e-9)
          << c.what << " at " << y / y50 << " y50";
      EXPECT_LE(p, curve.pMax() * (1 + 1e-12)) << c.what;
    }
    EXPECT_EQ(curve.p(0.0), 0.0);
    EXPECT_EQ(curve.secant(0.0), curve.kInitial) << c.what;
  }
}

TEST(PyCurves, CyclicLoadingNeverGivesMoreThanStatic) {
  const PyCurve soft = CurveAt(OneLayer(PyFamily::SoftClay, 20, 0.02, 8, 0),
                               1.0, 4);
  const PyCurve softC = CurveAt(
      OneLayer(PyFamily::SoftClayCyclic, 20, 0.02, 8, 0), 1.0, 4);
  for (double u = 0.001; u < 100; u *= 1.1) {
    const double y = u * soft.y50;
    EXPECT_LE(softC.p(y), soft.p(y) * (1 + 1e-12));
    // Below 3 y50 cyclic and static are one curve.
    if (u < 3.0) {
      EXPECT_DOUBLE_EQ(softC.p(y), soft.p(y));
    }
  }
  // The reaction the cyclic curve keeps: 0.72 pu, where it reaches 3 y50.
  EXPECT_NEAR(softC.pMax() / softC.pu, 0.72, 0.0012);
  // Reese, Cox and Koop: the cyclic curve's peak A_c pc is below the static
  // peak.
  const PyCurve w = CurveAt(
      OneLayer(PyFamily::StiffClayWater, 100, 0.005, 10, 0), 1.0, 2);
  const PyCurve wc = CurveAt(
      OneLayer(PyFamily::StiffClayWaterCyclic, 100, 0.005, 10, 0), 1.0, 2);
  EXPECT_LT(wc.pMax(), w.pMax());
  // The static peak, found by scanning the curve, is what pMax says.
  double peak = 0.0;
  for (double u = 0.01; u < 20; u *= 1.0001) peak = std::max(peak, w.p(u * w.y50));
  EXPECT_NEAR(peak, w.pMax(), 1e-6 * peak);
}

}  // namespace
}  // namespace korven::pile
