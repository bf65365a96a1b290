#include "section/section_model.h"
#include "section/design_code.h"
#include "section/level_states.h"

#include <cmath>

namespace korven {

namespace {

// Neutral-axis depth standing for uniform compression at 2 per mille, where
// the far-edge rule has no finite root: large enough for every level strain
// and the concrete resultant to take their limits (all at 2, nu_c = 1,
// mu_c = 0.5), small enough to keep 14 * xi finite.
constexpr double kUniformCompressionXi = 1.0e38;

void TakeConcreteResultant(SectionModel& m) {
  const ConcreteForce force = ConcreteResultant(m.eps_c, m.kappa, m.xi);
  m.nu_c = force.nu_c;
  m.mu_c = force.mu_c;
}

}  // namespace

double XiLim(const SectionModel& m) {
  // Edge at 3.5 per mille and the extreme bar (depth 1 - delta) at the steel
  // limit 10 * eps_ud per mille (eps_ud is typed in percent).
  return kEpsCu * (1.0 - m.delta) / (kPercentToPerMille * m.eps_ud + kEpsCu);
}

void BarStrains(SectionModel& m, double xi) {
  SetLevelStates(m, xi, [](const BarLevel&) {});
}

void StateFromXi(SectionModel& m, double xi) {
  ++m.evaluations;
  m.xi = xi;
  if (xi >= XiLim(m)) {
    m.eps_c = xi > 1.0 ? kEpsC2 * kPivotDepthDen * xi /
                                 (kPivotDepthDen * xi - kPivotDepthNum)
                           : kEpsCu;
    m.kappa = m.eps_c / xi;
    TakeConcreteResultant(m);
    return;
  }
  m.eps_c = kPercentToPerMille * m.eps_ud * xi / ((1.0 - m.delta) - xi);
  if (xi > 0.0) {
    m.kappa = m.eps_c / xi;
    TakeConcreteResultant(m);
  } else {
    // All in tension: the gradient runs from the edge to the extreme bar at
    // the steel limit, and no concrete carries load.
    m.kappa = (m.eps_c + kPercentToPerMille * m.eps_ud) / (1.0 - m.delta);
    m.nu_c = 0.0;
    m.mu_c = 0.0;
  }
}

void StateFromFarStrain(SectionModel& m, double eps_far) {
  ++m.evaluations;
  if (eps_far <= 0.0) {
    // Concrete pivot whatever xi results: edge at 3.5, far edge at eps_far.
    m.xi = kEpsCu / (std::fabs(eps_far) + kEpsCu);
    m.eps_c = kEpsCu;
  } else {
    m.xi = XiFromFarStrain(eps_far);
    m.eps_c = kEpsC2 * kPivotDepthDen * m.xi /
              (kPivotDepthDen * m.xi - kPivotDepthNum);
  }
  m.kappa = m.eps_c / m.xi;
  TakeConcreteResultant(m);
}

double XiFromFarStrain(double eps_far) {
  const double divisor = kPivotDepthDen * eps_far - kEpsC2 * kPivotDepthDen;
  // eps_far = 2 is uniform compression: the line through 2 per mille at 3/7
  // of the depth never reaches zero strain.
  if (divisor == 0.0) return kUniformCompressionXi;
  return (kPivotDepthNum * eps_far - kEpsC2 * kPivotDepthDen) / divisor;
}

}  // namespace korven
