/*
 * Reads and words the table inputs. It trims blank characters and turns a number text into a
 * NumberReading that holds either a problem or a value. It words ranges and "a|b|c" choice lists
 * for refusals and builds the captions that name a cell or a load case. ReadCell passes a column's
 * range and kind to ReadNumberText, which parses, then checks the range, then rounds whole numbers
 * into 32 bits, in that order. One helper walks every choice list, so ChoiceWords, ChoiceIndex and
 * ChoiceName agree on each name's index.
 */
#include "analysis/input_tables.h"

#include <cmath>
#include <optional>

#include "analysis/number_text.h"

namespace korven {

std::size_t InputTable::columnIndex(std::string_view column) const {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (column == columns[i].name) return i;
  }
  // Not found is columns.size(), one past the last index, so a caller compares against the size
  // rather than against -1.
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

NumberReading ReadNumberText(std::string_view text, char sep, double minimum,
                             double maximum, bool whole) {
  NumberReading r;
  const std::optional<double> v = ParseNumber(text, sep);
  if (!v) {
    // A text of only blank characters that fails to parse is reported as Blank, not NotANumber, so
    // a caller can treat an empty optional cell as not given.
    r.problem = IsBlankText(text) ? CellProblem::Blank : CellProblem::NotANumber;
    return r;
  }
  r.value = *v;
  // Written as a negated conjunction so that a NaN, which fails every comparison, is refused as
  // OutOfRange too.
  if (!(*v >= minimum && *v <= maximum)) {
    r.problem = CellProblem::OutOfRange;
    return r;
  }
  if (whole) {
    // Held as a whole number, halves to the even neighbour, in 32 bits.
    const double rounded = RoundHalfEven(*v);
    // The 32-bit check comes after rounding: 2147483647.4 rounds to 2147483647 and passes, while
    // 2147483647.5 rounds half to even to 2147483648 and is TooLarge.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
      r.problem = CellProblem::TooLarge;
      return r;
    }
    // On TooLarge, value keeps the unrounded number; only an accepted whole reading stores the
    // rounded one in both value and whole.
    r.value = rounded;
    r.whole = static_cast<std::int32_t>(rounded);
  }
  return r;
}

NumberReading ReadCell(const TableColumn& column, std::string_view text,
                       char sep) {
  return ReadNumberText(text, sep, column.minimum, column.maximum,
                        column.kind == CellKind::Whole);
}

namespace {

// An end of a range: a whole number in full ("2000000", not "2e+06"), a
// fraction in decimals, any other as its shortest text.
std::string RangeEnd(double v, char sep) {
  // Whole values below 1e15 in magnitude print through long long, which holds them exactly, so 2e6
  // gives "2000000".
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    return std::to_string(static_cast<long long>(v));
  }
  // A small end in plain decimals ("0.0005", not "5e-04").
  if (std::fabs(v) >= 1e-6 && std::fabs(v) < 1.0) {
    return FormatSignificant(v, 15, sep);
  }
  return ShortestNumber(v, sep);
}

}  // namespace

std::string RangeText(double minimum, double maximum, const char* unit,
                      char sep, std::string_view join) {
  std::string text = RangeEnd(minimum, sep);
  text += join;
  text += RangeEnd(maximum, sep);
  // A null or empty unit adds nothing, so a pure number's range ends with its second end.
  if (unit != nullptr && unit[0] != '\0') text += std::string(" ") + unit;
  return text;
}

std::string RangeRule(double minimum, double maximum, const char* unit,
                      const char* rangeNote, char sep) {
  std::string rule = "between " + RangeText(minimum, maximum, unit, sep, " and ");
  if (rangeNote != nullptr) rule += std::string(" (") + rangeNote + ')';
  return rule;
}

namespace {
// Calls `each` with every name of a list of choices "a|b|c".
template <typename F>
void ForEachChoice(const char* choices, F each) {
  // With a null list, each is never called, so ChoiceWords gives an empty text, ChoiceIndex -1 and
  // ChoiceName an empty view.
  if (!choices) return;
  std::string_view s = choices;
  for (int i = 0;; ++i) {
    const std::size_t bar = s.find('|');
    // With no bar left, substr(0, npos) takes the rest as the last name, and the flag tells the
    // callback it is the last one.
    each(i, s.substr(0, bar), bar == std::string_view::npos);
    if (bar == std::string_view::npos) return;
    s.remove_prefix(bar + 1);
  }
}
}  // namespace

std::string ChoiceWords(const char* choices) {
  std::string out;
  int count = 0;
  // Counted first so the second pass knows which name is last: for "a|b|c" count is 3, so index 2
  // gets " or " and index 1 gets ", ".
  ForEachChoice(choices, [&](int, std::string_view, bool) { ++count; });
  ForEachChoice(choices, [&](int i, std::string_view name, bool) {
    if (i > 0) out += i + 1 == count ? " or " : ", ";
    out += name;
  });
  return out;
}

int ChoiceIndex(const char* choices, std::string_view text) {
  int found = -1;
  ForEachChoice(choices, [&](int i, std::string_view name, bool) {
    // found < 0 keeps the first match when a name repeats.
    if (found < 0 && name == text) found = i;
  });
  return found;
}

std::string_view ChoiceName(const char* choices, int index) {
  std::string_view found;
  ForEachChoice(choices, [&](int i, std::string_view name, bool) {
    // An index out of range, negative included, matches nothing and leaves the view empty; the
    // view points into choices, so it lives only as long as that string.
    if (i == index) found = name;
  });
  return found;
}

std::string CellCaption(std::string_view row, const TableColumn& column) {
  std::string caption(row);
  caption += ", ";
  caption += column.label;
  return caption;
}

std::string LoadCaseCaption(std::string_view name) {
  std::string caption = "Load case \"";
  caption += name;
  caption += '"';
  return caption;
}

}  // namespace korven
