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

// How the messages of a case name its inputs.
enum class InputNaming {
  Option,  // --pileDiameter: a case given on the command line
  Column,  // pileDiameter: a row of a table
};

// What one run gave.
struct CaseResult {
  RunOutcome outcome;
  // The texts the run wrote into the result fields, in the order of
  // kResultFields; empty when the run failed.
  std::array<std::string, kResultFields.size()> display;
  // Every message the run showed, in order, except the error of a run that
  // could not complete (that one is outcome.error).
  std::vector<std::string> messages;
  // The section as provided (the As shown): its utilisation under the
  // design loads and the bars suggested for it; NaN and empty when the run
  // failed.
  double utilisation = 0.0;
  std::string bars;

  bool failed() const { return !outcome.completed; }
  // The tag of the design case as text, empty when the run failed.
  std::string caseTag() const;
};

// A RunHost answering from the texts of one case. The read-only fields
// answer their fixed texts, as the window shows them.
class CalcHost final : public RunHost {
 public:
  // sep: the decimal separator of the texts in and out. drawingFile: where
  // the drawing-data file goes; none writes no file and shows no closing
  // message.
  explicit CalcHost(char sep = '.',
                    std::optional<std::filesystem::path> drawingFile = {},
                    InputNaming naming = InputNaming::Option);

  // Runs the case. The result stays valid until the next call.
  const CaseResult& Run(const CaseTexts& texts);

  std::string fieldText(std::string_view name) const override;
  std::string fieldCaption(const InputField& field) const override;
  void setFieldText(std::string_view name, const std::string& text) override;
  void showMessage(std::string_view text, MessageIcon icon) override;
  char decimalSeparator() const override { return sep_; }
  std::optional<std::filesystem::path> drawingFilePath() const override {
    return drawingFile_;
  }

 private:
  char sep_;
  std::optional<std::filesystem::path> drawingFile_;
  InputNaming naming_;
  const CaseTexts* texts_ = nullptr;
  CaseResult result_;
  std::vector<std::string> spareMessages_;  // reused from case to case
};

}  // namespace korven::calc
