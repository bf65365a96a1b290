#pragma once
// The load cases of one pile: every combination of the structure above it
// the pile must carry, designed on the same section, and the envelope that
// names the case governing each result.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/lateral_response.h"
#include "analysis/pile_design.h"
#include "section/section_model.h"

namespace korven {

// One load case as typed: its name and P, M, H as texts, read as the P, M
// and H fields are.
struct LoadCaseTexts {
  std::string name;
  std::string P;  // kN, compression positive
  std::string M;  // kN.cm, rounded to a whole number
  std::string H;  // kN
};

// The load cases of a pile beyond the P, M and H fields, which are always
// its first case.
struct LoadCases {
  // The name of the first case; empty: "1".
  std::string firstName;
  // The first case was given as a named row of the load cases (not as the
  // P, M and H fields or options): a text of it that cannot be read is
  // said of that case, "Load case "W1", P(kN): ...", as of the others.
  bool firstNamed = false;
  std::vector<LoadCaseTexts> more;
  // The moment may act in either direction: every case is also designed
  // with (-M, -H). An odd layout of bars is not symmetric, so the reversed
  // moment can ask for more steel.
  bool eitherDirection = false;
};

// The name a reversed case goes by: "W2 reversed".
std::string ReversedName(const std::string& name);

// The names of the load cases of a pile in order (the first, then those of
// LoadCases::more): the first one that a case before it already goes by,
// the names of the reversed cases counted too where the moment may act in
// either direction ("W2" reversed is "W2 reversed", which a case of its own
// may not be called); none when every case has a name of its own. The
// design run refuses a pile with such names, whichever program gives it.
struct RepeatedName {
  std::size_t index;  // of the case whose name is taken
  std::string name;   // the name two cases would go by
};
std::optional<RepeatedName> RepeatedCaseName(
    const std::vector<std::string>& names, bool eitherDirection);

// The section design behind one case's results, in the order it is
// computed.
struct SectionRecord {
  double NSd = 0.0;         // kN, gamma_f P
  double MSd = 0.0;         // kN.cm, gamma_f Mm
  double Ac = 0.0;          // cm2, pi D^2 / 4
  double fcd = 0.0;         // kN/cm2
  double fyd = 0.0;         // kN/cm2
  double epsYd = 0.0;       // per mille
  double coverRatio = 0.0;  // d'/D
  double nu = 0.0;          // NSd / (Ac fcd)
  double mu = 0.0;          // MSd / (Ac fcd D)
  // How the ratio was obtained, and the final strain state where one
  // stands behind it (xi, eps_c, eps_far of the ratio search).
  RatioResult ratio;
  // The reduced loads the case was chosen by were compared with these, on
  // the side that puts the moment positive.
  InteractionLimits limits;
  double rho = 0.0;  // the ratio the load asks for, before As,min
  ReinforcementResult areas;  // As, As,min, rho shown, shear
};

// One load case as designed.
struct CaseDesign {
  std::string name;
  bool reversed = false;  // the named case with (-M, -H)
  double P = 0.0;         // kN
  std::int32_t M = 0;     // whole kN.cm
  double H = 0.0;         // kN
  LateralResponse lateral;
  SectionRecord section;
  DesignCase designCase = DesignCase::None;
  // Of the section as provided (the As shown, the governing case's) under
  // this case's NSd and MSd.
  double utilisation = 0.0;
  bool momentNeglected = false;  // said: its neglected moment leaves it
                                 // above 1
  PileCaseAnalysis pile;  // along the pile, where the analysis ran
  // The design moment Mm the section is designed for, whole kN.cm before
  // gamma_f: the program's rule's (lateral.designMoment), or the largest
  // moment of the analysis along the pile over gamma_f, rounded up.
  double designMoment = 0.0;
  bool momentFromAnalysis = false;
  // The top deflection shown, mm: the analysis's at the characteristic
  // loads where the section is designed from it, else the rule's.
  double topDeflection = 0.0;
};

// Which case governs each result: indices into the designed cases, the
// first of equal ones.
struct Envelope {
  std::size_t steel = 0;        // the largest As: the governing case
  std::size_t stirrups = 0;     // the largest Asw/s
  std::size_t moment = 0;       // the largest |Mm|
  std::size_t deflection = 0;   // the largest |delta|
  std::size_t shear = 0;        // the largest |Hd|
  std::size_t compression = 0;  // the largest P
  std::size_t tension = 0;      // the smallest P (the largest tension)
};

// The envelope of designed cases (at least one).
Envelope EnvelopeOf(const std::vector<CaseDesign>& cases);

}  // namespace korven
