#pragma once
// The forms in which korven-calc reports a case: the listing of the
// window's results, a JSON object and a CSV row.

#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "calc/calc_host.h"

namespace korven::calc {

// The shortest text that reads back as exactly `value`, with `sep` as the
// decimal separator: 18.849558, 9500, 1.5e-07; 0 for a zero of either sign.
std::string NumberText(double value, char sep);

// The twelve results as the window shows them, one a line with symbol and
// unit ("Ash   =  18.85 m²"), then the messages of the run, one a line.
// For a completed run only.
std::string ResultListing(const CaseResult& r);

// The columns of a table that are not inputs (a mark, notes): their names
// and the texts of one row, copied to the output as read.
struct ExtraColumns {
  std::span<const std::string> names;
  std::span<const std::string> texts;
};

// {"inputs", "extra" (only with `extra`: {name: text} in table order),
// "results", "display", "case", "messages", "error", "fileError"}; results
// and display are null when the run failed, error null when it did not,
// fileError null unless a drawing file could not be written. A zero result
// is written 0, whatever its sign.
nlohmann::ordered_json CaseJson(const CaseTexts& texts, const CaseResult& r,
                                const ExtraColumns* extra = nullptr);

// Messages of a run joined into one CSV field.
inline constexpr const char* kMessageJoin = " | ";

// The computed columns of the output table (after the table's own): the
// twelve results, the utilisation and the bars of the section as provided,
// case, messages and error, and the end of the header.
void AppendCsvResultHeader(std::string& out, char delimiter);
// The computed fields of one row and its end; a failed run leaves the
// result columns and case empty and gives its message in error.
void AppendCsvResults(std::string& out, const CaseResult& r, char delimiter,
                      char sep);

}  // namespace korven::calc
