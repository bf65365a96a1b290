#include "analysis/axial_capacity.h"

#include "analysis/soil_rules.h"
#include "section/section_model.h"

namespace korven {

AxialCapacity ComputeAxialCapacity(double D, double L, double Nsh, double Np,
                                   double alpha_sh, double alpha_p) {
  AxialCapacity a;
  // Lateral area over the whole depth and point area, D and L from cm to m.
  a.shaftArea = kPi * (D / 100.0) * (L / 100.0);
  a.pointArea = kPi * (D / 100.0) * (D / 100.0) / 4.0;
  // Undrained cohesion from the blow count (kPa).
  a.shaftCohesion = kCohesionPerBlow * Nsh / alpha_sh;
  a.pointCohesion = kCohesionPerBlow * Np / alpha_p;
  // Skempton, bored piles in clay: shaft adhesion 0.45 c, point 9 c, the
  // point reduced for diameters of a metre and more.
  a.shaftCapacity = kShaftAdhesion * a.shaftCohesion * a.shaftArea;
  a.pointFactor = D < kLargeDiameter ? kPointFactorSmall : kPointFactorLarge;
  a.pointCapacity = kBearingFactor * a.pointFactor * a.pointCohesion * a.pointArea;
  a.allowable = (a.pointCapacity + a.shaftCapacity) / kAxialSafetyFactor;
  return a;
}

}  // namespace korven
