#pragma once
// The ultimate N-M interaction boundary of the circular section with a given
// steel ratio, and the design point measured against it. Built from the same
// strain states, concrete resultant, bar layout and steel law as the design.
//
// Units: N in kN (compression positive), M in kN.cm about the centre of the
// section, positive when it compresses the edge depths are measured from.
// The section is the one a SectionModel describes after the design values
// and the bars are laid out (D, fcd, fyd, Es, eps_yd, eps_ud, delta, Sb,
// levels); Ac = pi D^2 / 4 with the program's pi.

#include <optional>
#include <vector>

#include "section/section_model.h"

namespace korven {

struct NMPoint {
  double N = 0.0;  // kN
  double M = 0.0;  // kN.cm
};

// The boundary of the section reinforced with rho: the strain states of
// every domain (steel pivot at the far bars, concrete pivot at 3.5 per
// mille, domain-5 pivot at 3/7 of the depth at 2 per mille) for both signs
// of the moment, as one closed polygon ordered around the domain (the last
// point equals the first), at least `minPoints` points. An odd layout is
// not symmetric: the negative side is computed on the mirrored section.
// `m` is used as scratch and restored.
std::vector<NMPoint> InteractionBoundary(SectionModel& m, double rho,
                                         int minPoints = 240);

// MRd(NSd): the moment the section with rho resists at the axial force
// NSd on the side of `momentSign` (>= 0: positive moments), in kN.cm with
// that sign; none when NSd lies outside the axial forces the section can
// carry at all.
std::optional<double> MomentResistance(SectionModel& m, double rho,
                                       double NSd, double momentSign);

// The utilisation of the section with rho under (NSd, MSd) along the ray
// from the origin through the design point, in reduced terms nu, mu: the
// load's distance from the origin over the boundary's in that direction
// (1 on the boundary, below 1 inside). 0 for a zero load.
double Utilisation(SectionModel& m, double rho, double NSd, double MSd);

}  // namespace korven
