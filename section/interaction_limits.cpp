#include "section/section_model.h"
#include "section/design_code.h"

#include <optional>

#include "section/stepped_search.h"

namespace korven {
namespace {

// Concrete alone at xi: the residual of the plain section under nu.
double PlainResidual(SectionModel& m, double nu, double xi) {
  StateFromXi(m, xi);
  const double r = nu - m.nu_c;
  ReportTrial(m, TrialSearch::PlainConcrete, m.xi, r);
  return r;
}

}  // namespace

InteractionLimits ComputeLimits(SectionModel& m, double nu) {
  InteractionLimits lim;
  // Neutral axis through the far bar level, then at the near bar depth.
  StateFromXi(m, 1.0 - m.delta);
  SectionResponse(m);
  lim.nu_c_far = m.nu_c;
  const double ys_far = m.y_s;
  const double mucs_far = m.mu_cs;

  StateFromXi(m, m.delta);
  SectionResponse(m);
  lim.nu_c_near = m.nu_c;
  const double ys_near = m.y_s;
  const double mucs_near = m.mu_cs;

  lim.mu_far = nu * (kReferenceDepth - ys_far) - mucs_far;
  lim.mu_near = nu * (kReferenceDepth - ys_near) - mucs_near;
  return lim;
}

double PlainConcreteMoment(SectionModel& m, double nu) {
  if (nu <= 0.0 || nu >= 1.0) return 0.0;

  // Depth of the neutral axis at which the concrete alone carries nu: step
  // xi down the section from the unloaded start (xi = 0, no concrete
  // force), then, past the far edge, the far-edge strain through domain 5
  // towards the uniform 2 per mille (never evaluated).
  m.nu_c = 0.0;
  m.mu_c = 0.0;
  int trials = 0;
  const auto byDepth = [&](double& xi, double, TrialKind kind,
                           double& r) -> std::optional<SearchEnd> {
    if (kind == TrialKind::Start) {
      r = nu;
      return std::nullopt;
    }
    if (kind == TrialKind::Step && xi > 1.0001) return SearchEnd::LeftRange;
    r = PlainResidual(m, nu, xi);
    xi = m.xi;
    return std::nullopt;
  };
  const auto never = [](double) { return false; };
  if (SteppedSearch(0.0, 0.1, byDepth, never, trials) == SearchEnd::LeftRange) {
    const auto byFarStrain = [&](double& eps_far, double, TrialKind,
                                 double& r) -> std::optional<SearchEnd> {
      r = PlainResidual(m, nu, XiFromFarStrain(eps_far));
      return std::nullopt;
    };
    SteppedSearch(0.0, 0.5, byFarStrain, [](double e) { return e >= kEpsC2; },
                  trials);
  }
  return 0.5 * m.nu_c - m.mu_c;
}

DesignCase ClassifyCase(double nu, double mu, const InteractionLimits& lim) {
  // Rule F: more force than the concrete gives with the neutral axis at the
  // far bars; rule N: at most the concrete force at the near bar depth.
  const auto far = [&] {
    return mu > lim.mu_far ? DesignCase::BothSides : DesignCase::AllCompressed;
  };
  const auto near = [&] {
    return mu > lim.mu_near ? DesignCase::BothSides : DesignCase::AllInTension;
  };
  if (nu > 1.0) return far();
  if (nu < 0.0) return near();
  if (mu <= lim.mu_0) return DesignCase::NoSteelNeeded;
  if (nu > lim.nu_c_near && nu <= lim.nu_c_far) return DesignCase::BothSides;
  if (nu > lim.nu_c_far) return far();
  return near();
}

char CaseLetter(DesignCase c) {
  switch (c) {
    case DesignCase::AllInTension:
      return 'E';
    case DesignCase::BothSides:
      return 'C';
    case DesignCase::AllCompressed:
      return 'A';
    case DesignCase::NoSteelNeeded:
      return 'O';
    case DesignCase::None:
      break;
  }
  return ' ';
}

}  // namespace korven
