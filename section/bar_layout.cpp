#include "section/section_model.h"

#include <cmath>

#include "section/design_code.h"

namespace korven {

void SetSteelDesignValues(SectionModel& m, double fyk, double gamma_s,
                          double Es) {
  m.Es = Es;
  m.fyd = fyk / gamma_s / 10.0;  // MPa to kN/cm2
  m.eps_yd = 1000.0 * m.fyd / m.Es;
  m.sigma_s2 = SteelStress(m, kEpsC2);
}

double SteelStress(const SectionModel& m, double eps) {
  return SteelLawOf(m).Stress(eps);
}

void LayOutBars(SectionModel& m, double Sb, double delta) {
  m.Sb = Sb;
  m.delta = delta;
  // an is n.5 for an odd Sb: the level loops then end on the last pair, and
  // an itself (not the level count) sets the angles.
  m.an = Sb / 2.0 + 1.0;
  m.levelCount = 0;
  for (int i = 1; i <= m.an && i <= kMaxLevels; ++i) {
    BarLevel& level = m.levels[i - 1];
    level.barCount = (i == 1 || i == m.an) ? 1 : 2;
    level.angle = (m.an - i) * 2.0 * kPi / Sb;
    // Depth below the compressed edge of a point of the bar circle, whose
    // radius is D/2 - d'.
    const double c = std::cos(level.angle);
    level.depthRatio = 0.5 * (1.0 - c) + delta * c;
    m.levelCount = i;
  }
}

}  // namespace korven
