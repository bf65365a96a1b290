#include "section/section_model.h"

#include <cmath>

#include "section/design_code.h"

namespace korven {

ReinforcementResult ReinforcementAreas(double rho, double Ac, double D,
                                       double NSd, double fcd, double fyd,
                                       double H, double gamma_f) {
  ReinforcementResult r;
  r.AsRequired = Ac * rho;
  r.As = r.AsRequired;
  // Minimum longitudinal steel: 0.10 NSd/fyd, not below 0.002 Ac.
  r.AsMinByForce = kMinSteelByForce * NSd / fyd;
  r.AsMinByArea = kMinSteelByArea * Ac;
  r.AsMin = r.AsMinByForce > r.AsMinByArea ? r.AsMinByForce : r.AsMinByArea;
  if (r.As < r.AsMin) r.As = r.AsMin;
  r.rhoShown = r.As / Ac;
  r.ratioAboveMax = r.rhoShown > kMaxSteelRatio;

  // Crushing of the compression struts: 0.8 Ac 0.6 fcd.
  r.VRdmax = kShearAreaFactor * (Ac * (kStrutStrength * fcd));
  r.Hd = H * gamma_f;
  // A horizontal load in the other direction shears the pile just the same:
  // the check and the stirrups take its magnitude.
  const double shear = std::fabs(r.Hd);
  r.shearAboveCrushing = r.VRdmax < shear;

  // Concrete shear term from the mean axial stress, capped at 2 fcd from
  // above only (a tension force keeps its negative stress).
  r.sigmaCp = NSd / Ac;
  if (r.sigmaCp > kMaxMeanStress * fcd) r.sigmaCp = kMaxMeanStress * fcd;
  r.VRdc = kShearAreaFactor * Ac * kAxialShearFactor * r.sigmaCp;
  r.Vd = shear;
  if (r.Vd < r.VRdc) r.Vd = r.VRdc;
  // Stirrups: V / (z fyd cot theta), z = 0.9 d, d = 0.8 D, cot theta = 1.
  r.AswPerS = r.Vd / (kLeverArm * D * kEffectiveDepth * fyd);
  return r;
}

}  // namespace korven
