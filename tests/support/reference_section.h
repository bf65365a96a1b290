#pragma once
// The reference section of the design examples: D = 60 cm, d' = 5 cm,
// eight bars, eps_ud = 1 %, fck 12 MPa, fyk 400 MPa, gamma_c 1.4,
// gamma_s 1.15, Es 20000 kN/cm2.

#include "section/section_model.h"

namespace korven::testing {

inline SectionModel ReferenceSection(double Sb = 8, double eps_ud = 1.0,
                                     double D = 60.0, double cover = 5.0) {
  SectionModel m;
  m.D = D;
  m.fcd = 12.0 / 1.4 / 10.0;
  SetSteelDesignValues(m, 400.0, 1.15, 20000.0);
  m.eps_ud = eps_ud;
  LayOutBars(m, Sb, cover / D);
  MidDepthConcreteForce(m);
  return m;
}

// Designs the ratio of (nu, mu) as the design run does.
inline RatioResult DesignRatio(SectionModel& m, double nu, double mu) {
  m.nu = nu;
  m.mu = mu;
  return DesignSectionRatio(m);
}

// Largest unbalance of the two equilibrium equations in the final strain
// state of a designed ratio, on the section as the search saw it (mirrored
// for a negative moment).
inline double FinalUnbalance(SectionModel& m, double mu, const RatioResult& r) {
  if (mu < 0.0) {
    MirrorSection(m);
  } else {
    m.mu = mu;
  }
  StateFromXi(m, r.xi);
  SectionResponse(m);
  const double e = EquilibriumError(m, r.rho);
  if (mu < 0.0) MirrorSection(m);
  return e;
}

}  // namespace korven::testing
