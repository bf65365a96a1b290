#pragma once
// The coefficients of the program's rules for the axial capacity (bored
// pile in clay, from SPT blow counts) and the lateral response (Broms, free
// head in clay), each named once: the analyses use them and the report
// writes its formulas with them. D and L in cm, forces in kN, stresses in
// kPa unless said otherwise.

namespace korven {

// ---- axial capacity ----------------------------------------------------

// Undrained cohesion from the blow count: c = kCohesionPerBlow N / alpha.
inline constexpr double kCohesionPerBlow = 97.6;
// Shaft adhesion factor: Psh = kShaftAdhesion csh Ash.
inline constexpr double kShaftAdhesion = 0.45;
// Bearing capacity factor of the point: Pp = kBearingFactor omega cp Ap.
inline constexpr double kBearingFactor = 9.0;
// Reduction omega of the point capacity: kPointFactorSmall below
// kLargeDiameter, else kPointFactorLarge.
inline constexpr double kLargeDiameter = 100.0;  // cm
inline constexpr double kPointFactorSmall = 0.8;
inline constexpr double kPointFactorLarge = 0.74;
// The allowable capacity is the ultimate one over this factor; in tension
// only the shaft works, with the same factor.
inline constexpr double kAxialSafetyFactor = 2.0;

// ---- lateral response --------------------------------------------------

// Cohesion for the lateral load: cu = kLateralCohesion csh.
inline constexpr double kLateralCohesion = 0.75;
// Soft clay (Nsh at most kSoftClayBlows) takes kSoftClayFactor gamma_f on H.
inline constexpr double kSoftClayBlows = 10.0;
inline constexpr double kSoftClayFactor = 1.33;
// Broms: no soil reaction over the first kFreeDepth D, then
// kSoilReaction cu D.
inline constexpr double kFreeDepth = 1.5;
inline constexpr double kSoilReaction = 9.0;
// Modulus of subgrade reaction k = kSubgradeModulus cp (kN/m3), moment of
// inertia Ip = kInertiaFactor (D/100)^4 (m4), stiffness term
// S = kStiffnessPerBlow Np (kN/m2) in place of 4 E.
inline constexpr double kSubgradeModulus = 360.0;
inline constexpr double kInertiaFactor = 0.05;
inline constexpr double kStiffnessPerBlow = 480.0;
// Broms' rigid-pile analysis holds for a short pile: beta L at most this.
inline constexpr double kShortPileLimit = 2.0;

}  // namespace korven
