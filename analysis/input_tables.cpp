#include "analysis/input_tables.h"

namespace korven {

std::size_t InputTable::columnIndex(std::string_view column) const {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (column == columns[i].name) return i;
  }
  return columns.size();
}

namespace {
constexpr bool BlankChar(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}  // namespace

std::string_view TrimBlank(std::string_view text) {
  while (!text.empty() && BlankChar(text.front())) text.remove_prefix(1);
  while (!text.empty() && BlankChar(text.back())) text.remove_suffix(1);
  return text;
}

bool IsBlankText(std::string_view text) { return TrimBlank(text).empty(); }

}  // namespace korven
