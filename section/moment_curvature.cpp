#include "section/moment_curvature.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "section/brent_root.h"
#include "section/section_model.h"

namespace korven {

namespace {

// Gauss-Legendre points of each smooth part of the circle. The concrete is
// integrated over the angle phi of y = R sin(phi), where a strip has the
// area 2 R^2 cos^2(phi) dphi: no square root at the chord ends, and the
// stress is smooth on each part (cracked, linear tension, eq. 3.14), so
// the rule converges fast: over 3000 random sections the cracking, yield
// and peak moments with 8 points differ from those with 40 by 4e-9 of
// themselves (median), 3e-5 at most.
constexpr int kGaussPoints = 8;

struct GaussRule {
  std::array<double, kGaussPoints> x{};  // nodes on -1..1
  std::array<double, kGaussPoints> w{};  // weights
};

// Nodes by Newton's method on the Legendre polynomial, from the usual
// first guesses cos(pi (i + 3/4) / (n + 1/2)).
GaussRule MakeGaussRule() {
  GaussRule g;
  const int n = kGaussPoints;
  const double pi = std::acos(-1.0);
  for (int i = 0; i < n; ++i) {
    double z = std::cos(pi * (i + 0.75) / (n + 0.5));
    double dp = 1.0;
    for (int iteration = 0; iteration < 100; ++iteration) {
      double p0 = 1.0;
      double p1 = z;
      for (int j = 2; j <= n; ++j) {
        const double p2 = ((2.0 * j - 1.0) * z * p1 - (j - 1.0) * p0) / j;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (z * p1 - p0) / (z * z - 1.0);
      const double step = p1 / dp;
      z -= step;
      if (std::fabs(step) < 1e-16) break;
    }
    g.x[i] = z;
    g.w[i] = 2.0 / ((1.0 - z * z) * dp * dp);
  }
  return g;
}
const GaussRule kGauss = MakeGaussRule();

// One level of bars.
struct Bars {
  double y = 0.0;     // m above the centre (towards the compressed edge)
  double area = 0.0;  // m2
};

// The section in kN, m, kPa and absolute strains.
struct Section {
  double R = 0.0;       // m, radius
  double Ac = 0.0;      // m2, gross concrete area
  double Ic = 0.0;      // m4, pi D^4 / 64
  double As = 0.0;      // m2
  double yFar = 0.0;    // m, the farthest bar from the compressed edge (< 0)
  std::vector<Bars> bars;
  // Concrete.
  double fcm = 0.0;     // kPa
  double Ecm = 0.0;     // kPa
  double Ec = 0.0;      // kPa, 1.05 Ecm: the tangent at the origin
  double k = 0.0;       // 1.05 Ecm eps_c1 / fcm
  double epsC1 = 0.0;   // strain at the peak stress fcm
  double epsCu1 = 0.0;  // ultimate strain, where the law ends
  double fct = 0.0;     // kPa, fctm
  double epsCt = 0.0;   // fctm / Ec, the cracking strain (> 0)
  // Steel.
  double Es = 0.0;      // kPa
  double fy = 0.0;      // kPa
  double epsY = 0.0;    // fy / Es
  double epsSu = 0.0;   // strain limit of the bars

  // Stress of the concrete law (the strain held at eps_cu1 past it, which
  // only trial states beyond the end of the curve reach).
  double Concrete(double eps) const {
    if (eps < 0.0) return eps >= -epsCt ? Ec * eps : 0.0;
    const double eta = std::min(eps, epsCu1) / epsC1;
    return fcm * (k * eta - eta * eta) / (1.0 + (k - 2.0) * eta);
  }
  // Its tangent modulus, kPa.
  double ConcreteTangent(double eps) const {
    if (eps < 0.0) return eps >= -epsCt ? Ec : 0.0;
    const double eta = std::min(eps, epsCu1) / epsC1;
    const double den = 1.0 + (k - 2.0) * eta;
    return fcm / epsC1 *
           ((k - 2.0 * eta) * den - (k * eta - eta * eta) * (k - 2.0)) /
           (den * den);
  }
  double Steel(double eps) const {
    return std::clamp(Es * eps, -fy, fy);
  }
};

struct Resultant {
  double N = 0.0;  // kN
  double M = 0.0;  // kN.m about the centre
};

// Concrete and bars for the strain eps0 + kappa y (kappa >= 0).
Resultant Integrate(const Section& s, double eps0, double kappa) {
  Resultant r;
  if (kappa <= 0.0) {
    r.N = s.Concrete(eps0) * s.Ac;
  } else {
    const double kR = kappa * s.R;
    auto angleAt = [&](double eps) {
      return std::asin(std::clamp((eps - eps0) / kR, -1.0, 1.0));
    };
    const double halfPi = 0.5 * std::acos(-1.0);
    const double crack = angleAt(-s.epsCt);
    const double zero = angleAt(0.0);
    const double parts[2][2] = {{crack, zero}, {zero, halfPi}};
    const double R2 = 2.0 * s.R * s.R;
    for (const auto& part : parts) {
      const double half = 0.5 * (part[1] - part[0]);
      if (half <= 0.0) continue;
      const double mid = 0.5 * (part[1] + part[0]);
      const double sinMid = std::sin(mid);
      const double cosMid = std::cos(mid);
      double n = 0.0;
      double m = 0.0;
      // The nodes come in pairs +-x: one sine and cosine of half x each.
      for (int i = 0; i < kGaussPoints / 2; ++i) {
        const double a = half * kGauss.x[i];
        const double sa = std::sin(a);
        const double ca = std::cos(a);
        for (const double sign : {1.0, -1.0}) {
          const double sn = sinMid * ca + sign * cosMid * sa;
          const double cs = cosMid * ca - sign * sinMid * sa;
          const double y = s.R * sn;
          const double f =
              kGauss.w[i] * s.Concrete(eps0 + kappa * y) * cs * cs;
          n += f;
          m += f * y;
        }
      }
      r.N += half * R2 * n;
      r.M += half * R2 * m;
    }
  }
  for (const Bars& b : s.bars) {
    const double eps = eps0 + kappa * b.y;
    const double net = b.area * (s.Steel(eps) - s.Concrete(eps));
    r.N += net;
    r.M += net * b.y;
  }
  return r;
}

constexpr int kMaxSteps = 200;  // Brent, golden section and bisection

// The largest of f on lo..hi (f taken as unimodal there), by golden
// section to within `tolerance` of the parameter: the parameter.
template <class F>
double GoldenMax(F&& f, double lo, double hi, double tolerance = 1e-13) {
  const double g = 0.5 * (std::sqrt(5.0) - 1.0);
  double a = hi - g * (hi - lo);
  double b = lo + g * (hi - lo);
  double fa = f(a);
  double fb = f(b);
  for (int step = 0; step < kMaxSteps && hi - lo > tolerance; ++step) {
    if (fa < fb) {
      lo = a;
      a = b;
      fa = fb;
      b = lo + g * (hi - lo);
      fb = f(b);
    } else {
      hi = b;
      b = a;
      fb = fa;
      a = hi - g * (hi - lo);
      fa = f(a);
    }
  }
  return fa < fb ? b : a;
}

// Root of f (rising through 0) on a bracket with f(a) <= 0 <= f(b).
template <class F>
double Root(F&& f, double a, double fa, double b, double fb) {
  return BrentRoot(f, RootSample{a, fa}, RootSample{b, fb}, 1e-13, kMaxSteps).p;
}

// The centre strain below which every fibre is cracked and every bar
// yields in tension (the force there, -As fy, is below any N allowed).
double AllInTension(const Section& s, double kappa) {
  return -(s.epsY + s.epsCt + kappa * s.R) - 1e-3;
}

// The upper end of the bracket of the balancing centre strain at kappa: the
// edge at eps_cu1 where it carries N or more, else the largest force the
// softening concrete gives at this curvature if that reaches N; none where
// the section cannot carry N at this curvature. r is the force less N.
std::optional<RootSample> UpperBracket(const Section& s, double kappa,
                                       double N) {
  const double hi = s.epsCu1 - kappa * s.R;
  const double lo = AllInTension(s, kappa);
  auto f = [&](double e) { return Integrate(s, e, kappa).N - N; };
  const double fhi = f(hi);
  if (fhi >= 0.0) return RootSample{hi, fhi};
  // Short of N with the force still rising at the edge's limit: the usual
  // end, the edge crushes.
  if (f(hi - 1e-6 * (hi - lo)) <= fhi) return std::nullopt;
  const double peak = GoldenMax(f, lo, hi, 1e-10);
  const double fpeak = f(peak);
  if (fpeak < 0.0) return std::nullopt;
  return RootSample{peak, fpeak};
}

// The strain at the centre that balances N at the curvature kappa with the
// compressed edge at most at eps_cu1; none where the section cannot carry N
// at this curvature. With `guess` (and the scale of its error `step`), the
// balance nearest the guess where it brackets one before the edge's limit;
// else the smallest.
std::optional<double> CentreStrain(const Section& s, double kappa, double N,
                                   double guess = NAN, double step = 0.0) {
  const double edge = s.epsCu1 - kappa * s.R;
  const double lo = AllInTension(s, kappa);
  auto f = [&](double e) { return Integrate(s, e, kappa).N - N; };
  if (std::isfinite(guess) && guess > lo && guess < edge && step > 0.0) {
    // Walk out from the guess, the step doubling, to a change of sign.
    double a = guess;
    double fa = f(guess);
    const double dir = fa < 0.0 ? 1.0 : -1.0;
    for (int i = 0; i < 60; ++i, step *= 2.0) {
      double b = a + dir * step;
      if (dir > 0.0 && b >= edge) b = edge;
      if (dir < 0.0 && b <= lo) b = lo;
      const double fb = f(b);
      if ((fb < 0.0) != (fa < 0.0)) {
        return dir > 0.0 ? Root(f, a, fa, b, fb) : Root(f, b, fb, a, fa);
      }
      if (b == edge || b == lo) break;
      a = b;
      fa = fb;
    }
  }
  const auto upper = UpperBracket(s, kappa, N);
  if (!upper) return std::nullopt;
  const double flo = f(lo);
  if (!(flo < 0.0)) return std::nullopt;
  return Root(f, lo, flo, upper->p, upper->r);
}

// Whether the curve reaches kappa within the strain limits. Below the
// bracket's upper end the force rises through N once, at the balancing
// strain r: the farthest bar is within eps_su when the centre strain that
// puts it there is at most r, i.e. carries at most N.
bool Reaches(const Section& s, double kappa, double N) {
  const auto upper = UpperBracket(s, kappa, N);
  if (!upper) return false;
  const double barLimit = -s.epsSu - kappa * s.yFar;
  return barLimit <= upper->p && Integrate(s, barLimit, kappa).N <= N;
}

bool Finite(double v) { return std::isfinite(v); }

MomentCurvature Refuse(std::string message) {
  MomentCurvature c;
  c.ok = false;
  c.message = std::move(message);
  return c;
}

// The secant table of a curve (see secantEI).
void BuildSecantTable(MomentCurvature& c) {
  c.secantM.assign(1, 0.0);
  c.secantS.assign(1, c.EIuncracked);
  double top = 0.0;       // the largest moment so far
  bool below = false;     // the previous point was under it
  for (std::size_t i = 1; i < c.kappa.size(); ++i) {
    const double k = c.kappa[i];
    const double m = c.M[i];
    if (m <= top) {
      below = true;
      continue;
    }
    if (below && top > 0.0) {
      // The curve regains the largest moment between i - 1 and i.
      const double k0 = c.kappa[i - 1];
      const double m0 = c.M[i - 1];
      const double kr = k0 + (top - m0) / (m - m0) * (k - k0);
      c.secantM.push_back(top);
      c.secantS.push_back(top / kr);
      below = false;
    }
    c.secantM.push_back(m);
    c.secantS.push_back(m / k);
    top = m;
  }
  // A member cracks between cracks only: its curvature is interpolated
  // between the uncracked and the cracked section's by EN 1992-1-1 7.4.3,
  // (7.18), kappa = zeta kappa_II + (1 - zeta) kappa_I, zeta = 1 - beta
  // (Mcr / M)^2 with beta = 1 (a single short-term loading). The secant
  // then falls from the uncracked one at Mcr without a jump: a pile on its
  // springs whose moment hovers at Mcr finds a stiffness to settle on.
  if (c.Mcr > 0.0 && c.EIuncracked > 0.0) {
    bool cracked = false;
    for (std::size_t i = 1; i < c.secantS.size(); ++i) {
      const double m = c.secantM[i];
      // The branch past cracking starts where the moment repeats (the curve
      // regains Mcr), or at the first point beyond Mcr.
      cracked = cracked || m > c.Mcr * (1.0 + 1e-12) ||
                (m == c.secantM[i - 1] && m > 0.0);
      if (!cracked || !(m > 0.0) || !(c.secantS[i] > 0.0)) continue;
      const double ratio = std::min(1.0, c.Mcr / m);
      const double zeta = 1.0 - ratio * ratio;
      const double kappa =
          zeta * m / c.secantS[i] + (1.0 - zeta) * m / c.EIuncracked;
      c.secantS[i] = m / kappa;
    }
  }
  // Never rising with the moment.
  for (std::size_t i = 1; i < c.secantS.size(); ++i) {
    c.secantS[i] = std::min(c.secantS[i], c.secantS[i - 1]);
  }
}

}  // namespace

ConcreteMeanValues ConcreteMeanValuesOf(double fck, double Ecm) {
  ConcreteMeanValues v;
  v.fcm = fck + 8.0;
  v.fctm = fck <= 50.0 ? 0.30 * std::pow(fck, 2.0 / 3.0)
                       : 2.12 * std::log(1.0 + v.fcm / 10.0);
  v.Ecm = Ecm > 0.0 ? Ecm : 22000.0 * std::pow(v.fcm / 10.0, 0.3);
  v.epsC1 = std::min(0.7 * std::pow(v.fcm, 0.31), 2.8);
  v.epsCu1 = fck < 50.0 ? 3.5
                        : 2.8 + 27.0 * std::pow((98.0 - v.fcm) / 100.0, 4.0);
  return v;
}

double MomentCurvature::secantEI(double moment) const {
  if (!ok || secantM.empty()) return 0.0;
  const double m = std::fabs(moment);
  if (std::isnan(m)) return m;
  if (m >= Mu) return std::min(Mu / kappaU, secantS.back());
  // The first entry above m and the one before it.
  const auto it = std::upper_bound(secantM.begin(), secantM.end(), m);
  if (it == secantM.end()) return secantS.back();
  const std::size_t i = static_cast<std::size_t>(it - secantM.begin());
  if (i == 0) return secantS.front();
  const double m0 = secantM[i - 1];
  const double m1 = secantM[i];
  const double t = (m - m0) / (m1 - m0);
  return secantS[i - 1] + t * (secantS[i] - secantS[i - 1]);
}

MomentCurvature ComputeMomentCurvature(const SectionMaterials& in, double N,
                                       int points) {
  if (!Finite(in.D) || !(in.D > 0.0)) return Refuse("The diameter must be above 0.");
  if (!Finite(in.cover) || !(in.cover > 0.0) || !(in.cover < in.D / 2.0)) {
    return Refuse("The cover must lie between 0 and half the diameter.");
  }
  if (!Finite(in.Sb) || in.Sb != std::floor(in.Sb) || in.Sb < 1.0 ||
      in.Sb > 2.0 * kMaxLevels - 1.0) {
    return Refuse("The number of bars must be a whole number from 1 to 39.");
  }
  if (!Finite(in.As) || !(in.As > 0.0)) {
    return Refuse("The section has no steel: its curve needs bars.");
  }
  if (!(in.As < kPi * in.D * in.D / 4.0)) {
    return Refuse("The steel area exceeds the section.");
  }
  if (!Finite(in.fck) || !(in.fck > 0.0) || in.fck > 90.0) {
    return Refuse("fck must lie above 0 and at most 90 MPa.");
  }
  if (!Finite(in.fyk) || !(in.fyk > 0.0)) return Refuse("fyk must be above 0.");
  if (!Finite(in.Es) || !(in.Es > 0.0)) return Refuse("Es must be above 0.");
  if (!Finite(in.Ecm) || in.Ecm < 0.0) return Refuse("Ecm must be 0 or above.");
  if (!Finite(in.epsUk) || !(in.epsUk * 10.0 > 1000.0 * in.fyk / in.Es)) {
    return Refuse("The strain limit of the bars must exceed their yield strain.");
  }
  if (!Finite(N)) return Refuse("The axial force is not a number.");

  const ConcreteMeanValues cv = ConcreteMeanValuesOf(in.fck, in.Ecm);
  Section s;
  s.R = in.D / 200.0;
  s.Ac = std::acos(-1.0) * s.R * s.R;
  s.Ic = std::acos(-1.0) * std::pow(2.0 * s.R, 4) / 64.0;
  s.As = in.As * 1e-4;
  s.fcm = cv.fcm * 1000.0;
  s.Ecm = cv.Ecm * 1000.0;
  s.Ec = 1.05 * s.Ecm;
  s.epsC1 = cv.epsC1 / 1000.0;
  s.epsCu1 = cv.epsCu1 / 1000.0;
  s.k = s.Ec * s.epsC1 / s.fcm;
  s.fct = cv.fctm * 1000.0;
  s.epsCt = s.fct / s.Ec;
  s.Es = in.Es * 1000.0;
  s.fy = in.fyk * 1000.0;
  s.epsY = s.fy / s.Es;
  s.epsSu = in.epsUk / 100.0;
  if (!(1.0 + (s.k - 2.0) * s.epsCu1 / s.epsC1 > 0.0)) {
    return Refuse("Ecm is too small for the concrete law of this strength.");
  }

  SectionModel layout;
  LayOutBars(layout, in.Sb, in.cover / in.D);
  const double barArea = s.As / in.Sb;
  s.yFar = 0.0;
  for (int i = 0; i < layout.levelCount; ++i) {
    const BarLevel& level = layout.levels[i];
    const double y = (0.5 - level.depthRatio) * 2.0 * s.R;
    s.bars.push_back({y, level.barCount * barArea});
    s.yFar = std::min(s.yFar, y);
  }

  // ---- the axial range ----------------------------------------------
  if (!(N > -s.As * s.fy)) {
    return Refuse("The tension exceeds what the bars carry (As fyk).");
  }
  auto uniformN = [&](double e) { return Integrate(s, e, 0.0).N; };
  const double squashStrain = GoldenMax(uniformN, 0.0, s.epsCu1);
  const double squash = uniformN(squashStrain);
  if (!(N < squash)) {
    return Refuse("The compression reaches the squash load of the section.");
  }

  MomentCurvature c;
  c.EIgross = s.Ecm * s.Ic;

  // The uniform strain under N and the tangent stiffness there.
  double eu = 0.0;
  const double crackedN = uniformN(-s.epsCt);
  if (N >= 0.0) {
    auto f = [&](double e) { return uniformN(e) - N; };
    eu = Root(f, 0.0, -N, squashStrain, squash - N);
  } else if (N >= crackedN) {
    eu = N / (crackedN / -s.epsCt);  // linear: every fibre below fctm
  } else {
    eu = N / (s.As * s.Es);  // cracked, the bars elastic (|N| < As fy)
  }
  {
    const double Et = s.ConcreteTangent(eu);
    const double Est = std::fabs(eu) < s.epsY ? s.Es : 0.0;
    double EI = Et * s.Ic;
    for (const Bars& b : s.bars) EI += b.area * (Est - Et) * b.y * b.y;
    c.EIuncracked = EI;
  }

  // ---- the end of the curve -------------------------------------------
  double kLo = 0.0;
  double kHi = 1.01 * (s.epsCu1 + s.epsSu) / (s.R - s.yFar);
  for (int step = 0; step < 60 && Reaches(s, kHi, N); ++step) kHi *= 2.0;
  if (Reaches(s, kHi, N)) return Refuse("The curve does not end.");
  for (int step = 0; step < kMaxSteps && kHi - kLo > 1e-10 * kHi; ++step) {
    const double k = 0.5 * (kLo + kHi);
    (Reaches(s, k, N) ? kLo : kHi) = k;
  }
  if (!(kLo > 0.0)) return Refuse("The section carries N with no curvature at all.");
  const auto eLo = CentreStrain(s, kLo, N);
  if (!eLo) return Refuse("The end of the curve has no state.");
  const double kU = kLo;
  const double eU = *eLo;

  // ---- cracking: the bottom fibre at -eps_ct ---------------------------
  double kCr = 0.0;
  double eCr = eu;
  if (N >= crackedN) {
    auto f = [&](double k) {
      return Integrate(s, -s.epsCt + k * s.R, k).N - N;
    };
    const double f0 = crackedN - N;
    const double fU = f(kU);
    if (fU <= 0.0) {
      kCr = kU;  // no crack before the end
      eCr = eU;
    } else {
      kCr = Root(f, 0.0, f0, kU, fU);
      eCr = -s.epsCt + kCr * s.R;
    }
  }

  // ---- first yield of the farthest bar ----------------------------------
  double kY = kU;
  double eY = eU;
  {
    auto f = [&](double k) {
      return Integrate(s, -s.epsY - k * s.yFar, k).N - N;
    };
    const double f0 = f(0.0);
    const double fU = f(kU);
    if (f0 < 0.0 && fU > 0.0) {
      kY = Root(f, 0.0, f0, kU, fU);
      eY = -s.epsY - kY * s.yFar;
    }
  }

  // ---- the points -------------------------------------------------------
  const int n = std::clamp(points, 8, 2000);
  struct Point {
    double kappa;
    std::optional<double> eps0;  // known state, else solved
  };
  std::vector<Point> grid;
  grid.push_back({0.0, eu});
  if (kCr > 0.0 && kCr < kU) {
    grid.push_back({0.5 * kCr, std::nullopt});
    grid.push_back({kCr, eCr});
  }
  if (kY < kU) grid.push_back({kY, eY});
  grid.push_back({kU, eU});
  const double kStart = kCr > 0.0 && kCr < kU ? kCr : 1e-3 * kU;
  const int spread = n - static_cast<int>(grid.size());
  for (int j = 1; j <= spread; ++j) {
    const double k = kStart * std::pow(kU / kStart, double(j) / (spread + 1));
    grid.push_back({k, std::nullopt});
  }
  std::sort(grid.begin(), grid.end(),
            [](const Point& a, const Point& b) { return a.kappa < b.kappa; });

  // Each state from the last two, extrapolated.
  std::vector<double> centre;
  for (const Point& p : grid) {
    if (!c.kappa.empty() && p.kappa <= c.kappa.back()) continue;
    std::optional<double> e = p.eps0;
    if (!e) {
      double guess = NAN;
      double step = 0.0;
      const std::size_t j = centre.size();
      // Where a curvature has more than one balanced state (a crack front
      // entering the section, the softening concrete), the one nearest
      // the last is the curve's.
      if (j >= 2) {
        const double slope = (centre[j - 1] - centre[j - 2]) /
                             (c.kappa[j - 1] - c.kappa[j - 2]);
        const double dk = p.kappa - c.kappa[j - 1];
        guess = centre[j - 1] + slope * dk;
        step = 0.1 * std::fabs(slope * dk) + 1e-9;
      } else if (j == 1) {
        guess = centre[0];
        step = 1e-7;
      }
      e = CentreStrain(s, p.kappa, N, guess, step);
    }
    if (!e) continue;  // not met within kU; kept out rather than guessed
    centre.push_back(*e);
    c.epsCentre.push_back(1000.0 * *e);
    c.kappa.push_back(p.kappa);
    c.M.push_back(p.kappa == 0.0 ? 0.0 : Integrate(s, *e, p.kappa).M);
    if (p.kappa == kCr) c.Mcr = c.M.back();
    if (p.kappa == kY) c.My = c.M.back();
  }
  // A peak between points (the concrete softening under a large N or at
  // the end, the crack running up the section) is refined by golden
  // section between the neighbours of the largest point and added to the
  // curve.
  const std::size_t top = static_cast<std::size_t>(
      std::max_element(c.M.begin(), c.M.end()) - c.M.begin());
  if (top > 0) {
    // The last point may be the largest with the peak just before it.
    const std::size_t right = std::min(top + 1, c.M.size() - 1);
    auto stateAt = [&](double k) {
      // The centre strain between the neighbours' as the first guess.
      const std::size_t j = k < c.kappa[top] || top == right ? top - 1 : top;
      const double t = (k - c.kappa[j]) / (c.kappa[j + 1] - c.kappa[j]);
      const double guess = centre[j] + t * (centre[j + 1] - centre[j]);
      return CentreStrain(s, k, N, guess,
                          0.1 * std::fabs(centre[j + 1] - centre[j]) + 1e-9);
    };
    double kBest = c.kappa[top];
    double mBest = c.M[top];
    double eBest = centre[top];
    // The best state tried is kept (the golden section's own answer is
    // one of them).
    GoldenMax(
        [&](double k) {
          const auto e = stateAt(k);
          if (!e) return -std::numeric_limits<double>::infinity();
          const double m = Integrate(s, *e, k).M;
          if (m > mBest) {
            kBest = k;
            mBest = m;
            eBest = *e;
          }
          return m;
        },
        c.kappa[top - 1], c.kappa[right], 1e-5 * c.kappa[top]);
    if (kBest != c.kappa[top]) {
      const std::size_t at = kBest < c.kappa[top] ? top : top + 1;
      c.kappa.insert(c.kappa.begin() + at, kBest);
      c.M.insert(c.M.begin() + at, mBest);
      c.epsCentre.insert(c.epsCentre.begin() + at, 1000.0 * eBest);
    }
  }
  c.kappaCr = kCr;
  c.kappaY = kY;
  c.kappaU = kU;
  c.Mu = *std::max_element(c.M.begin(), c.M.end());
  if (kCr >= kU) c.Mcr = c.Mu;
  if (kY >= kU) c.My = c.M.back();
  if (!(c.Mu > 0.0)) return Refuse("The section resists no moment under N.");
  c.ok = true;
  BuildSecantTable(c);
  return c;
}

}  // namespace korven
