#pragma once
// The inputs and the twelve results of a completed design run as text to
// paste into a spreadsheet.

#include <array>
#include <string>

#include "analysis/design_run.h"
#include "analysis/input_fields.h"

namespace korven {

// The texts of the input fields when the run read them, in the order of
// kInputFields (the read-only ones as they were shown).
using InputTexts = std::array<std::string, kInputFields.size()>;

// Tab-separated lines, each ended by a line feed: a heading line
// "Input<TAB>Value<TAB>Unit", one line per input (its name as the window
// labels it, without the unit; its text as typed, surrounding blanks
// dropped; its unit), an empty line, a heading "Output<TAB>Value<TAB>Unit"
// and one line per result (symbol, value as the window shows it with the
// decimal separator `sep`, unit). Three cells a line, so a value lands in
// one column of the sheet; a tab or line break typed in a text becomes a
// space. For a completed run (outcome.completed).
std::string ResultsText(const RunOutcome& outcome, const InputTexts& inputs,
                        char sep);

}  // namespace korven
