#pragma once
// The strains and stresses of the bar levels in one strain state, for the
// loops over the levels. Internal to the section library.

#include "section/section_model.h"

namespace korven {

// The strain line through the pivot of the domain of xi:
// eps(y) = scale * (xi - y) / divisor at the depth ratio y.
struct StrainLine {
  double xi = 0.0;
  double scale = 0.0;
  double divisor = 1.0;
};

inline StrainLine StrainLineAt(const SectionModel& m, double xi) {
  const double xiLim = XiLim(m);
  if (xi >= xiLim && xi > 1.0) {
    // Domain 5: pivot at 3/7 of the depth at 2 per mille.
    return StrainLine{xi, 14.0, 7.0 * xi - 3.0};
  }
  if (xi >= xiLim) {
    // Domains 3-4: pivot at the compressed edge at 3.5 per mille.
    return StrainLine{xi, 3.5, xi};
  }
  // Domains 1-2: pivot at the extreme bar at the steel limit.
  return StrainLine{xi, 10.0 * m.eps_ud, (1.0 - m.delta) - xi};
}

// Sets the strain and stress of every level for the neutral axis xi and
// hands each level to `visit`, from the far level upwards.
template <class Visit>
void SetLevelStates(SectionModel& m, double xi, Visit&& visit) {
  const StrainLine line = StrainLineAt(m, xi);
  const SteelLaw steel = SteelLawOf(m);
  const int count = m.levelCount;
  for (int k = 0; k < count; ++k) {
    BarLevel& level = m.levels[k];
    level.eps = line.scale * (line.xi - level.depthRatio) / line.divisor;
    level.stress = steel.Stress(level.eps);
    visit(static_cast<const BarLevel&>(level));
  }
}

}  // namespace korven
