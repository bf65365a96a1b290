#pragma once
// Head moment and top deflection of a free-head pile in clay (Broms).

#include <cstdint>

namespace korven {

struct LateralResponse {
  double cu = 0.0;          // kPa, 0.75 csh
  double phi = 0.0;         // factor on H: gamma_f, 1.33 gamma_f in soft clay
  double Hr = 0.0;          // kN, H phi
  double f = 0.0;           // Hr / (9 cu D), the depth term
  double M1 = 0.0;          // kN.cm, H (f/2 + 1.5 D)
  double M2 = 0.0;          // Broms moment, kN.cm (before rounding)
  double designMoment = 0.0;  // Mm: M2 rounded half-even if |M2| > |M|,
                              // else M
  double k = 0.0;           // kN/m3, modulus of subgrade reaction 360 cp
  double Ip = 0.0;          // m4, 0.05 D^4
  double S = 0.0;           // kN/m2, 480 Np
  double beta = 0.0;        // 1/m
  double betaL = 0.0;       // beta times the depth in m
  double topDeflection = 0.0;  // mm
};

// D, L in cm; M in kN.cm; H in kN; csh, cp in kPa. The caller checks that
// designMoment fits the whole-number range of the moment.
LateralResponse ComputeLateralResponse(double D, double L, std::int32_t M,
                                       double H, double gamma_f, double Nsh,
                                       double Np, double csh, double cp);

}  // namespace korven
