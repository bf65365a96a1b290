#include "section/section_model.h"
#include "section/design_code.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "section/sign_change_scan.h"
#include "section/stepped_search.h"

namespace korven {
namespace {

// First steps of the searches on xi and on the far-edge strain.
constexpr double kXiStep = 0.1;
constexpr double kFarStrainStep = 0.2;

// Case "C" with nu above the mid-depth concrete force: the moment search
// starts just past mid-depth, where the steel of an even layout has no
// resultant force (its lever is infinite). The trailing digits keep the
// start and its decimal steps off the round depths of bars and bounds.
constexpr double kUpperRangeStart = 0.5001001;
// Case "C" below it: the moment search stops just short of mid-depth.
constexpr double kLowerRangeBound = 0.4999;

// At the start of the force search every bar yields, so the steel force
// dominates its moment there: the steps from within this distance of the
// start keep the force residual. The margin covers the rounding of xi by
// the concrete resultant.
constexpr double kStartMargin = 0.00001;

// Offset from mid-depth of the steel resultant that the rounded pi gives a
// layout of 2 or more bars at uniform stress (at most 5.5e-8 of D for
// 2 to 39 bars), with room for the rounding of the sums.
constexpr double kRoundedPiLever = 1e-7;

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
    ReportTrial(m, TrialSearch::Moment, p, r);
    return std::nullopt;
  };
  return SteppedSearch(xi, h, evaluate, [bound](double p) { return p > bound; },
                       trials);
}

// Where the force search handed over: the point before the step that lost
// the conditioning, and that step.
struct HandOverPoint {
  double xi = 0.0;
  double h = 0.0;
};

// The stepped search on xi with the force residual r_N. Where the steel
// force dominates its moment (|sigma_m| > |sigma_my|, so |y_s| < 1) r_N
// loses its conditioning: the search ends with HandOver, unless it has only
// just left its start value.
SearchEnd XiSearchByForce(SectionModel& m, double xi, double h, double bound,
                          double xi_start, int& trials, HandOverPoint& at) {
  const auto evaluate = [&](double& p, double step, TrialKind kind,
                            double& r) -> std::optional<SearchEnd> {
    const double previous = p - step;
    p = EvaluateXi(m, p);
    if (kind == TrialKind::Step &&
        std::fabs(previous - xi_start) > kStartMargin &&
        std::fabs(m.sigma_m) > std::fabs(m.sigma_my)) {
      at = {p - step, step};
      return SearchEnd::HandOver;
    }
    r = ResidualN(m);
    ReportTrial(m, TrialSearch::Force, p, r);
    return std::nullopt;
  };
  return SteppedSearch(xi, h, evaluate, [bound](double p) { return p > bound; },
                       trials);
}

// The force search, and where it hands over, the moment search from that
// point with that step, on the same count of trials.
SearchEnd XiSearchByForceThenMoment(SectionModel& m, double xi, double h,
                                    double bound, double xi_start,
                                    int& trials) {
  HandOverPoint at;
  const SearchEnd end = XiSearchByForce(m, xi, h, bound, xi_start, trials, at);
  if (end != SearchEnd::HandOver) return end;
  return XiSearchByMoment(m, at.xi, at.h, bound, trials);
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
    ReportTrial(m, TrialSearch::FarStrain, p, r);
    return std::nullopt;
  };
  return SteppedSearch(eps_far, h, evaluate, [](double p) { return p >= kEpsC2; },
                       trials);
}

// Finds rho for m.nu, m.mu >= 0 and m.designCase: the closed formulas, or
// the stepped searches of the case, or where they end without a balanced
// state, the sign-change scan.
RatioResult RatioSearch(SectionModel& m) {
  RatioResult result;
  int trials = 0;
  const double nu = m.nu;
  const double mu = m.mu;
  SearchEnd end = SearchEnd::Tolerance;
  double rho = 0.0;

  // A closed formula, no strain state behind it, or the stepped searches.
  RatioBasis basis = RatioBasis::Steps;
  if (mu == 0.0 && nu > 1.0) {
    basis = RatioBasis::UniformCompression;
    // Pure compression: concrete at the plateau, every bar at 2 per mille.
    rho = m.fcd * (nu - 1.0) / m.sigma_s2;
  } else if (mu == 0.0 && nu < 0.0) {
    basis = RatioBasis::AllYielding;
    // Pure tension: every bar yielding.
    rho = m.fcd * nu / (-m.fyd);
  } else if (m.designCase == DesignCase::NoSteelNeeded) {
    basis = RatioBasis::ConcreteAlone;
    rho = 0.0;
  } else if (m.designCase == DesignCase::AllCompressed) {
    if (mu < kNeglectedMoment) {
      basis = mu != 0.0 ? RatioBasis::MomentNeglected
                        : RatioBasis::UniformCompression;
      rho = m.fcd * (nu - 1.0) / m.sigma_s2;
    } else {
      end = FarStrainSearch(m, FarStrainStart(m), kFarStrainStep, trials);
      rho = RhoByForce(m);
    }
  } else if (m.designCase == DesignCase::BothSides) {
    if (HasEvenBarCount(m) && std::fabs(m.nu_c_mid - nu) <= kTolerance) {
      // The concrete alone balances nu at mid-depth, where the steel of a
      // symmetric layout has no resultant force: the moment equation.
      EvaluateXi(m, kReferenceDepth);
      rho = RhoByMoment(m);
    } else {
      const bool upper = nu > m.nu_c_mid;
      const double xi_start = upper ? kUpperRangeStart : m.delta;
      const double bound = upper ? 1.0 - m.delta : kLowerRangeBound;
      end = XiSearchByMoment(m, xi_start, kXiStep, bound, trials);
      if (std::fabs(m.sigma_my) > std::fabs(m.sigma_m) || m.sigma_m == 0.0) {
        // The steel moment dominates: the force residual is the better
        // conditioned one, from one step back.
        end = XiSearchByForceThenMoment(m, m.xi - kXiStep, kXiStep, bound,
                                        xi_start, trials);
        rho = RhoByMoment(m);
      } else {
        rho = RhoByForce(m);
      }
    }
  } else if (m.designCase == DesignCase::AllInTension) {
    const double xi_start = TensionStart(m);
    end = XiSearchByForceThenMoment(m, xi_start, kXiStep, m.delta, xi_start,
                                    trials);
    rho = RhoByMoment(m);
  }
  // A search that met its tolerance in a state whose equilibrium is still
  // off (the moment residual amplified by a short steel lever) has not
  // found a solution either.
  const bool steps = basis == RatioBasis::Steps;
  if (steps && !(end == SearchEnd::Tolerance &&
                 EquilibriumError(m, rho) <= kEquilibriumTolerance)) {
    return RatioByScan(m);
  }
  result.basis = basis;
  result.rho = rho > 0.0 ? rho : 0.0;
  if (steps) {
    // The searches end on their final state. The strains do not depend on
    // the bar levels, so a mirrored design reads the same.
    result.xi = m.xi;
    result.eps_c = m.eps_c;
    result.eps_far = m.eps_c - m.kappa * (1.0 - m.delta);
  }
  return result;
}

}  // namespace

double EquilibriumError(const SectionModel& m, double rho) {
  const double force = m.nu - m.nu_c - rho * m.sigma_m_raw / m.fcd;
  const double moment =
      0.5 * m.nu - m.mu - m.mu_c - rho * m.sigma_my / m.fcd;
  return std::max(std::fabs(force), std::fabs(moment));
}

double EquilibriumTolerance(double nu) {
  return std::max(kEquilibriumTolerance, kRoundedPiLever * std::fabs(nu));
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

namespace {

// The case of the load pair, then `solve` on the section that puts its
// moment positive; both are restored before it returns.
template <class Solve>
RatioResult DesignOnPositiveSide(SectionModel& m, Solve solve) {
  const bool mirrored = m.mu < 0.0;
  if (mirrored) MirrorSection(m);
  m.limits = ComputeLimits(m, m.nu);
  m.limits.mu_0 = PlainConcreteMoment(m, m.nu);
  m.designCase = ClassifyCase(m.nu, m.mu, m.limits);
  RatioResult ratio;
  if (!(m.nu == 0.0 && m.mu == 0.0)) ratio = solve(m);
  if (mirrored) MirrorSection(m);
  return ratio;
}

}  // namespace

RatioResult DesignSectionRatio(SectionModel& m) {
  return DesignOnPositiveSide(m, RatioSearch);
}

RatioResult DesignSectionRatioPrecisely(SectionModel& m) {
  return DesignOnPositiveSide(m, RatioByScan);
}

}  // namespace korven
