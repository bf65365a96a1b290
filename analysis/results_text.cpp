#include "analysis/results_text.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/design_records.h"
#include "analysis/input_tables.h"
#include "analysis/number_text.h"
#include "analysis/spreadsheet_cell.h"

namespace korven {
namespace {

// One cell: no tab or line break may split it, no blanks around it, and
// never taken for a formula by the sheet it is pasted into.
void AppendCell(std::string& out, std::string_view text) {
  text = TrimBlank(text);
  if (LooksLikeFormula(text)) out += kTextCellMark;
  for (const char c : text) out += IsBlankText({&c, 1}) ? ' ' : c;
}

void AppendLine(std::string& out, std::string_view name,
                std::string_view value, std::string_view unit) {
  AppendCell(out, name);
  out += '\t';
  AppendCell(out, value);
  out += '\t';
  AppendCell(out, unit);
  out += '\n';
}

// "Bp(cm)" -> "Bp", "γf" -> "γf": the window's label less its unit.
std::string_view NameOf(const InputField& f) {
  const std::string_view label(f.label);
  return label.substr(0, label.find('('));
}

// "As", "As and δ", "As, |Mm| and δ".
std::string ListOf(const std::vector<std::string_view>& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? " and " : ", ";
    text += words[i];
  }
  return text;
}

}  // namespace

// The P, M and H fields, which are the first load case.
bool IsLoadField(const InputField& f) {
  const std::string_view field(f.field);
  return field == "txtP" || field == "txtM" || field == "txtFh";
}

std::string ResultsText(const RunOutcome& outcome, char sep) {
  std::string out;
  // With several load cases the P, M and H fields are the first case's and
  // the results the governing case's: each set of loads says its case, and
  // the results follow the loads of theirs.
  const std::vector<CaseDesign>& cases = outcome.record.cases;
  const bool several = cases.size() > 1;
  AppendLine(out, "Input", "Value", "Unit");
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    const InputField& f = kInputFields[i];
    std::string name(NameOf(f));
    if (several && IsLoadField(f)) name += " (case " + cases[0].name + ")";
    // With a soil profile the blow counts are the profile's, as the
    // read-only fields show them, not the design data the run set aside.
    if (const std::string* shown = SoilProfileText(outcome, f)) {
      AppendLine(out, name + " (soil profile)", *shown, f.unit);
      continue;
    }
    AppendLine(out, name, outcome.inputTexts[i], f.unit);
  }
  out += '\n';
  AppendLine(out, "Output", "Value", "Unit");
  if (several) {
    const CaseDesign& g = outcome.record.governing();
    const std::string of = " (case " + g.name + ")";
    AppendLine(out, "Load case", g.name, "");
    AppendLine(out, "P" + of, ShortestNumber(g.P, sep), "kN");
    AppendLine(out, "M" + of, std::to_string(g.M), "kN.cm");
    AppendLine(out, "H" + of, ShortestNumber(g.H, sep), "kN");
  }
  for (const ResultField& f : kResultFields) {
    AppendLine(out, f.symbol,
               FormatPattern(outcome.results.*f.value, f.pattern, sep),
               f.unit);
  }
  return out;
}

std::string GoverningCaseText(const RunRecord& record) {
  const std::vector<CaseDesign>& cases = record.cases;
  if (cases.size() < 2) return {};
  const Envelope& e = record.envelope;
  const std::pair<std::string_view, std::size_t> largest[] = {
      {"As", e.steel},
      {"Asw/s", e.stirrups},
      {"|Mm|", e.moment},
      {"\u03b4", e.deflection},
  };
  // What each case governs, the governing case first.
  std::vector<std::pair<std::size_t, std::vector<std::string_view>>> governs;
  for (const auto& [what, k] : largest) {
    if (k >= cases.size()) continue;
    auto it = std::find_if(governs.begin(), governs.end(),
                           [k = k](const auto& g) { return g.first == k; });
    if (it == governs.end()) it = governs.insert(governs.end(), {k, {}});
    it->second.push_back(what);
  }
  if (governs.empty()) return {};
  std::string text = "Governing case: " + cases[governs[0].first].name +
                     " (largest " + ListOf(governs[0].second) + ')';
  for (std::size_t i = 1; i < governs.size(); ++i) {
    text += "; largest " + ListOf(governs[i].second) + ": " +
            cases[governs[i].first].name;
  }
  return text + '.';
}

}  // namespace korven
