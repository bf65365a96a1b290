#include "section/section_model.h"
#include "section/stepped_search.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace korven {
namespace {

// Residual of the force form: steel force asked for by the force equation
// less the one asked for by the moment equation.
double ResidualN(const SectionModel& m) {
  return (m.nu - m.nu_c) - (0.5 * m.nu - m.mu - m.mu_c) / m.y_s;
}

// Residual of the moment form: moment resisted under nu less the demand.
double ResidualM(const SectionModel& m) {
  return MomentResisted(m, m.nu) - m.mu;
}

double EvaluateXi(SectionModel& m, double xi) {
  StateFromXi(m, xi);
  SectionResponse(m);
  return m.xi;
}

// Neutral axis at which the near bar depth (delta) is at -eps_yd while the
// far bar level is at the domain-2 pivot, -10 eps_ud: at or above it every
// bar yields in tension. Taken as 0 unless it is negative.
double TensionStart(const SectionModel& m) {
  const double d = m.delta;
  const double xi = (10.0 * m.eps_ud * d - m.eps_yd * (1.0 - d)) /
                    (10.0 * m.eps_ud - m.eps_yd);
  return xi < 0.0 ? xi : 0.0;
}

// An even number of bars lies symmetric about mid-depth.
bool HasEvenBarCount(const SectionModel& m) {
  return std::floor(m.Sb) == m.Sb && std::fmod(m.Sb, 2.0) == 0.0;
}

double RhoByForce(const SectionModel& m) {
  return m.fcd * (m.nu - m.nu_c) / m.sigma_m;
}

double RhoByMoment(const SectionModel& m) {
  return m.fcd * (0.5 * m.nu - m.mu - m.mu_c) / m.sigma_my;
}

// The stepped search on xi with the moment residual r_M. It also ends when
// a start or forward state's mean bar stress counts as zero (there r_M is
// meaningless).
SearchEnd XiSearchByMoment(SectionModel& m, double xi, double h, double bound,
                           int& trials) {
  const auto evaluate = [&m](double& p, double, TrialKind kind,
                             double& r) -> std::optional<SearchEnd> {
    p = EvaluateXi(m, p);
    if (kind != TrialKind::Back && m.sigma_m == 0.0) return SearchEnd::SigmaZero;
    r = ResidualM(m);
    ReportTrial(m, "moment", p, r);
    return std::nullopt;
  };
  return SteppedSearch(xi, h, evaluate, [bound](double p) { return p > bound; },
                       trials);
}

// The stepped search on xi with the force residual r_N. Where the steel
// force dominates its moment (|sigma_m| > |sigma_my|, so |y_s| < 1) r_N
// loses its conditioning and the search changes over to r_M, unless it has
// only just left its start value.
SearchEnd XiSearchByForce(SectionModel& m, double xi, double h, double bound,
                          double xi_start, int& trials) {
  const auto evaluate = [&](double& p, double step, TrialKind kind,
                            double& r) -> std::optional<SearchEnd> {
    const double previous = p - step;
    p = EvaluateXi(m, p);
    if (kind == TrialKind::Step && std::fabs(previous - xi_start) > 0.00001 &&
        std::fabs(m.sigma_m) > std::fabs(m.sigma_my)) {
      return XiSearchByMoment(m, p - step, step, bound, trials);
    }
    r = ResidualN(m);
    ReportTrial(m, "force", p, r);
    return std::nullopt;
  };
  return SteppedSearch(xi, h, evaluate, [bound](double p) { return p > bound; },
                       trials);
}

// The stepped search on the far-edge strain with r_M, from the state with
// the neutral axis at the far bars towards uniform compression. A strain
// of 2 per mille or more at the far edge describes no state: it counts as
// passing the bound.
SearchEnd FarStrainSearch(SectionModel& m, double eps_far, double h,
                          int& trials) {
  const auto evaluate = [&m](double& p, double, TrialKind,
                             double& r) -> std::optional<SearchEnd> {
    StateFromFarStrain(m, p);
    SectionResponse(m);
    r = ResidualM(m);
    ReportTrial(m, "far strain", p, r);
    return std::nullopt;
  };
  return SteppedSearch(eps_far, h, evaluate, [](double p) { return p >= 2.0; },
                       trials);
}

// ---- the sign-change scan, for loads the stepped searches cannot end ----
//
// R = (nu - nu_c)*sigma_my - (0.5*nu - mu - mu_c)*sigma_m is zero exactly
// where the force and the moment equation ask for the same ratio. Formed
// with the mean bar stress before it is rounded to zero, it is continuous
// in the strain state, so each change of sign brackets a true solution.

// One strain state on a segment: xi, or the far-edge strain when onFar.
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

struct Root {
  bool found = false;
  double rho = 0.0;
  double xi = 0.0;
};

// Ratio at the current state from the better-conditioned equation.
Root RootHere(const SectionModel& m) {
  const double sm = m.sigma_m_raw;
  const double smy = m.sigma_my;
  // A lone bar on the neutral axis carries nothing: no ratio there.
  if (std::fabs(sm) + std::fabs(smy) <= 1e-9 * m.fyd) return {};
  Root root;
  root.found = true;
  root.xi = m.xi;
  root.rho = std::fabs(sm) >= std::fabs(smy)
                 ? m.fcd * (m.nu - m.nu_c) / sm
                 : m.fcd * (0.5 * m.nu - m.mu - m.mu_c) / smy;
  return root;
}

// Scans a segment for changes of sign of R and refines each to full
// precision; keeps the smallest ratio >= 0 of the roots.
void ScanSegment(SectionModel& m, const Segment& s, Root& best,
                 bool& anyRoot) {
  constexpr int kSamples = 400;
  double a = s.from;
  double ra = EvaluateOn(m, s, a);
  for (int k = 1; k <= kSamples; ++k) {
    const double b = s.from + (s.to - s.from) * k / kSamples;
    const double rb = EvaluateOn(m, s, b);
    if (ra == 0.0 || (ra < 0.0) != (rb < 0.0)) {
      double lo = a;
      double hi = b;
      double rlo = ra;
      if (ra != 0.0) {
        for (int it = 0; it < 200; ++it) {
          const double mid = 0.5 * (lo + hi);
          if (mid <= lo || mid >= hi) break;
          const double rm = EvaluateOn(m, s, mid);
          if (rm == 0.0) {
            lo = hi = mid;
            break;
          }
          if ((rm < 0.0) == (rlo < 0.0)) {
            lo = mid;
            rlo = rm;
          } else {
            hi = mid;
          }
        }
      }
      EvaluateOn(m, s, ra == 0.0 ? a : lo);
      Root r = RootHere(m);
      if (r.found) {
        anyRoot = true;
        if (r.rho >= 0.0 && (!best.found || r.rho < best.rho)) best = r;
      }
    }
    a = b;
    ra = rb;
  }
}

// Solves the case by the scan: its own range first, then the others.
RatioResult RatioByScan(SectionModel& m) {
  const double d = m.delta;
  const double eps_far_start = -3.5 * d / (1.0 - d);
  // Every bar yields in tension below the start value of case "E".
  const double xi_yield = TensionStart(m);
  const Segment tension{false, xi_yield - 0.1, d};
  const Segment between{false, d, 1.0 - d};
  const Segment compressed{true, eps_far_start, 2.0 - 1e-9};
  const Segment* order[3] = {&between, &tension, &compressed};
  if (m.designCase.code == kAllInTension.code) {
    order[0] = &tension;
    order[1] = &between;
  } else if (m.designCase.code == kAllCompressed.code) {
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
  result.fallback = true;
  if (best.found) {
    result.rho = best.rho;
    result.xi = best.xi;
    return result;
  }
  if (anyRoot && m.nu >= 0.0 && m.nu <= 1.0) {
    // Only negative steel balances the load: the concrete, which can carry
    // this axial force alone, needs no bars.
    result.rho = 0.0;
    return result;
  }
  // Every state resists more moment than asked: the axial force alone
  // decides, in the extreme state of its sign (every bar yielding in
  // tension, or the whole section at 2 per mille).
  if (m.nu < 0.0) {
    StateFromXi(m, xi_yield - 0.1);
  } else if (m.nu > 1.0) {
    StateFromFarStrain(m, 2.0 - 1e-9);
  }
  if (m.nu < 0.0 || m.nu > 1.0) {
    SectionResponse(m);
    const double rho = m.fcd * (m.nu - m.nu_c) / m.sigma_m_raw;
    if (rho >= 0.0 && MomentResisted(m, m.nu) >= m.mu) {
      result.rho = rho;
      result.xi = m.xi;
      result.formula = true;
      return result;
    }
  }
  result.status = RatioStatus::NoRatio;
  return result;
}

}  // namespace

double EquilibriumError(const SectionModel& m, double rho) {
  const double force = m.nu - m.nu_c - rho * m.sigma_m_raw / m.fcd;
  const double moment =
      0.5 * m.nu - m.mu - m.mu_c - rho * m.sigma_my / m.fcd;
  return std::max(std::fabs(force), std::fabs(moment));
}

void MirrorSection(SectionModel& m) {
  m.mu = -m.mu;
  // The mirror image of an even layout is the layout itself (reflecting it
  // would only move rounding bits). An odd layout is reflected level by
  // level.
  if (HasEvenBarCount(m)) return;
  for (int i = 1; i <= m.an; ++i) {
    BarLevel& level = m.levels[i - 1];
    level.depthRatio = 1.0 - level.depthRatio;
  }
}

RatioResult RatioSearch(SectionModel& m) {
  RatioResult result;
  int trials = 0;
  bool mirrored = false;
  const double nu = m.nu;
  const double mu = m.mu;
  SearchEnd end = SearchEnd::Tolerance;
  double rho = 0.0;

  bool formula = false;  // a closed formula, no strain state behind it
  if (mu == 0.0 && nu > 1.0) {
    formula = true;
    // Pure compression: concrete at the plateau, every bar at 2 per mille.
    rho = m.fcd * (nu - 1.0) / m.sigma_s2;
  } else if (mu == 0.0 && nu < 0.0) {
    formula = true;
    // Pure tension: every bar yielding.
    rho = m.fcd * nu / (-m.fyd);
  } else if (m.designCase.code == kNoSteelNeeded.code) {
    formula = true;
    rho = 0.0;
  } else if (m.designCase.code == kAllCompressed.code) {
    if (std::fabs(mu) < 0.005) {
      formula = true;
      rho = m.fcd * (nu - 1.0) / m.sigma_s2;
    } else {
      if (mu < 0.0) {
        MirrorSection(m);
        mirrored = true;
      }
      const double d = m.delta;
      end = FarStrainSearch(m, -3.5 * d / (1.0 - d), 0.2, trials);
      rho = RhoByForce(m);
    }
  } else if (m.designCase.code == kBothSides.code) {
    if (HasEvenBarCount(m) && std::fabs(m.nu_c_mid - nu) <= kTolerance) {
      // The concrete alone balances nu at mid-depth, where the steel of a
      // symmetric layout has no resultant force: the moment equation.
      EvaluateXi(m, 0.5);
      rho = RhoByMoment(m);
    } else {
      const bool upper = nu > m.nu_c_mid;
      const double xi_start = upper ? 0.5001001 : m.delta;
      const double bound = upper ? 1.0 - m.delta : 0.4999;
      end = XiSearchByMoment(m, xi_start, 0.1, bound, trials);
      if (std::fabs(m.sigma_my) > std::fabs(m.sigma_m) || m.sigma_m == 0.0) {
        end = XiSearchByForce(m, m.xi - 0.1, 0.1, bound, xi_start, trials);
        rho = RhoByMoment(m);
      } else {
        rho = RhoByForce(m);
      }
    }
  } else if (m.designCase.code == kAllInTension.code) {
    const double xi_start = TensionStart(m);
    end = XiSearchByForce(m, xi_start, 0.1, m.delta, xi_start, trials);
    rho = RhoByMoment(m);
  }
  result.xi = m.xi;

  // A search that met its tolerance in a state whose equilibrium is still
  // off (the moment residual amplified by a short steel lever) has not
  // found a solution either.
  const bool solved = formula || (end == SearchEnd::Tolerance &&
                                  EquilibriumError(m, rho) <= kEquilibriumTolerance);
  if (!solved) {
    result = RatioByScan(m);
  } else {
    result.rho = rho > 0.0 ? rho : 0.0;
    result.formula = formula;
  }
  if (mirrored) MirrorSection(m);
  return result;
}

RatioResult DesignSectionRatio(SectionModel& m) {
  const bool mirrored = m.mu < 0.0;
  if (mirrored) MirrorSection(m);
  m.limits = ComputeLimits(m, m.nu);
  m.limits.mu_0 = PlainConcreteMoment(m, m.nu);
  m.designCase = ClassifyCase(m.nu, m.mu, m.limits);
  RatioResult ratio;
  if (!(m.nu == 0.0 && m.mu == 0.0)) ratio = RatioSearch(m);
  if (mirrored) MirrorSection(m);
  return ratio;
}

}  // namespace korven
