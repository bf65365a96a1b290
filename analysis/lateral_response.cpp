#include "analysis/lateral_response.h"

#include <cmath>

#include "analysis/number_text.h"
#include "analysis/soil_rules.h"

namespace korven {

LateralResponse ComputeLateralResponse(double D, double L, std::int32_t M,
                                       double H, double gamma_f, double Nsh,
                                       double Np, double csh, double cp) {
  LateralResponse r;
  r.cu = kLateralCohesion * csh;
  // Soft clay (N <= 10) takes a larger factor on the soil reaction.
  r.phi = Nsh <= kSoftClayBlows ? kSoftClayFactor * gamma_f : gamma_f;
  r.Hr = H * r.phi;
  // Broms, free head in clay: no soil reaction over the first 1.5 D, then
  // 9 cu D. The depth term keeps cu in kPa and D in cm as they stand.
  r.f = r.Hr / (kSoilReaction * r.cu * D);
  r.M1 = H * (r.f / 2.0 + kFreeDepth * D);
  r.M2 = M + r.M1 - kSoilReaction * r.cu * D * (r.f * r.f) / 2.0;
  // The pile is designed for the larger of the head moment and Broms'
  // moment in magnitude, with its sign: with M and H acting in opposite
  // senses M2 can be the smaller one, and the head must still carry M. The
  // head moment wins a tie; a whole number of kN.cm, halves to even.
  r.designMoment = std::fabs(r.M2) > std::fabs(static_cast<double>(M))
                       ? RoundHalfEven(r.M2)
                       : static_cast<double>(M);

  r.k = kSubgradeModulus * cp;
  r.Ip = kInertiaFactor * std::pow(D / 100.0, 4.0);
  r.S = kStiffnessPerBlow * Np;  // in place of 4 E
  r.beta = std::pow(r.k * (D / 100.0) / (r.S * r.Ip), 0.25);
  r.betaL = r.beta * L / 100.0;
  // Short free-head pile: 4 H / (k D L) in m, times 1000 for mm.
  r.topDeflection = 4000.0 * H / (r.k * (D / 100.0) * (L / 100.0));
  return r;
}

}  // namespace korven
