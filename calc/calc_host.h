#pragma once
// The design run without a window: the texts of one case in, the display
// texts, the messages and the full-precision results out.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/design_records.h"
#include "analysis/design_run.h"
#include "analysis/input_fields.h"
#include "analysis/lateral_settings.h"
#include "analysis/load_cases.h"

namespace korven::calc {

// The inputs of a case: every row of the input table, each given as an
// option (--name) or a column (name). The typed inputs come first; the
// design data after them may be left out (an empty text), which stands for
// the program's value.
inline constexpr const auto& kCaseFields = kInputFields;

// The input texts of one case, in the order of kCaseFields.
using CaseTexts = std::array<std::string, kCaseFields.size()>;

// Where the input of korven-calc's option and column `name` stands in
// kCaseFields; a name not there does not compile where used as a constant.
consteval std::size_t CaseField(std::string_view name) {
  for (std::size_t i = 0; i < kCaseFields.size(); ++i) {
    if (name == kCaseFields[i].name) return i;
  }
  throw "not an input";
}
// The loads of a case: the inputs a pile's load cases differ in.
inline constexpr std::size_t kAxialLoad = CaseField("axialLoad");
inline constexpr std::size_t kMoment = CaseField("moment");
inline constexpr std::size_t kHorizontalLoad = CaseField("horizontalLoad");

// True when `texts` gives a design-data value, one not left out.
bool GivesDesignData(const CaseTexts& texts);

// The load cases of one pile, and where each came from, for its messages.
struct PileCases {
  // The P, M and H texts of the case texts are the first case (with
  // cases.firstNamed where they were given as a named load case, --load
  // or --loads, not as --axialLoad, --moment and --horizontalLoad).
  LoadCases cases;
  // The line of the table each named case was read from: the first, then
  // those of cases.more; empty when they come from the command line.
  std::vector<long> lines;
  // The line of the table each layer of the pile's soil was read from, in
  // order; empty when the soil is not the table's.
  std::vector<long> layerLines;
};

// The rule for the names of a pile's load cases is the run's own
// (RepeatedCaseName): korven-calc says it of the table's lines before the
// pile is computed.
using korven::RepeatedCaseName;
using korven::RepeatedName;

// The named case a failed run's error is about: 0 the first, k the k-th of
// LoadCases::more; -1 when it is about the pile (its data, or a reversed
// case, which the message names).
int NamedCaseOfError(const RunOutcome& outcome);

// The refusal of the lateral settings is the run's own (LateralRefusal).
using korven::LateralRefusal;

// What one run gave.
struct CaseResult {
  RunOutcome outcome;
  // The drawing file's message, where one was written.
  std::optional<std::string> fileMessage;

  bool failed() const { return !outcome.completed; }
  // Every message the run showed, in order: its warnings, then the
  // drawing file's message. The error of a run that could not complete is
  // outcome.errorText.
  std::vector<std::string> messages() const;
  // The same, written one after another with `join` between them.
  void AppendMessages(std::string& out, std::string_view join) const;
  // The texts the run gives the result fields, in the order of
  // kResultFields; empty when the run failed.
  const ResultTexts& display() const { return outcome.display; }
  // The section as provided (the As shown): its utilisation under the
  // design loads and the bars suggested for it; NaN and empty when the run
  // failed.
  double utilisation() const;
  const std::string& bars() const { return outcome.record.check.bars.text; }
  // The tag of the design case as text, empty when the run failed.
  std::string caseTag() const;
};

// Runs the cases of korven-calc: the design computation of each, and the
// drawing-data file where one was asked for.
class CalcHost final {
 public:
  // sep: the decimal separator of the texts in and out. drawingFile: where
  // the drawing-data file goes; none writes no file and shows no closing
  // message.
  // resistance: the check computes MRd (see ComputeOptions).
  explicit CalcHost(char sep = '.',
                    std::optional<std::filesystem::path> drawingFile = {},
                    InputNaming naming = InputNaming::Option,
                    bool resistance = true);

  // Runs the case. The result stays valid until the next call. With a
  // line (of a table, from 1) the error of a case that cannot be computed
  // starts "line 5: ".
  // `soil`: the soil profile as typed (empty: the program's, made of the
  // design data Nsh and Np).
  const CaseResult& Run(const CaseTexts& texts, long line = 0,
                        const SoilTexts& soil = {});
  // Runs the case with the load cases of `pile`. An error about one case
  // starts with the line that case was read from, any other with the
  // line of the first.
  const CaseResult& Run(const CaseTexts& texts, const PileCases& pile,
                        const SoilTexts& soil = {});
  // The settings of the lateral analysis of the runs from now on, as typed
  // (blank: the program's); none to begin with.
  void SetLateralTexts(const LateralTexts& lateral) { lateral_ = lateral; }
  const LateralTexts& lateralTexts() const { return lateral_; }
  // The result of the last run, and how many runs there have been.
  const CaseResult& result() const { return result_; }
  long runs() const { return runs_; }

 private:
  // Copies the texts into the run's own, a design-data text left out as
  // the program's value, and computes.
  void Compute(const CaseTexts& texts, const LoadCases& cases,
               const SoilTexts& soil);
  // Writes the drawing file of a completed run, where one was asked for.
  void WriteDrawingFile();

  ComputeOptions options_;
  LateralTexts lateral_;
  std::optional<std::filesystem::path> drawingFile_;
  InputTexts texts_;  // the case's texts, the design data left out filled in
  // The program's values of the design data, written with the separator.
  std::array<std::string, kDesignDataCount> defaults_;
  // The design data's texts of texts_ are the program's values.
  bool designDefaults_ = true;
  CaseResult result_;
  long runs_ = 0;
};

}  // namespace korven::calc
