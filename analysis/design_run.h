#pragma once
// The design run: from the texts of the window's fields to the twelve
// results, the warnings, the drawing-data file and the closing message.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/design_records.h"
#include "analysis/drawing_file.h"
#include "analysis/input_fields.h"
#include "section/section_model.h"

namespace korven {

enum class MessageIcon { None, Information };

// What the run needs of its host (the window, a test, the command line).
// Strings are UTF-8.
class RunHost {
 public:
  virtual ~RunHost() = default;
  // Text of a field by its name ("txtH").
  virtual std::string fieldText(std::string_view name) const = 0;
  // Sets the text of a result field ("txtAsh").
  virtual void setFieldText(std::string_view name, const std::string& text) = 0;
  // Modal box titled "KORVEN" with one OK button; returns when closed.
  virtual void showMessage(std::string_view text, MessageIcon icon) = 0;
  // Decimal separator of the system's number conventions.
  virtual char decimalSeparator() const = 0;
  // Where the drawing-data file goes; none: no file and no closing message.
  virtual std::optional<std::filesystem::path> drawingFilePath() const {
    return std::filesystem::path(kDrawingFileName);
  }
  // How this host's user knows an input in messages: the window's label
  // ("Bp(cm)") unless the host names its inputs otherwise.
  virtual std::string fieldCaption(const InputField& field) const {
    return field.label;
  }
  // Converts a field text to the system's 8-bit encoding for the file.
  virtual std::string toFileEncoding(const std::string& utf8) const {
    return utf8;
  }
};

// The messages of a run, texts exactly as the user sees them.
inline constexpr std::string_view kMsgVerifyDelta =
    "Verify Delta by another methods (Beta*Dp>2)";
inline constexpr std::string_view kMsgRatioAboveMax =
    "Reinforcement ratio for longitudinal reinforcement > 0.04 , start again";
inline constexpr std::string_view kMsgShearAboveCrushing =
    "Horizontal force Hd > VRdmax, start again";
inline constexpr std::string_view kMsgFileWritten =
    "The file KORVEN.TXT was wrote in the program folder";
// The closing message when the host put the drawing file elsewhere.
std::string FileWrittenMessage(const std::filesystem::path& path);

struct RunOutcome {
  bool completed = false;   // results were shown
  std::string error;        // the one message of a run that could not finish
  // The field of the input the error is about ("txtP"), for the host to
  // put the cursor in; empty when the error is about no one input.
  std::string errorField;
  std::string fileError;    // the message shown when the file failed
  DesignInputs inputs;
  DesignResults results;
  DesignCase designCase = DesignCase::None;  // None when the run failed
  long evaluations = 0;     // strain states evaluated by the searches
};

// The whole run. A run that cannot complete shows exactly one message,
// changes no field and writes no file.
RunOutcome DesignRun(RunHost& host);

}  // namespace korven
