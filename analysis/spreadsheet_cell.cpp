#include "analysis/spreadsheet_cell.h"

#include "analysis/number_text.h"

namespace korven {

bool LooksLikeFormula(std::string_view text) {
  if (text.empty()) return false;
  switch (text.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      break;
    default:
      return false;
  }
  // A signed number, with either decimal separator, is read as a number.
  const bool number = text.front() != '\t' && text.front() != '\r' &&
                      (ParseNumber(text, '.') || ParseNumber(text, ','));
  return !number;
}

}  // namespace korven
