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

namespace korven::calc {

// The inputs of a case: the typed rows of the input table, each given as
// an option (--name) or a column (name).
inline constexpr auto kCaseFields = [] {
  std::array<InputField, kTypedInputCount> fields{};
  for (std::size_t i = 0; i < kTypedInputCount; ++i) fields[i] = kInputFields[i];
  return fields;
}();

// The input texts of one case, in the order of kCaseFields.
using CaseTexts = std::array<std::string, kCaseFields.size()>;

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
  const CaseResult& Run(const CaseTexts& texts, long line = 0);

 private:
  ComputeOptions options_;
  std::optional<std::filesystem::path> drawingFile_;
  InputTexts texts_;  // the case's texts with the read-only fields'
  CaseResult result_;
};

}  // namespace korven::calc
