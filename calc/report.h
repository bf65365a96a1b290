#pragma once
// The forms in which korven-calc reports a case: the listing of the
// window's results, a JSON object and a CSV row.

#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/title_block.h"
#include "calc/calc_host.h"

namespace korven::calc {

// The shortest text that reads back as exactly `value`, with `sep` as the
// decimal separator: 18.849558, 9500, 1.5e-07; 0 for a zero of either sign.
std::string NumberText(double value, char sep);

// The twelve results as the window shows them, one a line with symbol and
// unit ("Ash   =  18.85 m²"), then `more` (the load cases, the design data),
// then the messages of the run, one a line. For a completed run only.
std::string ResultListing(const CaseResult& r, std::string_view more = {});

// The columns of a table that are not inputs (a mark, notes): their names
// and the texts of one row, copied to the output as read.
struct ExtraColumns {
  std::span<const std::string> names;
  std::span<const std::string> texts;
};

// What a case's JSON object holds besides the members every one has.
struct JsonParts {
  // "extra": {name: text} in table order.
  const ExtraColumns* extra = nullptr;
  // "designData": {name: number} of every design datum the run used, and
  // "designDataChanged": [name] of those other than the program's values;
  // both null when the run did not read them all.
  bool designData = false;
  // "governingCase" (its name), "loadCases" (each case as designed) and
  // "envelope" ({result: name of the case governing it}); null when the
  // run failed.
  bool loadCases = false;
  // "titleBlock": {project, pileMark, engineer, checker, revision, date},
  // each the text given, null where it is empty (the date then being the
  // run's).
  const TitleBlock* titleBlock = nullptr;
};

// {"inputs" (the texts of the typed inputs), "titleBlock" where asked for,
// the other parts asked for,
// "results", "display", "case", "messages", "error", "fileError", "soil"
// (SoilJson)}; results
// and display are null when the run failed, error null when it did not,
// fileError null unless a drawing file could not be written. A zero result
// is written 0, whatever its sign.
nlohmann::ordered_json CaseJson(const CaseTexts& texts, const CaseResult& r,
                                const JsonParts& parts = {});

// The soil profile a completed run used, as JSON ("soil"): {programs
// (true: the program's profile, made of Nsh and Np), waterTable (m below
// the ground), toeLayer (the layer the toe stands in, from 1), pointCu and
// pointCuSource (the toe layer's cu with alphaPoint), layers: [{name, top,
// bottom (m; null for the last, which extends below the toe), N, cu and
// cuSource (kPa, with alphaShaft where from N: "N" or "measured"), gamma
// (kN/m3), eps50 (as given, else from cu), shaftLength (m of shaft in the
// layer), shaftResistance (kN)}]}; null for a run that did not complete.
nlohmann::ordered_json SoilJson(const RunOutcome& outcome);

// The soil profile of a completed run that was given one, after a line
// saying so with its water table: a line a layer with its depths, name,
// N, cu and where it comes from, and the shaft's length and resistance
// in it. Empty for the program's profile (or a run that did not complete).
std::string SoilListing(const RunOutcome& outcome);

// The analysis along the pile of a completed run where it ran: the method
// that designs the section, the head's deflection (characteristic loads),
// the largest moment and its depth (factored loads), the length of the
// cage, a line each after a line naming the analysis; empty where it did
// not run.
std::string PileListing(const RunOutcome& outcome);

// The analysis of a case along the pile as JSON members of the case's
// object, where it ran: headDeflection_mm and headRotation_rad
// (characteristic loads), maxMoment_kNm and maxMomentDepth_m (factored
// loads), and profile: {depth_m, deflection_mm, rotation_rad, moment_kNm,
// shear_kN, soilReaction_kN_per_m}, arrays of one length, head first,
// under the factored loads. Nothing is added where it did not run.
void AddPileCaseJson(nlohmann::ordered_json& j, const CaseDesign& c);

// The analysis as a whole ("lateral"): the settings in force by their
// names (lateralMethod, head: free, fixed or spring, headRotationStiffness
// (kN.m/rad, null but for a spring), stickUp (m), pileStiffness (gross,
// cracked or the factor), Ec (MPa, the modulus taken)), elements,
// tolerance, EIgross_kNm2, EI_kNm2 (the governing case's), cageLength_m,
// crackingMoment_kNm and governs ("program" or "py"); null where the
// analysis did not run.
nlohmann::ordered_json PileJson(const RunOutcome& outcome);

// The design data of a run whose values are not the program's, one a line
// ("  fck    = 30 MPa (the program's value: 12)") after a line saying what
// they are; empty when every one is the program's value (or the run did
// not read them).
std::string DesignDataListing(const RunOutcome& outcome);

// The load cases of a completed run: a table of the cases (name, NSd, MSd,
// Mm, delta, design case, the steel each asks for, the utilisation of the
// section with the As shown, Asw/s), then the governing case and the case
// governing each result of the envelope, one a line.
std::string LoadCaseListing(const RunOutcome& outcome);

// The checks of a run as JSON: [{name, clause, demand, capacity, pass,
// status, values, remark}], each check passing when its demand is at most
// its capacity (demand and capacity null where there are no numbers to
// compare); status "pass", "fail" or "note" (a condition of a method to
// verify, which passes).
nlohmann::ordered_json ChecksJson(const std::vector<CodeCheck>& checks);

// The checks of a completed run, one a line ("  FAIL  Axial capacity (the
// program's rule: Pa ≥ P): 866 kN < 1000 kN"), then the verdict; empty for
// a run that did not complete.
std::string ChecksListing(const RunOutcome& outcome);

// Messages of a run joined into one CSV field.
inline constexpr const char* kMessageJoin = " | ";

// What a computed column of the output holds.
enum class ColumnKind {
  GoverningCase,  // the name of the load case that governs a pile
  Result,         // one of the twelve results, at full precision
  Utilisation,    // of the section as provided (the As shown)
  Bars,           // the bars suggested for it
  Case,           // the tag of the design case
  Messages,       // the run's messages, joined
  Error,          // why the row could not be read or computed
};

struct OutputColumn {
  std::string_view name;
  ColumnKind kind = ColumnKind::Result;
  std::size_t result = 0;  // index in kResultFields, for a Result
};

// The columns the output adds after the table's own, in their order: for a
// table whose rows are the load cases of piles, governingCase; then the
// twelve results, utilisation, bars, case, messages and error. The CSV
// header and rows are written from this list, the JSON object names its
// members after it, and a table may hold no column of any of these names
// (governingCase only where it is added).
inline constexpr auto kOutputColumns = [] {
  constexpr std::pair<std::string_view, ColumnKind> kAfterResults[] = {
      {"utilisation", ColumnKind::Utilisation},
      {"bars", ColumnKind::Bars},
      {"case", ColumnKind::Case},
      {"messages", ColumnKind::Messages},
      {"error", ColumnKind::Error},
  };
  std::array<OutputColumn,
             1 + kResultFields.size() + std::size(kAfterResults)>
      columns{};
  std::size_t i = 0;
  columns[i++] = {"governingCase", ColumnKind::GoverningCase};
  for (std::size_t r = 0; r < kResultFields.size(); ++r) {
    columns[i++] = {kResultFields[r].name, ColumnKind::Result, r};
  }
  for (const auto& [name, kind] : kAfterResults) columns[i++] = {name, kind};
  return columns;
}();

// The columns the output of a table adds after those above where the
// analysis along the pile was asked for (a setting given by an option or a
// column): the governing case's head deflection (mm) and rotation (rad)
// under the characteristic loads, and its largest moment (kN.m) and its
// depth (m) under the factored loads; empty where it did not run.
inline constexpr std::string_view kPileColumns[] = {
    "headDeflection_mm", "headRotation_rad", "maxMoment_kNm",
    "maxMomentDepth_m"};

// The columns added to the rows of a table: those of piles, whose rows are
// their load cases, or those of single cases (all but the first).
constexpr std::span<const OutputColumn> OutputColumns(bool piles) {
  return std::span<const OutputColumn>(kOutputColumns).subspan(piles ? 0 : 1);
}

// The name of the column of a kind other than Result.
constexpr std::string_view ColumnName(ColumnKind kind) {
  for (const OutputColumn& c : kOutputColumns) {
    if (c.kind == kind) return c.name;
  }
  return {};
}

// True when the output of a table (of piles, or of single cases; with the
// analysis's columns or without) adds a column named `name`.
constexpr bool IsOutputColumn(std::string_view name, bool piles = false,
                              bool analysis = false) {
  for (const OutputColumn& c : OutputColumns(piles)) {
    if (c.name == name) return true;
  }
  if (analysis) {
    for (const std::string_view c : kPileColumns) {
      if (c == name) return true;
    }
  }
  return false;
}

// The header of the computed columns (with `analysis`, kPileColumns after
// them), and the end of the header line.
void AppendCsvResultHeader(std::string& out, char delimiter,
                           bool piles = false, bool analysis = false);
// The computed fields of one row and its end; a failed run leaves the
// result columns, utilisation, bars, case and governingCase empty and
// gives its message in error; kPileColumns with `analysis`.
void AppendCsvResults(std::string& out, const CaseResult& r, char delimiter,
                      char sep, bool piles = false, bool analysis = false);

}  // namespace korven::calc
