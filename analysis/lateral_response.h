#pragma once
// Head moment and top deflection of a free-head pile in clay (Broms).

#include <cstdint>

namespace korven {

struct LateralResponse {
  double M2 = 0.0;          // Broms moment, kN.cm (before rounding)
  double designMoment = 0.0;  // Mm: M2 rounded half-even if M2 > M, else M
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
