#include "analysis/results_text.h"

#include <string_view>

#include "analysis/design_records.h"
#include "analysis/number_text.h"

namespace korven {
namespace {

// One cell: no tab or line break may split it, no blanks around it.
void AppendCell(std::string& out, std::string_view text) {
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
  };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  for (const char c : text) out += blank(c) ? ' ' : c;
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

}  // namespace

std::string ResultsText(const RunOutcome& outcome, char sep) {
  std::string out;
  AppendLine(out, "Input", "Value", "Unit");
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    const InputField& f = kInputFields[i];
    AppendLine(out, NameOf(f), outcome.inputTexts[i], f.unit);
  }
  out += '\n';
  AppendLine(out, "Output", "Value", "Unit");
  for (const ResultField& f : kResultFields) {
    AppendLine(out, f.symbol,
               FormatPattern(outcome.results.*f.value, f.pattern, sep),
               f.unit);
  }
  return out;
}

}  // namespace korven
