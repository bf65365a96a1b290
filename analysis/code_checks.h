#pragma once
// The checks a checking engineer applies beside the program's own rules:
// the detailing of a bored pile and the shear of its section by the clauses
// of EN 1992-1-1. The program's twelve results do not change; these say
// where its design falls short of the code.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/design_run.h"

namespace korven {

// Table 9.6N: the minimum longitudinal steel of a bored pile by the area of
// its section: 0.5 % of Ac up to 0.5 m², 25 cm² up to 1.0 m², 0.25 % of Ac
// above.
double BoredPileMinimumSteel(double Ac);  // cm2 for Ac in cm2

// The bars of 9.8.5(3): at least kPileMinBars of at least kPileMinBarSize
// mm, at most kPileMaxClearSpacing mm apart along the periphery.
inline constexpr int kPileMinBars = 6;
inline constexpr int kPileMinBarSize = 16;             // mm
inline constexpr double kPileMaxClearSpacing = 200.0;  // mm
// The smallest clear distance between bars, 8.2(2): max(k1 φ, dg + k2,
// 20 mm) with k1 = 1, k2 = 5 mm and, the aggregate not being known to the
// program, dg = 20 mm.
inline constexpr double kAggregateSize = 20.0;  // mm, assumed

// One check of the code: what, by which clause, the numbers compared and
// whether the design meets it.
struct CodeCheck {
  std::string what;    // "Minimum longitudinal steel of a bored pile"
  std::string clause;  // "EN 1992-1-1 9.8.5(3), Table 9.6N"
  std::string values;  // "As = 5.65 cm² < 14.14 cm²"
  bool pass = true;
};

// (9.5N): the least links of a section `D` cm wide, cm2 per cm:
// rho_w,min = 0.08 sqrt(fck) / fyk (MPa) over bw = D.
double MinimumLinkArea(double fck, double fyk, double D);

// The links suggested for a completed run's bars (none for a run that did
// not complete): for the largest Asw/s of its cases and the least links of
// (9.5N). The checks show them; a drawing of the cage takes them from here.
LinkChoice SuggestedLinks(const RunOutcome& outcome, char sep);

// The checks of a completed run, numbers written with `sep`. Among them the
// utilisation of the section with the bars actually suggested, computed
// here (a search along its boundary), the links suggested and the clear
// cover of the bars, to the links, against the required cover c_nom.
std::vector<CodeCheck> CodeChecks(const RunOutcome& outcome, char sep);

// The line under the results after a completed run: how many of the code
// checks fail, and how the host opens the report that shows them ("3 code
// checks fail: see the report (Ctrl+I)"; without the brackets where
// `openReport` is empty). Empty when every check passes.
std::string FailingChecksText(const std::vector<CodeCheck>& checks,
                              std::string_view openReport);

}  // namespace korven
