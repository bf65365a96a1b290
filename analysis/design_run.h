#pragma once
// The design run: from the texts of the window's fields to the twelve
// results, the warnings, the drawing-data file and the closing message.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <array>

#include "analysis/axial_capacity.h"
#include "analysis/design_records.h"
#include "analysis/drawing_file.h"
#include "analysis/input_fields.h"
#include "analysis/lateral_response.h"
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

// The warnings of a completed run, in the order they are shown.
struct RunWarnings {
  bool verifyDelta = false;         // beta L > 2: Broms' deflection unsure
  bool ratioAboveMax = false;       // rho > 0.04
  bool shearAboveCrushing = false;  // Hd > VRdmax
};

// What the ratio of the section rests on.
enum class RatioBasis {
  StrainState,         // a balanced strain state: xi, eps_c, eps_far
  UniformCompression,  // pure compression formula: all at 2 per mille
  AllYielding,         // pure tension formula: every bar yielding
  ConcreteAlone,       // the concrete alone carries the load: no steel
  NoLoad,              // NSd = MSd = 0
};

// The section design behind the results, in the order it is computed.
struct SectionRecord {
  double NSd = 0.0;         // kN, gamma_f P
  double MSd = 0.0;         // kN.cm, gamma_f Mm
  double Ac = 0.0;          // cm2, pi D^2 / 4
  double fcd = 0.0;         // kN/cm2
  double fyd = 0.0;         // kN/cm2
  double epsYd = 0.0;       // per mille
  double coverRatio = 0.0;  // d'/D
  double nu = 0.0;          // NSd / (Ac fcd)
  double mu = 0.0;          // MSd / (Ac fcd D)
  RatioBasis basis = RatioBasis::NoLoad;
  bool byScan = false;           // the ratio came from the sign-change scan
  bool momentNeglected = false;  // case "A", 0 < |mu| < kNeglectedMoment
  // The final strain state (basis StrainState), measured from the edge the
  // moment compresses: neutral-axis depth over D, strain of that edge and
  // of the far bars (depth 1 - d'/D), per mille, compression positive.
  double xi = 0.0;
  double epsC = 0.0;
  double epsFar = 0.0;
  double rho = 0.0;  // the ratio the load asks for, before As,min
  ReinforcementResult areas;  // As, As,min, rho shown, shear
};

// The intermediate values of a completed run: what the report shows.
struct RunRecord {
  AxialCapacity axial;
  LateralResponse lateral;
  SectionRecord section;
  RunWarnings warnings;
};

// The texts of the input fields as the run read them, in the order of
// kInputFields; the fixed design data the run holds itself stay empty.
using InputTexts = std::array<std::string, kInputFields.size()>;

struct RunOutcome {
  bool completed = false;   // results were shown
  std::string error;        // the one message of a run that could not finish
  // The field of the input the error is about ("txtP"), for the host to
  // put the cursor in; empty when the error is about no one input.
  std::string errorField;
  std::string fileError;    // the message shown when the file failed
  InputTexts inputTexts;
  DesignInputs inputs;
  DesignResults results;
  DesignCase designCase = DesignCase::None;  // None when the run failed
  RunRecord record;         // complete when the run completed
  long evaluations = 0;     // strain states evaluated by the searches
};

// The section of a run's inputs before any load: design values of the
// materials, eps_ud and the bar levels. The run designs on it; the report
// builds the same one for the interaction diagram.
void SetUpSectionModel(const DesignInputs& in, SectionModel& m);

// The whole run. A run that cannot complete shows exactly one message,
// changes no field and writes no file.
RunOutcome DesignRun(RunHost& host);

}  // namespace korven
