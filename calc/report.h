#pragma once
// The forms in which korven-calc reports a case: the listing of the
// window's results, a JSON object and a CSV row.

#include <string>

#include <nlohmann/json.hpp>

#include "calc/calc_host.h"

namespace korven::calc {

// The shortest text that reads back as exactly `value`, with `sep` as the
// decimal separator: 18.849558, 9500, 1.5e-07.
std::string NumberText(double value, char sep);

// The twelve results as the window shows them, one a line with symbol and
// unit ("Ash   =  18.85 m²"), then the messages of the run, one a line.
// For a completed run only.
std::string ResultListing(const CaseResult& r);

// {"inputs", "results", "display", "case", "messages", "error"}; results
// and display are null when the run failed.
nlohmann::ordered_json CaseJson(const CaseTexts& texts, const CaseResult& r);

// Messages of a run joined into one CSV field.
inline constexpr const char* kMessageJoin = " | ";

// The header of the output table: the inputs, the twelve results, case,
// messages and error.
void AppendCsvHeader(std::string& out, char delimiter);
// One row of the output table; a failed run leaves the result columns and
// case empty and gives its message in error.
void AppendCsvRow(std::string& out, const CaseTexts& texts,
                  const CaseResult& r, char delimiter, char sep);

}  // namespace korven::calc
