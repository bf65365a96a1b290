#pragma once
// The moment-curvature relation of the circular pile section as provided
// (Sb bars laid out by LayOutBars at the cover d', the area As shared
// equally) under a constant axial force, with mean material values: the
// bending stiffness of the section as it cracks and yields, for the pile on
// soil springs.
//
// Laws (strains compression positive):
//  - concrete in compression: Eurocode 2, 3.1.5, eq. (3.14), the law for
//    structural analysis, with fcm = fck + 8, Ecm, eps_c1 and eps_cu1 of
//    Table 3.1; its tangent at the origin is Ec = 1.05 Ecm;
//  - concrete in tension: linear with the same Ec up to fctm (Table 3.1),
//    then nothing (the section at a crack; the member between cracks is
//    taken by EN 1992-1-1 (7.18) in secantEI);
//  - steel: elastic-perfectly plastic at fyk (no hardening), ending at the
//    strain epsUk; the concrete the bars displace is taken off.
// The curve ends where the compressed edge reaches eps_cu1, the farthest bar
// reaches epsUk in tension, or the section can no longer carry N at a larger
// curvature, whichever comes first. A positive moment compresses the edge
// the bar depths are measured from (the lone bar of Sb = 1 is in tension).
//
// Standard library only.

#include <string>
#include <vector>

namespace korven {

// The section and its mean material values (stiffness, not design values).
struct SectionMaterials {
  double D = 0.0;        // cm, diameter
  double cover = 0.0;    // cm, d' to the bar centres
  double Sb = 0.0;       // number of bars, a whole number 1..39
  double As = 0.0;       // cm2, total steel area, shared equally by the bars
  double fck = 0.0;      // MPa, characteristic cylinder strength (<= 90)
  double fyk = 0.0;      // MPa, characteristic yield strength
  double Es = 200000.0;  // MPa
  double Ecm = 0.0;      // MPa; 0: Table 3.1, 22 (fcm/10)^0.3 GPa
  double epsUk = 2.5;    // %, strain limit of the bars (class A: 2.5)
};

// The mean concrete values of Eurocode 2 Table 3.1 the relation uses.
struct ConcreteMeanValues {
  double fcm = 0.0;     // MPa, fck + 8
  double fctm = 0.0;    // MPa, 0.30 fck^(2/3); above C50/60 2.12 ln(1 + fcm/10)
  double Ecm = 0.0;     // MPa, as given or 22000 (fcm/10)^0.3
  double epsC1 = 0.0;   // per mille, 0.7 fcm^0.31, at most 2.8
  double epsCu1 = 0.0;  // per mille, 3.5; from C50/60 2.8 + 27 ((98 - fcm)/100)^4
};
ConcreteMeanValues ConcreteMeanValuesOf(double fck, double Ecm = 0.0);

struct MomentCurvature {
  bool ok = false;
  std::string message;  // why there is no curve (empty when ok)

  std::vector<double> kappa;  // 1/m, from 0 rising to kappaU
  std::vector<double> M;      // kN.m, at each kappa: the path at imposed
                              // curvature, which falls after cracking where
                              // the bars are few or in tension (under axial
                              // tension even below 0, the uncracked concrete
                              // left above the crack pulling), and near the
                              // squash load as the concrete softens (there
                              // too below 0 at the end: the more strained
                              // edge past the peak stress); with one
                              // bar, whose force acts off the centre, it may
                              // start below 0
  std::vector<double> epsCentre;  // per mille, strain at the centre of the
                                  // section (compression +) at each kappa

  double Mcr = 0.0;     // kN.m, the extreme tension fibre at fctm under N
                        // (0 where N alone cracks the section, Mu where
                        // it does not crack before the end)
  double kappaCr = 0.0; // 1/m (kappaU where it does not crack first)
  double My = 0.0;      // kN.m, first yield of the farthest bar in tension
  double kappaY = 0.0;  // 1/m; kappaU when the bar does not yield first
  double Mu = 0.0;      // kN.m, the largest moment of the curve
  double kappaU = 0.0;  // 1/m, where the curve ends
  double EIgross = 0.0;      // kN.m2, Ecm pi D^4 / 64
  double EIuncracked = 0.0;  // kN.m2, slope of the curve at kappa = 0 under
                             // N: tangent moduli at the uniform strain N
                             // causes, bars transformed (with N = 0:
                             // Ec I + (Es - Ec) sum As_i y_i^2)

  // The secant stiffness M/kappa (kN.m2) at the moment |M| kN.m, rising
  // along the curve: the secant is interpolated linearly in M between the
  // points of the curve (EIuncracked at M = 0); where the moment falls after
  // cracking, a moment above Mcr takes the curvature at which the curve
  // regains it. Past cracking the curvature is the member's between cracks,
  // EN 1992-1-1 7.4.3 (7.18): zeta times the cracked curve's and 1 - zeta
  // times the uncracked section's, zeta = 1 - (Mcr / M)^2, so that the
  // secant falls from EIuncracked at Mcr without a jump. At and beyond Mu,
  // Mu / kappaU. Never increasing with |M|
  // (where the curve's own secant rises, as under axial tension, the
  // smallest secant of the smaller moments is kept). 0 without a curve;
  // NaN for a NaN moment.
  double secantEI(double M) const;

  // The secant table secantEI interpolates: moments rising (a moment may
  // repeat where the secant drops at once) and secants (kN.m2).
  std::vector<double> secantM;
  std::vector<double> secantS;
};

// The relation under the axial force N_kN (compression positive), with
// about `points` points (at least 8, at most 2000): kappa 0, half the
// cracking curvature, the cracking, yield and last curvatures, the rest
// spread evenly in log(kappa) between the cracking and last curvatures.
// No curve (ok false, a message) for a dimension, material or N that is
// not finite or outside what the section can have or carry (N at or beyond
// the squash load, a tension N the bars cannot carry, no steel).
MomentCurvature ComputeMomentCurvature(const SectionMaterials& s, double N_kN,
                                       int points = 40);

}  // namespace korven
