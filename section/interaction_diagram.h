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
//
// Each function uses `m` as scratch: the strain state, the loads and the
// level table are put back as they were; the strain states it evaluates
// are added to m.evaluations. A model without design values or bars, a
// ratio below 0 or not finite, or a load that is not finite gives no
// figure (an empty polygon, none, NaN).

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
// Positive moments first, from pure tension (every bar at -10 eps_ud) to
// uniform compression at 2 per mille (nu = 1 + rho sigma_s2 / fcd), then
// back along the negative side. The points are spread evenly along the
// curve; a lone bar takes the two axial ends off M = 0. At most 100 000
// points are computed, whatever is asked for; each point is one strain
// state (about minPoints / 2 states for a layout symmetric about
// mid-depth, whose sides mirror each other, about minPoints for an odd
// one).
std::vector<NMPoint> InteractionBoundary(SectionModel& m, double rho,
                                         int minPoints = 240);

// MRd(NSd): the moment the section with rho resists at the axial force
// NSd on the side of `momentSign` (>= 0: positive moments), in kN.cm with
// that sign (near the axial ends of a one-bar section that side's boundary
// crosses M = 0); none when NSd lies outside the axial forces the section
// can carry at all. A search along one side of the boundary, about 10 to 20
// strain states.
//
// `nearXi`, here and in Utilisation: the neutral axis (over D, from the edge
// the moment compresses) of a state of the boundary known to lie close to
// the point sought, such as the final state of the design of this ratio
// under this load; the search tries a narrow bracket around it first. The
// figure is the same within the search's tolerance with or without it.
std::optional<double> MomentResistance(
    SectionModel& m, double rho, double NSd, double momentSign,
    std::optional<double> nearXi = std::nullopt);

// The utilisation of the section with rho under (NSd, MSd) along the ray
// from the origin through the design point, in reduced terms nu, mu: the
// load's distance from the origin over the boundary's in that direction
// (1 on the boundary, below 1 inside). 0 for a zero load; +infinity where
// the section resists nothing in that direction (no steel: a load with
// tension, or one off the concrete alone). A search along the side the ray
// meets, about 10 to 20 strain states, no polygon.
double Utilisation(SectionModel& m, double rho, double NSd, double MSd,
                   std::optional<double> nearXi = std::nullopt);

}  // namespace korven
