#include "section/section_model.h"
#include "section/level_states.h"

#include <cmath>

namespace korven {

void SectionResponse(SectionModel& m) {
  // Every bar has the area As/Sb, so the sums are per bar; each term is
  // divided by Sb before it is added, from the far level upwards.
  const double Sb = m.Sb;
  double sigma_my = 0.0;
  double sigma_m = 0.0;
  SetLevelStates(m, m.xi, [&](const BarLevel& level) {
    const double bars = level.barCount;
    sigma_my += level.stress * (level.depthRatio * bars) / Sb;
    sigma_m += level.stress * bars / Sb;
  });
  m.sigma_my = sigma_my;
  m.sigma_m = sigma_m;
  m.sigma_m_raw = m.sigma_m;
  if (std::fabs(m.sigma_m) <= kTolerance) {
    // The steel resultant is a couple: its lever is infinite, and mu_cs
    // keeps the value of the last state that had one.
    m.sigma_m = 0.0;
    m.y_s = kInfiniteLever;
    return;
  }
  m.y_s = m.sigma_my / m.sigma_m;
  m.mu_cs = m.mu_c - m.nu_c * m.y_s;
}

void MidDepthConcreteForce(SectionModel& m) {
  m.xi = kReferenceDepth;
  StateFromXi(m, m.xi);
  m.nu_c_mid = m.nu_c;
}

double MomentResisted(const SectionModel& m, double nu) {
  return nu * (kReferenceDepth - m.y_s) - m.mu_cs;
}

}  // namespace korven
