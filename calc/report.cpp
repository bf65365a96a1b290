#include "calc/report.h"

#include <cmath>

#include <algorithm>
#include <charconv>
#include <cstddef>

#include "calc/csv.h"
#include "calc/message.h"

namespace korven::calc {
namespace {

// Columns a UTF-8 text takes on a terminal (every character one column).
std::size_t Columns(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(),
      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A zero of either sign as +0: a result that rounds to nothing is no
// quantity with a direction.
double WithoutNegativeZero(double value) { return value == 0.0 ? 0.0 : value; }

// NumberText appended to `out`.
void AppendNumberText(std::string& out, double value, char sep) {
  value = WithoutNegativeZero(value);
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  if (sep != '.') std::replace(buf, res.ptr, '.', sep);
  out.append(buf, res.ptr);
}

// The section as provided, as the run of a case gave it: the one place
// that knows where the case holds its utilisation and its bars.
struct ProvidedSection {
  double utilisation;  // NaN when the run failed
  const std::string& bars;
};
ProvidedSection Provided(const CaseResult& r) {
  return {r.utilisation(), r.bars()};
}

}  // namespace

std::string NumberText(double value, char sep) {
  std::string text;
  AppendNumberText(text, value, sep);
  return text;
}

std::string ResultListing(const CaseResult& r) {
  std::size_t symbolWidth = 0;
  std::size_t valueWidth = 0;
  for (std::size_t i = 0; i < kResultFields.size(); ++i) {
    symbolWidth = std::max(symbolWidth, Columns(kResultFields[i].symbol));
    valueWidth = std::max(valueWidth, r.display()[i].size());
  }
  std::string out;
  for (std::size_t i = 0; i < kResultFields.size(); ++i) {
    const ResultField& f = kResultFields[i];
    out += f.symbol;
    out.append(symbolWidth - Columns(f.symbol), ' ');
    out += " = ";
    out.append(valueWidth - r.display()[i].size(), ' ');
    out += r.display()[i];
    out += ' ';
    out += f.unit;
    out += '\n';
  }
  for (const std::string& m : r.messages()) {
    // A message may name a file (the drawing file's), whatever it holds.
    out += EscapedText(m);
    out += '\n';
  }
  return out;
}

nlohmann::ordered_json CaseJson(const CaseTexts& texts, const CaseResult& r,
                                const ExtraColumns* extra) {
  // Members are built apart and moved in: a reference into an ordered_json
  // does not survive the insertion of a sibling.
  nlohmann::ordered_json inputs = nlohmann::ordered_json::object();
  for (std::size_t i = 0; i < kCaseFields.size(); ++i) {
    inputs[kCaseFields[i].name] = texts[i];
  }
  nlohmann::ordered_json results;  // null when the run failed
  nlohmann::ordered_json display;
  if (!r.failed()) {
    for (std::size_t i = 0; i < kResultFields.size(); ++i) {
      results[kResultFields[i].name] =
          WithoutNegativeZero(r.outcome.results.*kResultFields[i].value);
      display[kResultFields[i].name] = r.display()[i];
    }
  }
  auto textOrNull = [](const std::string& s) {
    return s.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(s);
  };
  nlohmann::ordered_json j;
  j["inputs"] = std::move(inputs);
  if (extra != nullptr) {
    nlohmann::ordered_json columns = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < extra->names.size(); ++i) {
      columns[extra->names[i]] = extra->texts[i];
    }
    j["extra"] = std::move(columns);
  }
  j["results"] = std::move(results);
  j["display"] = std::move(display);
  j[ColumnName(ColumnKind::Case)] = r.caseTag();
  const RatioResult& ratio = r.outcome.record.section().ratio;
  const bool state = !r.failed() && HasStrainState(ratio.basis);
  j["xi"] = state ? nlohmann::ordered_json(ratio.xi) : nullptr;
  const ProvidedSection provided = Provided(r);
  j[ColumnName(ColumnKind::Utilisation)] =
      !r.failed() && std::isfinite(provided.utilisation)
          ? nlohmann::ordered_json(provided.utilisation)
          : nullptr;
  // The resisting moment at NSd, kN.cm; null where NSd lies outside the
  // axial forces the section carries.
  const std::optional<double>& MRd = r.outcome.record.check.MRd;
  j["MRd"] = !r.failed() && MRd ? nlohmann::ordered_json(WithoutNegativeZero(*MRd))
                                : nullptr;
  j[ColumnName(ColumnKind::Bars)] = textOrNull(provided.bars);
  j[ColumnName(ColumnKind::Messages)] = r.messages();
  j[ColumnName(ColumnKind::Error)] =
      r.failed() ? nlohmann::ordered_json(r.outcome.errorText) : nullptr;
  j["fileError"] = textOrNull(r.outcome.fileError);
  return j;
}

void AppendCsvResultHeader(std::string& out, char delimiter) {
  for (const OutputColumn& c : kOutputColumns) {
    if (&c != &kOutputColumns.front()) out += delimiter;
    out += c.name;
  }
  out += '\n';
}

void AppendCsvResults(std::string& out, const CaseResult& r, char delimiter,
                      char sep) {
  const ProvidedSection provided = Provided(r);
  for (const OutputColumn& c : kOutputColumns) {
    if (&c != &kOutputColumns.front()) out += delimiter;
    switch (c.kind) {
      case ColumnKind::Result:
        if (!r.failed()) {
          AppendNumberText(out, r.outcome.results.*kResultFields[c.result].value,
                           sep);
        }
        break;
      case ColumnKind::Utilisation:
        if (!r.failed() && std::isfinite(provided.utilisation)) {
          AppendNumberText(out, provided.utilisation, sep);
        }
        break;
      case ColumnKind::Bars:
        AppendCsvField(out, provided.bars, delimiter);
        break;
      case ColumnKind::Case:
        out += r.caseTag();
        break;
      case ColumnKind::Messages: {
        const std::size_t start = out.size();
        r.AppendMessages(out, kMessageJoin);
        QuoteCsvField(out, start, delimiter);
        break;
      }
      case ColumnKind::Error:
        if (r.failed()) AppendCsvField(out, r.outcome.errorText, delimiter);
        break;
    }
  }
  out += '\n';
}

}  // namespace korven::calc
