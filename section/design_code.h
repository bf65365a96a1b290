#pragma once
// The coefficients of the program's rules for the reinforcement of the
// pile section, each named once: the calculation uses them and the report
// writes its formulas with them. Units as in section_model.h (kN, cm).

namespace korven {

// ---- strain limits of the ultimate limit state, per mille -----------------

// Crushing strain of the concrete at the compressed edge (domains 3-4).
inline constexpr double kEpsCu = 3.5;
// End of the parabola of the concrete law, and the uniform strain of a
// wholly compressed section.
inline constexpr double kEpsC2 = 2.0;
// Domain 5 pivots about 2 per mille at 3/7 of the depth from the compressed
// edge: kPivotDepthNum / kPivotDepthDen.
inline constexpr double kPivotDepthNum = 3.0;
inline constexpr double kPivotDepthDen = 7.0;
// The design strain limit of the bars is typed in percent; per mille it is
// ten times that.
inline constexpr double kPercentToPerMille = 10.0;

// ---- longitudinal steel -----------------------------------------------

// Minimum steel: kMinSteelByForce NSd / fyd, not below kMinSteelByArea Ac.
inline constexpr double kMinSteelByForce = 0.1;
inline constexpr double kMinSteelByArea = 0.002;
// Largest longitudinal steel ratio As / Ac.
inline constexpr double kMaxSteelRatio = 0.04;

// ---- shear --------------------------------------------------------------

// Crushing of the struts: VRdmax = kShearAreaFactor Ac kStrutStrength fcd.
inline constexpr double kShearAreaFactor = 0.8;
inline constexpr double kStrutStrength = 0.6;
// Concrete term: VRdc = kShearAreaFactor Ac kAxialShearFactor sigma_cp,
// sigma_cp = NSd / Ac at most kMaxMeanStress fcd.
inline constexpr double kAxialShearFactor = 0.15;
inline constexpr double kMaxMeanStress = 2.0;
// Stirrups: Vd / (z fyd cot theta) with z = kLeverArm d, the effective depth
// d = kEffectiveDepth D and cot theta = 1.
inline constexpr double kLeverArm = 0.9;
inline constexpr double kEffectiveDepth = 0.8;

}  // namespace korven
