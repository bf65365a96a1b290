#pragma once
// Bearing capacity of a bored pile in clay from SPT blow counts (Skempton).

namespace korven {

struct AxialCapacity {
  double shaftArea = 0.0;      // Ash, m2
  double pointArea = 0.0;      // Ap, m2
  double shaftCohesion = 0.0;  // csh, kPa
  double pointCohesion = 0.0;  // cp, kPa
  double shaftCapacity = 0.0;  // Psh, kN
  double pointFactor = 0.0;    // omega, 0.8 below 1 m diameter, else 0.74
  double pointCapacity = 0.0;  // Pp, kN
  double allowable = 0.0;      // Pa, kN
};

// D and L in cm; blow counts and SPT-to-cohesion ratios as given.
AxialCapacity ComputeAxialCapacity(double D, double L, double Nsh, double Np,
                                   double alpha_sh, double alpha_p);

}  // namespace korven
