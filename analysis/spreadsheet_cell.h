#pragma once
// Texts handed to a spreadsheet (CSV files, copied results) as cells that
// stay text: a cell a spreadsheet would take for a formula is marked as
// text the way spreadsheets' own exporters mark it.

#include <string_view>

namespace korven {

// The mark put before a cell that would otherwise be run as a formula.
inline constexpr char kTextCellMark = '\'';

// True when a spreadsheet could take the cell `text` for a formula: it
// begins with =, +, -, @, a tab or a carriage return, and is not a number
// (-5.2, +3, -1e-5, -5,2 stay as they are: a sheet reads them as numbers,
// never as formulas). Such a cell is written after kTextCellMark: "=1+2"
// as "'=1+2".
bool LooksLikeFormula(std::string_view text);

}  // namespace korven
