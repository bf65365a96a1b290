#include "section/sign_change_scan.h"
#include "section/design_code.h"

#include <cfloat>
#include <cmath>

#include "section/brent_root.h"

namespace korven {
namespace {

// R = (nu - nu_c)*sigma_my - (0.5*nu - mu - mu_c)*sigma_m is zero exactly
// where the force and the moment equation ask for the same ratio. Formed
// with the mean bar stress before it is rounded to zero, it is continuous
// in the strain state, so each change of sign brackets a true solution.
//
// The strain states are scanned in three ranges: the neutral axis above
// the compressed edge (tension), between the near and the far bar depth,
// and the far-edge strain from the far bars' zero to uniform compression.

// Samples per range. Two solutions closer together than a sample interval
// hide each other; but R changes sign where the ratios asked for by the
// two equations cross, which they do once in a range, at most a few times
// and far apart. The one close pair, a lone bar's trivial zero at the end
// of a range next to a true solution, is kept apart by SampleAt.
constexpr int kScanSamples = 40;

// Refinement steps per bracket. Brent's method halves the bracket at least
// every other step where its interpolation does not converge, and 64
// halvings take any bracket of a range to neighbouring numbers: the bound
// is only met by a residual that is rounding noise across its bracket.
constexpr int kMaxRefineSteps = 128;

// Steel that counts as carrying nothing: |sigma_m| + |sigma_my| at most
// this fraction of fyd. Only a lone bar on the neutral axis gets there (a
// bar off the axis by a rounding of xi still carries many times more);
// such a state gives no ratio, and its R is rounding noise of either sign.
constexpr double kNoSteelStress = 1e-9;

// Where a range ends on a state whose steel carries nothing, its sign is
// taken this fraction of a sample interval inside the range instead.
constexpr double kInsideEnd = 1e-6;

// The far-strain range stops this short of the uniform 2 per mille, which
// has no neutral axis.
constexpr double kShortOfUniform = 1e-9;

// Below the start of case "E" (every bar yielding) the tension range
// reaches this much further, so that it holds the all-yielding state the
// axial force alone decides.
constexpr double kYieldedStretch = 0.1;

// One range of strain states: xi, or the far-edge strain when onFar.
struct Segment {
  bool onFar = false;
  double from = 0.0;
  double to = 0.0;
};

double EvaluateOn(SectionModel& m, const Segment& s, double p) {
  if (s.onFar) {
    StateFromFarStrain(m, p);
  } else {
    StateFromXi(m, p);
  }
  SectionResponse(m);
  return (m.nu - m.nu_c) * m.sigma_my -
         (0.5 * m.nu - m.mu - m.mu_c) * m.sigma_m_raw;
}

bool SteelCarriesNothing(const SectionModel& m) {
  return std::fabs(m.sigma_m_raw) + std::fabs(m.sigma_my) <=
         kNoSteelStress * m.fyd;
}

struct Sample {
  double p = 0.0;
  double r = 0.0;
};

// R at p; where the steel carries nothing there (a lone bar on the neutral
// axis, at the joint of two ranges), R a little way towards `inward`
// instead, whose sign is that of the states next to the joint.
Sample SampleAt(SectionModel& m, const Segment& s, double p, double inward) {
  Sample x{p, EvaluateOn(m, s, p)};
  if (SteelCarriesNothing(m)) {
    x.p = p + inward;
    x.r = EvaluateOn(m, s, x.p);
  }
  return x;
}

// Brent's method on a bracket of R (a.r and b.r of opposite signs), to the
// precision of the numbers: a range's own width sets the absolute floor of
// the precision, for a solution at p = 0.
double Refine(SectionModel& m, const Segment& s, Sample a, Sample b) {
  const auto r = [&](double p) { return EvaluateOn(m, s, p); };
  return BrentRoot(r, RootSample{a.p, a.r}, RootSample{b.p, b.r},
                   DBL_EPSILON * std::fabs(s.to - s.from), kMaxRefineSteps)
      .p;
}

struct Root {
  bool found = false;
  double rho = 0.0;
  double xi = 0.0;
};

// Ratio at the current state from the better-conditioned equation.
Root RootHere(const SectionModel& m) {
  if (SteelCarriesNothing(m)) return {};
  const double sm = m.sigma_m_raw;
  const double smy = m.sigma_my;
  Root root;
  root.found = true;
  root.xi = m.xi;
  root.rho = std::fabs(sm) >= std::fabs(smy)
                 ? m.fcd * (m.nu - m.nu_c) / sm
                 : m.fcd * (0.5 * m.nu - m.mu - m.mu_c) / smy;
  return root;
}

// Scans a range for changes of sign of R and refines each to full
// precision; keeps the smallest ratio >= 0 of the roots.
void ScanSegment(SectionModel& m, const Segment& s, Root& best,
                 bool& anyRoot) {
  const auto take = [&](double p) {
    EvaluateOn(m, s, p);
    const Root r = RootHere(m);
    if (!r.found) return;
    anyRoot = true;
    if (r.rho >= 0.0 && (!best.found || r.rho < best.rho)) best = r;
  };
  const double inside = kInsideEnd * (s.to - s.from) / kScanSamples;
  Sample a = SampleAt(m, s, s.from, inside);
  for (int k = 1; k <= kScanSamples; ++k) {
    const double p = s.from + (s.to - s.from) * k / kScanSamples;
    const Sample b = SampleAt(m, s, p, k == kScanSamples ? -inside : inside);
    if (a.r == 0.0) {
      take(a.p);
    } else if ((a.r < 0.0) != (b.r < 0.0)) {
      take(Refine(m, s, a, b));
    }
    a = b;
  }
}

// The result of a ratio the scan found at the neutral axis xi, with the
// strains of that state. The scan has moved on from its best state: it is
// formed again, not counted as a trial of the searches. No steel at all
// rests on the concrete alone.
RatioResult ScanResult(SectionModel& m, double rho, double xi) {
  RatioResult result;
  result.rho = rho;
  if (rho == 0.0) {
    result.basis = RatioBasis::ConcreteAlone;
    return result;
  }
  result.basis = RatioBasis::Scan;
  const long evaluations = m.evaluations;
  StateFromXi(m, xi);
  m.evaluations = evaluations;
  result.xi = xi;
  result.eps_c = m.eps_c;
  result.eps_far = m.eps_c - m.kappa * (1.0 - m.delta);
  return result;
}

}  // namespace

double TensionStart(const SectionModel& m) {
  const double d = m.delta;
  const double xi =
      (kPercentToPerMille * m.eps_ud * d - m.eps_yd * (1.0 - d)) /
      (kPercentToPerMille * m.eps_ud - m.eps_yd);
  return xi < 0.0 ? xi : 0.0;
}

double FarStrainStart(const SectionModel& m) {
  return -kEpsCu * m.delta / (1.0 - m.delta);
}

RatioResult RatioByScan(SectionModel& m) {
  const double d = m.delta;
  const Segment tension{false, TensionStart(m) - kYieldedStretch, d};
  const Segment between{false, d, 1.0 - d};
  const Segment compressed{true, FarStrainStart(m), kEpsC2 - kShortOfUniform};
  const Segment* order[3] = {&between, &tension, &compressed};
  if (m.designCase == DesignCase::AllInTension) {
    order[0] = &tension;
    order[1] = &between;
  } else if (m.designCase == DesignCase::AllCompressed) {
    order[0] = &compressed;
    order[2] = &tension;
  }
  Root best;
  bool anyRoot = false;
  for (const Segment* s : order) {
    ScanSegment(m, *s, best, anyRoot);
    if (best.found) break;
  }
  RatioResult result;
  if (best.found) {
    return ScanResult(m, best.rho, best.xi);
  }
  if (anyRoot && m.nu >= 0.0 && m.nu <= 1.0) {
    // Only negative steel balances the load: the concrete, which can carry
    // this axial force alone, needs no bars.
    result.basis = RatioBasis::ConcreteAlone;
    result.rho = 0.0;
    return result;
  }
  // No state changes the sign of R: for a huge axial force every state of
  // a layout symmetric about the centre resists about the same moment, as
  // much as the rounded pi leaves it. The force then decides, in the
  // extreme state of its sign (every bar yielding in tension, or the whole
  // section at 2 per mille), where the ratio must still balance the moment.
  if (m.nu < 0.0 || m.nu > 1.0) {
    if (m.nu < 0.0) {
      StateFromXi(m, tension.from);
    } else {
      StateFromFarStrain(m, compressed.to);
    }
    SectionResponse(m);
    const double rho = m.fcd * (m.nu - m.nu_c) / m.sigma_m_raw;
    if (rho >= 0.0 && EquilibriumError(m, rho) <= EquilibriumTolerance(m.nu)) {
      return ScanResult(m, rho, m.xi);
    }
  }
  result.status = RatioStatus::NoRatio;
  return result;
}

}  // namespace korven
