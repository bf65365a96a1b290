#include "section/section_model.h"

#include <cmath>

namespace korven {

void SectionResponse(SectionModel& m) {
  m.sigma_my = 0.0;
  m.sigma_m = 0.0;
  BarStrains(m, m.xi);
  // Every bar has the area As/Sb, so the sums are per bar; each term is
  // divided by Sb before it is added, from the far level upwards.
  for (int i = 1; i <= m.an && i <= kMaxLevels; ++i) {
    const BarLevel& level = m.levels[i - 1];
    m.sigma_my += level.stress * (level.depthRatio * level.barCount) / m.Sb;
    m.sigma_m += level.stress * level.barCount / m.Sb;
  }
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
