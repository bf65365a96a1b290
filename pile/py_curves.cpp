// The p-y curves of clay, each point by point from its published equations.

#include <algorithm>
#include <cmath>
#include <limits>

#include "pile/pile_analysis.h"

namespace korven::pile {

namespace {

constexpr double kWaterUnitWeight = 9.81;  // kN/m3
constexpr double kInf = std::numeric_limits<double>::infinity();
// Matlock's and Welch and Reese's J.
constexpr double kJ = 0.5;
// The power curves' straight start ends at this fraction of y50.
constexpr double kStraightStart = 0.01;

constexpr std::string_view kNames[kPyFamilyCount] = {
    "linear",           "soft-clay",      "soft-clay-cyclic",
    "stiff-clay-water", "stiff-clay-water-cyclic", "stiff-clay-dry",
    "api-clay"};

// API RP 2GEO, static clay: p / pu at y / yc, joined by straight lines and
// level past the last point.
constexpr double kApiY[] = {0.0, 0.1, 0.3, 1.0, 3.0, 8.0};
constexpr double kApiP[] = {0.0, 0.23, 0.33, 0.5, 0.72, 1.0};
constexpr int kApiPoints = 6;

// Reese, Cox and Koop (1975): the empirical factors A_s (static) and A_c
// (cyclic) against z / D are published as curves. Their fits here,
// hyperbolic tangents through the curves as read from the chart:
//   A_s = 0.2 + 0.4 tanh(0.62 z / D): 0.20, 0.42, 0.54, 0.58, 0.60 at
//         z / D = 0, 1, 2, 3, 5 (the chart: about 0.2, 0.43, 0.53, 0.6);
//   A_c = 0.2 + 0.1 tanh(1.5 z / D): 0.20, 0.29, 0.30 at z / D = 0, 1, 2+
//         (the chart: about 0.2 rising to 0.3 by z / D = 2).
double StaticA(double zOverD) { return 0.2 + 0.4 * std::tanh(0.62 * zOverD); }
double CyclicA(double zOverD) { return 0.2 + 0.1 * std::tanh(1.5 * zOverD); }

// Reese, Cox and Koop's initial modulus ks (kN/m3) from su (kPa). The
// published table gives 135, 270, 540 MN/m3 static and 55, 110, 220 MN/m3
// cyclic for su of 50-100, 100-200, 200-400 kPa. Those values are in
// proportion to the middle of each range (75, 150, 300 kPa): ks is
// interpolated linearly between the middles (ks = 1800 su static, 733.3 su
// cyclic) and held at the first and last value beyond them.
double TableModulus(double su, bool cyclic) {
  const double low = cyclic ? 55000.0 : 135000.0;
  const double high = cyclic ? 220000.0 : 540000.0;
  return std::clamp(low * su / 75.0, low, high);
}

// Matlock's (and API's, and Welch and Reese's) ultimate resistance:
// pu = min((3 + sigma'v / su + J z / D) su D, 9 su D).
double MatlockUltimate(double su, double sigmaV, double z, double D) {
  return std::min(3.0 * su * D + sigmaV * D + kJ * su * z, 9.0 * su * D);
}

// The unit weight (kN/m3) of the layer at z as the effective stress counts
// it.
double UnitWeightAt(const SoilSprings& soil, double z) {
  const PyLayer& layer = soil.layers[LayerAt(soil, z)];
  return layer.gamma + (z < soil.waterTable ? kWaterUnitWeight : 0.0);
}

// The average su (kPa) from the surface to z (the su of the first layer at
// z = 0).
double AverageSu(const SoilSprings& soil, double z) {
  if (z <= 0.0) return soil.layers.front().su;
  double sum = 0.0;
  const int n = static_cast<int>(soil.layers.size());
  for (int i = 0; i < n; ++i) {
    const double top = soil.layers[i].top;
    if (top >= z) break;
    const double bottom = i + 1 < n ? std::min(soil.layers[i + 1].top, z) : z;
    sum += soil.layers[i].su * (bottom - top);
  }
  return sum / z;
}

// --- the curves for y >= 0, before the straight start -----------------

// Reese, Cox and Koop static, without the initial straight line; u = y /
// y50.
double StiffWaterStatic(const PyCurve& c, double u) {
  const double A = c.A;
  const double pc = c.pu;
  if (u <= A) return 0.5 * pc * std::sqrt(u);
  if (u <= 6.0 * A) {
    // ((u - A) / A)^1.25 as t t^(1/4): two square roots, not a power.
    const double t = (u - A) / A;
    return 0.5 * pc * std::sqrt(u) - 0.055 * pc * t * std::sqrt(std::sqrt(t));
  }
  // 0.055 (5)^1.25 = 0.411 at u = 6 A: the published 0.411 is its rounding;
  // the exact value keeps the curve continuous.
  const double at6 = 0.5 * pc * std::sqrt(6.0 * A) -
                     0.055 * pc * std::pow(5.0, 1.25);
  const double p = u <= 18.0 * A ? at6 - 0.0625 * pc * (u - 6.0 * A)
                                 : at6 - 0.75 * pc * A;
  // Near the surface (A_s near 0.2) the published residual falls just below
  // zero: the soil gives no less than nothing.
  return std::max(p, 0.0);
}
double StiffWaterStaticSlope(const PyCurve& c, double u) {
  const double A = c.A;
  const double pc = c.pu;
  double slope;  // dp/du
  if (u <= A) {
    slope = 0.25 * pc / std::sqrt(u);
  } else if (u <= 6.0 * A) {
    slope = 0.25 * pc / std::sqrt(u) -
            0.055 * 1.25 * pc / A * std::sqrt(std::sqrt((u - A) / A));
  } else if (u <= 18.0 * A) {
    slope = -0.0625 * pc;
  } else {
    slope = 0.0;
  }
  if (slope < 0.0 && StiffWaterStatic(c, u) <= 0.0) slope = 0.0;
  return slope / c.y50;
}

// Reese, Cox and Koop cyclic, without the initial straight line; yp = 4.1
// A_c y50.
constexpr double kCyclicShoulder = 0.9358493649056784;  // 1 - 3^-2.5 (0.936)
double StiffWaterCyclic(const PyCurve& c, double y) {
  const double yp = 4.1 * c.A * c.y50;
  const double Apc = c.A * c.pu;
  if (y <= 0.6 * yp) {
    const double r = std::fabs((y - 0.45 * yp) / (0.45 * yp));
    return Apc * (1.0 - r * r * std::sqrt(r));
  }
  const double yEnd = std::min(y, 1.8 * yp);
  return kCyclicShoulder * Apc - 0.085 * c.pu / c.y50 * (yEnd - 0.6 * yp);
}
double StiffWaterCyclicSlope(const PyCurve& c, double y) {
  const double yp = 4.1 * c.A * c.y50;
  const double Apc = c.A * c.pu;
  if (y <= 0.6 * yp) {
    const double a = 0.45 * yp;
    const double s = (y - a) / a;
    const double r = std::fabs(s);
    // d/dy of -|s|^2.5 = -2.5 |s|^1.5 sign(s) / a
    return -Apc * 2.5 * r * std::sqrt(r) * (s < 0.0 ? -1.0 : 1.0) / a;
  }
  if (y <= 1.8 * yp) return -0.085 * c.pu / c.y50;
  return 0.0;
}

// The family's curve (y >= 0) where the straight start does not hold.
double CurveBeyondStart(const PyCurve& c, double y) {
  switch (c.family) {
    case PyFamily::Linear:
      return c.kInitial * y;
    case PyFamily::SoftClay: {
      if (y >= 8.0 * c.y50) return c.pu;
      return 0.5 * c.pu * std::cbrt(y / c.y50);
    }
    case PyFamily::SoftClayCyclic: {
      // 0.5 * 3^(1/3) = 0.7211: Matlock's 0.72 pu, exactly where the
      // static curve reaches it.
      const double plateau = 0.5 * std::cbrt(3.0) * c.pu;
      if (y <= 3.0 * c.y50) return 0.5 * c.pu * std::cbrt(y / c.y50);
      if (c.z >= c.zr) return plateau;
      const double deep = plateau * c.z / c.zr;
      if (y >= 15.0 * c.y50) return deep;
      return plateau + (deep - plateau) * (y - 3.0 * c.y50) / (12.0 * c.y50);
    }
    case PyFamily::StiffClayDry: {
      if (y >= 16.0 * c.y50) return c.pu;
      return 0.5 * c.pu * std::sqrt(std::sqrt(y / c.y50));
    }
    case PyFamily::ApiClay: {
      const double u = y / c.y50;
      if (u >= kApiY[kApiPoints - 1]) return c.pu;
      int i = 1;
      while (u > kApiY[i]) ++i;
      const double t = (u - kApiY[i - 1]) / (kApiY[i] - kApiY[i - 1]);
      return c.pu * (kApiP[i - 1] + t * (kApiP[i] - kApiP[i - 1]));
    }
    case PyFamily::StiffClayWater:
      return std::min(c.kInitial * y, StiffWaterStatic(c, y / c.y50));
    case PyFamily::StiffClayWaterCyclic:
      return std::min(c.kInitial * y, StiffWaterCyclic(c, y));
  }
  return 0.0;
}

// The slope there; `p` is CurveBeyondStart(c, y), which the power curves'
// slopes are made of.
double SlopeBeyondStart(const PyCurve& c, double y, double p) {
  switch (c.family) {
    case PyFamily::Linear:
      return c.kInitial;
    case PyFamily::SoftClay:
      if (y >= 8.0 * c.y50) return 0.0;
      return p / (3.0 * y);
    case PyFamily::SoftClayCyclic: {
      if (y <= 3.0 * c.y50) return p / (3.0 * y);
      if (c.z >= c.zr || y >= 15.0 * c.y50) return 0.0;
      const double plateau = 0.5 * std::cbrt(3.0) * c.pu;
      return (plateau * c.z / c.zr - plateau) / (12.0 * c.y50);
    }
    case PyFamily::StiffClayDry:
      if (y >= 16.0 * c.y50) return 0.0;
      return p / (4.0 * y);
    case PyFamily::ApiClay: {
      const double u = y / c.y50;
      if (u >= kApiY[kApiPoints - 1]) return 0.0;
      int i = 1;
      while (u > kApiY[i]) ++i;
      return c.pu * (kApiP[i] - kApiP[i - 1]) /
             ((kApiY[i] - kApiY[i - 1]) * c.y50);
    }
    case PyFamily::StiffClayWater: {
      const double curve = StiffWaterStatic(c, y / c.y50);
      if (c.kInitial * y <= curve) return c.kInitial;
      return StiffWaterStaticSlope(c, y / c.y50);
    }
    case PyFamily::StiffClayWaterCyclic: {
      if (c.kInitial * y <= StiffWaterCyclic(c, y)) return c.kInitial;
      return StiffWaterCyclicSlope(c, y);
    }
  }
  return 0.0;
}

// The peak of Reese, Cox and Koop's static curve (in units of pc), where
// the parabola less the softening term turns: 0.25 / sqrt(u) = 0.06875 / A
// ((u - A) / A)^0.25 for u in A..6 A. With u = A s both sides to the fourth
// power give the cubic f(s) = s^3 - s^2 - (0.25 / 0.06875)^4 A^2 = 0,
// increasing and convex from s = 1 (f < 0) on: Newton's steps from s = 6
// fall to the root without passing it (at most 60; held at 6 where the
// root lies beyond, as the chart's range ends there). Then the curve there.
double StiffWaterStaticPeak(double A) {
  const double ratio = 0.25 / 0.06875;
  const double c = ratio * ratio * ratio * ratio * A * A;
  double s = 6.0;
  for (int i = 0; i < 60; ++i) {
    const double f = s * s * (s - 1.0) - c;
    if (!(f > 0.0)) break;
    const double step = f / (s * (3.0 * s - 2.0));
    s = std::max(1.0, s - step);
    if (step <= 1e-15 * s) break;
  }
  const double t = s - 1.0;
  return 0.5 * std::sqrt(A * s) - 0.055 * t * std::sqrt(std::sqrt(t));
}

}  // namespace

std::string_view PyFamilyName(PyFamily family) {
  const int i = static_cast<int>(family);
  return i >= 0 && i < kPyFamilyCount ? kNames[i] : std::string_view();
}

std::optional<PyFamily> PyFamilyFromName(std::string_view name) {
  for (int i = 0; i < kPyFamilyCount; ++i) {
    if (kNames[i] == name) return static_cast<PyFamily>(i);
  }
  return std::nullopt;
}

PyFamily ChooseFamily(double su, bool belowWater) {
  if (su < kStiffClayStrength) return PyFamily::SoftClay;
  return belowWater ? PyFamily::StiffClayWater : PyFamily::StiffClayDry;
}

int LayerAt(const SoilSprings& soil, double z) {
  int i = 0;
  const int n = static_cast<int>(soil.layers.size());
  while (i + 1 < n && soil.layers[i + 1].top <= z) ++i;
  return i;
}

double EffectiveStress(const SoilSprings& soil, double z) {
  double sigma = 0.0;
  const int n = static_cast<int>(soil.layers.size());
  for (int i = 0; i < n; ++i) {
    const double top = soil.layers[i].top;
    if (top >= z) break;
    const double bottom = i + 1 < n ? std::min(soil.layers[i + 1].top, z) : z;
    // The part of the layer above the water table weighs 9.81 kN/m3 more.
    const double dry =
        std::clamp(soil.waterTable, top, bottom) - top;  // m above water
    sigma += soil.layers[i].gamma * (bottom - top) + kWaterUnitWeight * dry;
  }
  return sigma;
}

PyCurve CurveAt(const SoilSprings& soil, double D, double z) {
  PyCurve c;
  c.z = z;
  c.D = D;
  if (soil.layers.empty()) return c;
  const PyLayer& layer = soil.layers[LayerAt(soil, z)];
  c.family = layer.family;
  c.su = layer.su;
  c.eps50 = layer.eps50;
  c.sigmaV = EffectiveStress(soil, z);
  switch (layer.family) {
    case PyFamily::Linear:
      c.k = layer.k;
      // p = k z y, exactly: no spring at the surface itself.
      c.kInitial = layer.k > 0.0 ? layer.k * z : layer.kConstant;
      c.yInitial = kInf;
      c.pu = kInf;
      return c;
    case PyFamily::SoftClay:
    case PyFamily::SoftClayCyclic:
    case PyFamily::StiffClayDry:
    case PyFamily::ApiClay:
      c.pu = MatlockUltimate(c.su, c.sigmaV, z, D);
      c.y50 = 2.5 * c.eps50 * D;
      if (layer.family == PyFamily::SoftClayCyclic) {
        c.zr = 6.0 * c.su * D / (UnitWeightAt(soil, z) * D + kJ * c.su);
      }
      if (layer.family == PyFamily::ApiClay) {
        c.yInitial = kApiY[1] * c.y50;
      } else {
        c.yInitial = kStraightStart * c.y50;
      }
      c.kInitial = CurveBeyondStart(c, c.yInitial) / c.yInitial;
      return c;
    case PyFamily::StiffClayWater:
    case PyFamily::StiffClayWaterCyclic: {
      const bool cyclic = layer.family == PyFamily::StiffClayWaterCyclic;
      const double ca = AverageSu(soil, z);
      // pc: the wedge near the surface, the flow round the pile deeper.
      const double wedge = 2.0 * ca * D + c.sigmaV * D + 2.83 * ca * z;
      const double flow = 11.0 * c.su * D;
      c.pu = std::min(wedge, flow);
      c.y50 = c.eps50 * D;
      c.A = cyclic ? CyclicA(z / D) : StaticA(z / D);
      c.k = layer.k > 0.0 ? layer.k : TableModulus(c.su, cyclic);
      c.kInitial = c.k * z;
      c.yInitial = 0.0;
      return c;
    }
  }
  return c;
}

double PyCurve::p(double y) const {
  const double a = std::fabs(y);
  double v;
  if (a <= yInitial) {
    v = kInitial * a;
  } else if (!(y50 > 0.0) || !(pu > 0.0)) {
    v = 0.0;
  } else {
    v = CurveBeyondStart(*this, a);
  }
  return y < 0.0 ? -v : v;
}

double PyCurve::tangent(double y) const {
  double p = 0.0;
  double t = 0.0;
  evaluate(y, p, t);
  return t;
}

void PyCurve::evaluate(double y, double& pOut, double& tangentOut) const {
  const double a = std::fabs(y);
  if (a <= yInitial) {
    pOut = kInitial * y;
    tangentOut = kInitial;
    return;
  }
  if (!(y50 > 0.0) || !(pu > 0.0)) {
    pOut = 0.0;
    tangentOut = 0.0;
    return;
  }
  const double v = CurveBeyondStart(*this, a);
  pOut = y < 0.0 ? -v : v;
  tangentOut = SlopeBeyondStart(*this, a, v);
}

double PyCurve::secant(double y) const {
  const double a = std::fabs(y);
  if (a <= yInitial || a == 0.0) return kInitial;
  return p(a) / a;
}

double PyCurve::pMax() const {
  switch (family) {
    case PyFamily::Linear:
      return kInitial > 0.0 ? kInf : 0.0;
    case PyFamily::SoftClay:
    case PyFamily::StiffClayDry:
    case PyFamily::ApiClay:
      return pu;
    case PyFamily::SoftClayCyclic:
      return 0.5 * std::cbrt(3.0) * pu;
    case PyFamily::StiffClayWater:
      // An upper bound: the straight start only lowers the curve.
      return A > 0.0 ? StiffWaterStaticPeak(A) * pu : 0.0;
    case PyFamily::StiffClayWaterCyclic:
      return A * pu;
  }
  return 0.0;
}

}  // namespace korven::pile
