#include "analysis/axial_capacity.h"

#include "section/section_model.h"

namespace korven {

AxialCapacity ComputeAxialCapacity(double D, double L, double Nsh, double Np,
                                   double alpha_sh, double alpha_p) {
  AxialCapacity a;
  // Lateral area over the whole depth and point area, D and L from cm to m.
  a.shaftArea = kPi * (D / 100.0) * (L / 100.0);
  a.pointArea = kPi * (D / 100.0) * (D / 100.0) / 4.0;
  // Undrained cohesion from the blow count (kPa).
  a.shaftCohesion = 97.6 * Nsh / alpha_sh;
  a.pointCohesion = 97.6 * Np / alpha_p;
  // Skempton, bored piles in clay: shaft adhesion 0.45 c, point 9 c, the
  // point reduced for diameters of a metre and more.
  a.shaftCapacity = 0.45 * a.shaftCohesion * a.shaftArea;
  a.pointFactor = D < 100.0 ? 0.8 : 0.74;
  a.pointCapacity = 9.0 * a.pointFactor * a.pointCohesion * a.pointArea;
  a.allowable = (a.pointCapacity + a.shaftCapacity) / 2.0;
  return a;
}

}  // namespace korven
