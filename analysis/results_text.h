#pragma once
// The inputs and the twelve results of a completed design run as text to
// paste into a spreadsheet.

#include <string>

#include "analysis/design_run.h"

namespace korven {

// Tab-separated lines, each ended by a line feed: a heading line
// "Input<TAB>Value<TAB>Unit", one line per input (its name as the window
// labels it, without the unit; its text as the run read it, surrounding
// blanks dropped, the fixed design data as the window shows them; its
// unit), an empty line, a heading "Output<TAB>Value<TAB>Unit"
// and one line per result (symbol, value as the window shows it with the
// decimal separator `sep`, unit). Three cells a line, so a value lands in
// one column of the sheet; a tab or line break typed in a text becomes a
// space; a cell a spreadsheet would run as a formula (=, +, -, @ first,
// not a number) is marked as text by a leading ' (LooksLikeFormula). With
// several load cases the P, M and H lines of the inputs are named with the
// first case ("P (case G)"), and the outputs start with the governing case,
// whose results they are: "Load case<TAB>W2<TAB>", then its P, M and H
// ("P (case W2)"). For a completed run (outcome.completed).
std::string ResultsText(const RunOutcome& outcome, char sep);

// The line under the results after a run of several cases: the governing
// case (the one with the largest As, whose results the fields show), then
// the cases with the largest stirrups, moment and deflection, each case
// named once with what it governs: "Governing case: W2 (largest As and
// Asw/s); largest |Mm| and δ: W1." Empty for a run of one case.
std::string GoverningCaseText(const RunRecord& record);

}  // namespace korven
