#pragma once
// The checks a checking engineer applies beside the program's own rules:
// the detailing of a bored pile and the shear of its section by the clauses
// of EN 1992-1-1. The program's twelve results do not change; these say
// where its design falls short of the code.

#include <cstddef>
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

// The clause of the program's own rules.
inline constexpr const char* kProgramRule = "the program's rule";

// What the bars of a pile of the run's inputs, of section Ac cm2, are held
// to: 9.8.5(3) (at least kPileMinBars of kPileMinBarSize mm, Table 9.6N's
// steel, at most kPileMaxClearSpacing mm apart) and 8.2(2).
PileBarRules BarRules(const DesignInputs& in, double Ac);

// (9.5N): the least links of a section `D` cm wide, cm2 per cm:
// rho_w,min = 0.08 sqrt(fck) / fyk (MPa) over bw = D.
double MinimumLinkArea(double fck, double fyk, double D);

// The links suggested for a completed run's bars (none for a run that did
// not complete): for the largest Asw/s of its cases and the least links of
// (9.5N). The checks show them; a drawing of the cage takes them from here.
LinkChoice SuggestedLinks(const RunOutcome& outcome, char sep);

// The checks of EN 1992-1-1 of a completed run, numbers written with
// `sep`. Among them the utilisation of the section with the bars actually
// suggested, computed here (a search along its boundary), the links
// suggested and the clear cover of the bars, to the links, against the
// required cover c_nom.
std::vector<CodeCheck> CodeChecks(const RunOutcome& outcome, char sep);

// The program's own checks of a completed run: the steel ratio, its rule
// for the crushing of the struts, the section with As, the range of
// Broms' method and the axial capacity.
std::vector<CodeCheck> ProgramChecks(const RunOutcome& outcome, char sep);

// The axial capacity of load case `k` of a completed run: a compression
// against the allowable capacity, a tension (uplift) against the shaft
// alone, with the same factor of safety.
CodeCheck AxialCapacityCheck(const RunOutcome& outcome, std::size_t k,
                             char sep);

// Every check of a completed run, the program's then the code's: the one
// list the report's verdict, the failing line of the window and of the
// page, korven-calc's listing, JSON and exit status are taken from. Empty
// for a run that did not complete. The run stores it in its outcome
// (RunOutcome::checks).
std::vector<CodeCheck> RunChecks(const RunOutcome& outcome, char sep);

// The failing checks of a list, by name ("Axial capacity"; a clause of the
// code after the name in brackets): the verdict's words.
std::vector<std::string> FailingCheckNames(const std::vector<CodeCheck>& checks);

// The line under the results after a completed run: how many of its
// checks (the program's and the code's) fail, and how the host opens the report that shows them ("3 code
// checks fail: see the report (Ctrl+I)"; without the brackets where
// `openReport` is empty). Empty when every check passes.
std::string FailingChecksText(const std::vector<CodeCheck>& checks,
                              std::string_view openReport);

}  // namespace korven
