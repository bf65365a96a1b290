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

namespace korven::calc {

// One input of a case: its name (the field of DesignInputs, also the option
// and the CSV column) and the window field whose text it is.
struct InputField {
  const char* name;
  const char* field;
  const char* description;  // for --help
};

// The eight numbers first, then the four cap texts (drawing only).
inline constexpr std::array<InputField, 12> kInputFields{{
    {"pileDiameter", "txtH", "D, pile diameter (cm)"},
    {"pileDepth", "txtDp", "L, pile depth below the cap (cm)"},
    {"axialLoad", "txtP", "P, characteristic axial load, compression positive (kN)"},
    {"moment", "txtM", "M, characteristic moment, rounded to a whole number (kN.cm)"},
    {"horizontalLoad", "txtFh", "H, characteristic horizontal load (kN)"},
    {"barCount", "txtSb", "Sb, number of longitudinal bars (1 to 39)"},
    {"cover", "txtdl", "d', cover to the bar centres (cm)"},
    {"epsUd", "txtEUD", "eps_ud, design strain limit of the bars (%)"},
    {"capSide", "txtBc", "Bc, cap side, text for the drawing file (cm)"},
    {"capDepth", "txtDc", "Dc, cap depth, text for the drawing file (cm)"},
    {"earthLevel", "txta", "a, ground level below the cap top, text (cm)"},
    {"capPenetration", "txtb", "b, pile length inside the cap, text (cm)"},
}};
inline constexpr std::size_t kNumericInputCount = 8;

// The input texts of one case, in the order of kInputFields.
using CaseTexts = std::array<std::string, kInputFields.size()>;

// What one run gave.
struct CaseResult {
  RunOutcome outcome;
  // The texts the run wrote into the result fields, in the order of
  // kResultFields; empty when the run failed.
  std::array<std::string, kResultFields.size()> display;
  // Every message the run showed, in order, except the error of a run that
  // could not complete (that one is outcome.error).
  std::vector<std::string> messages;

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
                    std::optional<std::filesystem::path> drawingFile = {});

  // Runs the case. The result stays valid until the next call.
  const CaseResult& Run(const CaseTexts& texts);

  std::string fieldText(std::string_view name) const override;
  void setFieldText(std::string_view name, const std::string& text) override;
  void showMessage(std::string_view text, MessageIcon icon) override;
  char decimalSeparator() const override { return sep_; }
  std::optional<std::filesystem::path> drawingFilePath() const override {
    return drawingFile_;
  }

 private:
  char sep_;
  std::optional<std::filesystem::path> drawingFile_;
  const CaseTexts* texts_ = nullptr;
  CaseResult result_;
  std::vector<std::string> spareMessages_;  // reused from case to case
};

}  // namespace korven::calc
