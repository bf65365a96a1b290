#pragma once
// The design run: from the texts of the window's fields to the twelve
// results, the warnings, the drawing-data file and the closing message.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/axial_capacity.h"
#include "analysis/design_records.h"
#include "analysis/drawing_file.h"
#include "analysis/input_fields.h"
#include "analysis/lateral_settings.h"
#include "analysis/lateral_response.h"
#include "analysis/load_cases.h"
#include "analysis/soil_profile.h"
#include "analysis/run_check.h"
#include "analysis/section_check.h"
#include "section/interaction_diagram.h"
#include "section/section_model.h"

namespace korven {

enum class MessageIcon { None, Information };

// How a host names the inputs in its messages.
enum class InputNaming {
  Label,   // the window's label: "Bp(cm)"
  Option,  // korven-calc's option: "--pileDiameter"
  Column,  // a column of a table: "pileDiameter"
};
// The name of an input as `naming` gives it.
std::string InputCaption(const InputField& field, InputNaming naming);
// The name of a setting of the lateral analysis as `naming` gives it: its
// label, its option ("--stick-up") or its column ("stickUp").
std::string LateralCaption(const LateralField& field, InputNaming naming);
// A refusal of the settings with the setting named as `naming` names it:
// "--stick-up: \"-1\" is outside ..."; empty where nothing is refused.
std::string LateralRefusal(const LateralReading& reading, InputNaming naming);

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
  // How this host's user knows an input in messages.
  virtual InputNaming inputNaming() const { return InputNaming::Label; }
  // The load cases beyond the P, M and H fields; none by default.
  virtual LoadCases loadCases() const { return {}; }
  // The soil profile as typed; none by default (the program's profile,
  // made of the design data Nsh and Np).
  virtual SoilTexts soilTexts() const { return {}; }
  // The settings of the lateral analysis as typed; blank: the program's.
  virtual LateralTexts lateralTexts() const { return {}; }
  // Whether the host shows the analysis along the pile even where the
  // program's rule designs and nothing asks for it (the window, the page).
  virtual bool showsPileAnalysis() const { return false; }
  // Converts a field text to the system's 8-bit encoding for the file.
  virtual std::string toFileEncoding(const std::string& utf8) const {
    return utf8;
  }
};

// The messages of a run, texts exactly as the user sees them.
inline constexpr std::string_view kMsgVerifyDelta =
    "Verify the deflection Delta by another method (Beta*Dp > 2)";
inline constexpr std::string_view kMsgRatioAboveMax =
    "Longitudinal reinforcement ratio > 0.04, start again";
inline constexpr std::string_view kMsgShearAboveCrushing =
    "Horizontal force Hd > VRdmax, start again";
inline constexpr std::string_view kMsgFileWritten =
    "The file KORVEN.TXT was written to the current folder";
// The warning of a design that neglected its moment and does not quite
// carry it starts with this.
inline constexpr std::string_view kMsgMomentNeglected = "Moment neglected";
// The closing message when the host put the drawing file elsewhere.
std::string FileWrittenMessage(const std::filesystem::path& path);

// The warnings of a completed run, in the order they are shown.
struct RunWarnings {
  bool verifyDelta = false;         // beta L > 2: Broms' deflection unsure
  bool ratioAboveMax = false;       // rho > 0.04
  bool shearAboveCrushing = false;  // Hd > VRdmax
  bool momentNeglected = false;     // the neglected moment leaves the
                                    // section with a utilisation above 1
  // The analysis along the pile, shown beside the program's rule, finds a
  // moment the section as provided does not carry (texts in `messages`).
  bool analysisExceeds = false;
};

// Why a run could not complete. Each has its one message, in the outcome.
enum class RunError {
  None,
  NotANumber,       // a field is empty or does not read as a number
  TooLarge,         // a whole-number input outside 32 bits
  OutOfRange,       // an input the analyses cannot compute with
  Overflow,         // a value left the range of the arithmetic
  MomentTooLarge,   // the design moment Mm outside 32 bits
  NoReinforcement,  // no reinforcement of the bars carries the load: no
                    // ratio balances it, or the section with the steel
                    // found fails its own check
  RepeatedCaseName,  // two load cases go by one name (RepeatedCaseName)
  SoilProfile,       // the soil profile as typed cannot be used
  LateralSetting,    // a setting of the lateral analysis cannot be read
  PileAnalysis,      // the analysis along the pile has no answer for a
                     // case (no convergence, a deflection past its limit,
                     // a soil that cannot hold the load, buckling)
  SoilGivenTwice,    // a soil profile and Nsh or Np changed from the
                     // program's values
};

// The enumerator's name, "NoReinforcement", for logs and test output.
const char* RunErrorName(RunError error);

// The section as provided, with the As shown, checked against the design
// loads it was designed for.
struct SectionCheck {
  // Along the ray from the origin through (NSd, MSd): 1 on the boundary of
  // the section with As; +infinity where it resists nothing that way.
  double utilisation = 0.0;
  // MRd at NSd, kN.cm, on the side of MSd's sign; none when NSd lies
  // outside the axial forces the section can carry, or when the
  // computation was not asked for it.
  std::optional<double> MRd;
  BarChoice bars;  // the bars suggested for As
};

// The intermediate values of a completed run: what the report shows.
// Every case is in `cases`; the lateral response, the section and its
// check of the results are the governing case's (the one that asks for the
// most steel).
struct RunRecord {
  AxialCapacity axial;
  SoilProfile soil;  // the profile the run used
  PileRecord pile;   // the analysis along the pile, where it ran
  SectionCheck check;
  RunWarnings warnings;
  std::vector<CaseDesign> cases;  // the first is the P, M, H fields'
  Envelope envelope;
  // Per case: its ratio was solved again by the scan because the stepped
  // searches left its section short of the load.
  std::vector<bool> refined;

  // The governing case; an empty one before any case was designed.
  const CaseDesign& governing() const;
  const LateralResponse& lateral() const { return governing().lateral; }
  const SectionRecord& section() const { return governing().section; }
};

// The texts of the input fields as the run read them, in the order of
// kInputFields.
using InputTexts = std::array<std::string, kInputFields.size()>;
// Puts in `texts` the default texts of the design data, for a caller that
// has the typed texts only: as written (with a comma), or with the decimal
// separator `sep` as the window shows them.
void SetDefaultTexts(InputTexts& texts);
void SetDefaultTexts(InputTexts& texts, char sep);
// The display texts of the twelve results, in the order of kResultFields.
using ResultTexts = std::array<std::string, kResultFields.size()>;

// Everything a design run gives, computed once: a host only presents it.
struct RunOutcome {
  bool completed = false;   // the results stand
  RunError error = RunError::None;
  std::string errorText;    // the one message of a run that could not finish
  // The field of the input the error is about ("txtP"), for the host to
  // put the cursor in; empty when the error is about no one input.
  std::string errorField;
  // The load case the error is about: 0 the P, M, H fields, k the k-th of
  // LoadCases::more (a reversed case's error is about the case it
  // reverses); -1 none.
  int errorCase = -1;
  // The layer of the soil profile the error is about (0 the first); -1
  // none, or the profile as a whole (its water table, its number of
  // layers, its clash with Nsh and Np).
  int errorLayer = -1;
  // The setting of the lateral analysis the error is about
  // (kLateralFields), -1 none.
  int errorSetting = -1;
  // The warnings of a completed run, texts in the order they are shown.
  std::vector<std::string> messages;
  ResultTexts display;      // the twelve results as the window shows them
  // Nsh and Np as the soil gives them, for the read-only Nsh and Np fields
  // of a completed run: the design data's texts with the program's
  // profile, else the shaft's length-weighted N and the toe layer's N.
  std::string shownNsh;
  std::string shownNp;
  std::string fileError;    // set by a host whose drawing file failed
  InputTexts inputTexts;
  DesignInputs inputs;
  DesignResults results;
  DesignCase designCase = DesignCase::None;  // None when the run failed
  RunRecord record;         // complete when the run completed
  long evaluations = 0;     // strain states evaluated by the searches
  char sep = '.';           // the decimal separator of the texts
  // Every check of a completed run, computed once with it (RunChecks):
  // empty for a run that did not complete.
  std::vector<CodeCheck> checks;
  bool inputsRead = false;  // every input read as a number (the checks may
                            // still have refused one)
};

// The section of a run's inputs before any load: design values of the
// materials, eps_ud and the bar levels.
void SetUpSectionModel(const DesignInputs& in, SectionModel& m);

// How a computation reads, writes and checks.
struct ComputeOptions {
  char sep = '.';  // decimal separator of the texts in and out
  InputNaming naming = InputNaming::Label;  // how messages name the inputs
  // The resisting moment MRd of the check of the section: the window, the
  // report and a single case show it; the rows of a table do not, and save
  // its search.
  bool resistance = true;
  // Analyse the pile along its length even where the program's rule
  // designs and no setting asks for it: the window and the page show it;
  // korven-calc's listing and rows that do not ask save its cost.
  bool pileAnalysis = false;
};

// The whole design from the texts of the input fields, with no host and no
// file: the inputs read and checked, the analyses, the section design and
// the check of the section as provided.
// The P, M and H texts are the first load case; `cases` gives the others.
// `soil` is the soil profile as typed (empty: the program's, made of Nsh
// and Np); a profile given while Nsh or Np differs from the program's value
// is refused (SoilGivenTwice): the soil would be given twice.
RunOutcome ComputeRun(const InputTexts& texts, const ComputeOptions& options,
                      const LoadCases& cases = {}, const SoilTexts& soil = {},
                      const LateralTexts& lateral = {});
// The same into an outcome whose strings keep their capacity from run to
// run (a table of cases reuses one).
void ComputeRun(const InputTexts& texts, const ComputeOptions& options,
                RunOutcome& outcome, const LoadCases& cases = {},
                const SoilTexts& soil = {}, const LateralTexts& lateral = {});

// The lines of a completed run's drawing-data file: the texts of D, L, Dc,
// Bc, a and b as typed, each converted by `encode` (none: as they are).
DrawingLines RunDrawingLines(
    const RunOutcome& outcome,
    const std::function<std::string(const std::string&)>& encode = {});

// Writes the drawing-data file of a completed run to `path`: the texts of
// D, L, Dc, Bc, a and b as typed, each converted by `encode` (none: as
// they are). Returns the message to show: the closing message, or, with
// `failed` set, why the file could not be written.
std::string WriteRunDrawingFile(
    const RunOutcome& outcome, const std::filesystem::path& path,
    const std::function<std::string(const std::string&)>& encode,
    bool& failed);

// The run in a host: reads the fields, computes, and presents the outcome.
// A run that cannot complete shows exactly one message, changes no field
// and writes no file; a completed one shows its warnings, writes its
// results and the drawing-data file, and closes with the file's message.
RunOutcome DesignRun(RunHost& host);

// The text a design datum shows where the soil profile stands in for it:
// Nsh or Np after a completed run in a profile given (shownNsh, shownNp);
// nullptr for any other field, the program's profile or a run that did not
// complete, where the datum is as the run read it.
const std::string* SoilProfileText(const RunOutcome& outcome,
                                   const InputField& field);

// The boundary of the section as provided (the As shown) on the N-M plane:
// the closed polygon of InteractionBoundary, N kN, M kN.cm. Empty for a
// run that did not complete.
std::vector<NMPoint> ProvidedBoundary(const RunOutcome& outcome,
                                      int minPoints = 240);

}  // namespace korven
