#pragma once
// The inputs and the twelve results of one design run.

#include <array>
#include <cstdint>
#include <string>

namespace korven {

// The properties of the bars the program does not let the user change. The
// design data it does (fck, fyk, the partial factors, the soil's blow
// counts, the required cover) are rows of the input table, with their
// default texts.
inline constexpr double kSteelModulus = 20000.0;  // kN/cm2, class A bars

struct DesignInputs {
  double pileDiameter = 0.0;    // D, cm
  double pileDepth = 0.0;       // L, cm
  std::string capSide;          // Bc, as typed (drawing only)
  std::string capDepth;         // Dc, as typed
  std::string earthLevel;       // a, as typed
  std::string capPenetration;   // b, as typed
  double alphaShaft = 0.0;      // SPT-to-cohesion ratio along the shaft
  double alphaPoint = 0.0;      // the same at the point
  double blowsShaft = 0.0;      // Nsh, blows
  double blowsPoint = 0.0;      // Np, blows
  double fck = 0.0;             // MPa
  double fyk = 0.0;             // MPa
  double gammaC = 0.0;
  double gammaS = 0.0;
  double gammaF = 0.0;
  double alphaCC = 0.0;         // fcd = alpha_cc fck / gamma_c
  double requiredCover = 0.0;   // c_nom, mm, clear cover to the links
  double axialLoad = 0.0;       // P, kN, compression positive
  std::int32_t moment = 0;      // M, whole kN.cm
  double horizontalLoad = 0.0;  // H, kN
  double epsUd = 0.0;           // %, design strain limit of the bars
  double barCount = 0.0;        // Sb
  double cover = 0.0;           // d', cm
  double steelModulus = kSteelModulus;
  char steelClass = 'A';
};

struct DesignResults {
  double shaftArea = 0.0;          // Ash, m2
  double pointArea = 0.0;          // Ap, m2
  double shaftCohesion = 0.0;      // csh, kPa
  double pointCohesion = 0.0;      // cp, kPa
  double shaftCapacity = 0.0;      // Psh, kN
  double pointCapacity = 0.0;      // Pp, kN
  double allowableCapacity = 0.0;  // Pa, kN
  double steelArea = 0.0;          // As, cm2
  double minSteelArea = 0.0;       // As,min, cm2
  double topDeflection = 0.0;      // mm
  double stirrupArea = 0.0;        // Asw/s, cm2 per cm
  double designMoment = 0.0;       // Mm, whole kN.cm
};

// One result: its record field, the window field it is shown in, its
// display pattern, its symbol and unit for listings, and how the window
// labels and places it.
struct ResultField {
  double DesignResults::*value;
  const char* name;     // record field name
  const char* field;    // window field
  const char* pattern;  // display pattern
  const char* symbol;
  const char* unit;
  const char* label;    // as the window shows it, UTF-8
  int greekBytes;       // a Greek letter the label starts with (see inputs)
  const char* toolTip;  // the field's own words
  int row;              // place in the window's grid, 7..9
  int column;           // 1..4
};

// In the order the run writes them.
inline constexpr std::array<ResultField, 12> kResultFields{{
    {&DesignResults::shaftArea, "shaftArea", "txtAsh", "#0.#0", "Ash", "m²",
     "Ash(m²)", 0, "Shaft area", 7, 1},
    {&DesignResults::pointArea, "pointArea", "txtAp", "#0.#0", "Ap", "m²",
     "Ap(m²)", 0, "Point area", 7, 2},
    {&DesignResults::shaftCohesion, "shaftCohesion", "txtcsh", "####0", "csh",
     "kPa", "csh(kPa)", 0, "Shaft cohesion", 7, 3},
    {&DesignResults::pointCohesion, "pointCohesion", "txtcp", "####0", "cp",
     "kPa", "cp(kPa)", 0, "Point cohesion", 7, 4},
    {&DesignResults::shaftCapacity, "shaftCapacity", "txtPsh", "####0", "Psh",
     "kN", "Psh(kN)", 0, "Ultimate shaft capacity", 8, 1},
    {&DesignResults::pointCapacity, "pointCapacity", "txtPp", "####0", "Pp",
     "kN", "Pp(kN)", 0, "Ultimate point capacity", 8, 2},
    {&DesignResults::allowableCapacity, "allowableCapacity", "txtPas", "####0",
     "Pa", "kN", "Pa(kN)", 0, "Total allowable capacity", 8, 3},
    {&DesignResults::steelArea, "steelArea", "txtAs", "#0.00", "As", "cm²",
     "As(cm²)", 0, "Cross-sectional area of the longitudinal reinforcement", 9, 1},
    {&DesignResults::minSteelArea, "minSteelArea", "txtAsm", "#0.00", "Asm",
     "cm²", "Asm(cm²)", 0, "Minimum cross-sectional area of the reinforcement", 9,
     2},
    {&DesignResults::topDeflection, "topDeflection", "txtDelta", "#0.00", "δ",
     "mm", "δ(mm)", 2, "Horizontal deflection of the pile top", 9, 3},
    {&DesignResults::stirrupArea, "stirrupArea", "txtAswps", "#0.0000",
     "Asw/s", "cm²/cm", "Asw/s(cm)", 0, "Area of the transverse stirrups per unit length", 9, 4},
    {&DesignResults::designMoment, "designMoment", "txtMm", "####0", "Mm",
     "kN.cm", "Mm(kN.cm)", 0, "Maximum moment by Broms", 8, 4},
}};

}  // namespace korven
