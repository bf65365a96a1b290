#include "section/section_model.h"

#include <cmath>

namespace korven {
namespace {

void Observe(SectionModel& m, const char* search, double p, double r) {
  if (m.onTrial) m.onTrial(TrialRecord{search, p, r});
}

// Concrete alone at xi: the residual of the plain section under nu.
double PlainResidual(SectionModel& m, double nu, double xi) {
  StateFromXi(m, xi);
  const double r = nu - m.nu_c;
  Observe(m, "plain", m.xi, r);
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
  // xi down the section, then the far-edge strain through domain 5; the
  // step shrinks tenfold at every change of sign.
  double xi = 0.0;
  m.nu_c = 0.0;
  m.mu_c = 0.0;
  double h = 0.1;
  double r = nu;
  double r_prev = r;
  int trials = 0;
  bool phase2 = false;
  while (std::fabs(r) > kTolerance && trials < kMaxTrials) {
    if (xi + h == xi) break;  // the trial point no longer moves
    xi += h;
    if (xi > 1.0001) {
      phase2 = true;
      break;
    }
    ++trials;
    r = PlainResidual(m, nu, xi);
    xi = m.xi;
    if (r_prev * r > 0.0) {
      r_prev = r;
      continue;
    }
    xi -= h;
    r = PlainResidual(m, nu, xi);
    xi = m.xi;
    r_prev = r;
    h /= 10.0;
  }

  if (phase2) {
    // Wholly compressed section, moved by the far-edge strain towards the
    // uniform 2 per mille; eps_far of 2 or more is never evaluated.
    double eps_far = 0.0;
    h = 0.5;
    r = PlainResidual(m, nu, 1.0);
    r_prev = r;
    while (std::fabs(r) > kTolerance && trials < kMaxTrials) {
      if (eps_far + h == eps_far) break;
      eps_far += h;
      ++trials;
      bool back = eps_far >= 2.0;
      if (!back) {
        r = PlainResidual(m, nu, XiFromFarStrain(eps_far));
        back = !(r_prev * r > 0.0);
        if (!back) r_prev = r;
      }
      if (back) {
        eps_far -= h;
        r = PlainResidual(m, nu, XiFromFarStrain(eps_far));
        r_prev = r;
        h /= 10.0;
      }
    }
  }
  return 0.5 * m.nu_c - m.mu_c;
}

DesignCase ClassifyCase(double nu, double mu, const InteractionLimits& lim) {
  // Rule F: more force than the concrete gives with the neutral axis at the
  // far bars; rule N: at most the concrete force at the near bar depth.
  const auto far = [&] { return mu > lim.mu_far ? kBothSides : kAllCompressed; };
  const auto near = [&] { return mu > lim.mu_near ? kBothSides : kAllInTension; };
  if (nu > 1.0) return far();
  if (nu < 0.0) return near();
  if (mu <= lim.mu_0) return kNoSteelNeeded;
  if (nu > lim.nu_c_near && nu <= lim.nu_c_far) return kBothSides;
  if (nu > lim.nu_c_far) return far();
  return near();
}

}  // namespace korven
