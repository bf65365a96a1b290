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

// Classifies (nu, mu) as the design run does and searches the ratio.
inline RatioResult DesignRatio(SectionModel& m, double nu, double mu) {
  m.nu = nu;
  m.mu = mu;
  const bool mirrored = mu < 0.0;
  if (mirrored) MirrorSection(m);
  m.limits = ComputeLimits(m, m.nu);
  m.limits.mu_0 = PlainConcreteMoment(m, m.nu);
  m.designCase = ClassifyCase(m.nu, m.mu, m.limits);
  RatioResult r;
  if (!(m.nu == 0.0 && m.mu == 0.0)) r = RatioSearch(m);
  if (mirrored) MirrorSection(m);
  return r;
}

}  // namespace korven::testing
