// korven-calc: the design run of KORVEN from the command line, for one case
// given by options or for a whole table of cases.

#include <fcntl.h>
#include <sys/stat.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <CLI/CLI.hpp>

#include "analysis/design_file.h"
#include "analysis/title_block.h"
#include "calc/batch.h"
#include "calc/calc_host.h"
#include "calc/csv.h"
#include "calc/message.h"
#include "calc/pdf_reports.h"
#include "calc/report.h"
#include "dxf/pile_drawing.h"
#include "report/report.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

using namespace korven::calc;
using korven::kTypedInputCount;

// Exit status: every case computed; some case could not be computed (or a
// requested drawing file was not written); the command line or the table
// could not be used at all; the output could not be written; the program
// could not go on (out of memory).
constexpr int kExitComputed = 0;
constexpr int kExitCaseFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitOutput = 3;
constexpr int kExitSystem = 4;
// With --checks: the design completed, and everything asked was written,
// but a check of the design fails. Only then, so that no caller that did
// not ask sees a status it does not know.
constexpr int kExitCheckFails = 5;

constexpr const char* kProgram = "korven-calc";

// Writes "korven-calc: <message>" on standard error, a line. Whatever text
// the message was made of, no control character of it reaches the
// terminal (EscapedText); a file name in it is given by QuotedName.
void Tell(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, EscapedText(message).c_str());
}

int UsageError(const std::string& message) {
  Tell(message);
  std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
  return kExitUsage;
}

// The file name that stands for standard input (--batch) or standard
// output (--report, --diagram).
constexpr std::string_view kStandardStream = "-";

constexpr const char* kDescription =
    "korven-calc: the design of one bored pile of circular section in clay, "
    "without the window. The same design run as the KORVEN window: the same "
    "inputs, results, patterns and messages.";

constexpr const char* kFooter = R"(One case:
  Give the inputs as options; each is read as the window reads its field
  (empty when left out). Prints the twelve results as the window shows
  them, one a line with symbol and unit, then the messages of the run. A
  case that cannot be computed prints its message on standard error, and
  so does a drawing file that cannot be written. --json prints one JSON
  object: inputs (the texts), results (full precision), display (the
  texts of the window), case (E, C, A, O; empty when the run failed), xi
  (neutral-axis depth over D of the final strain state; null where a
  formula designed the section), utilisation (of the section as
  provided, with the As shown, along the ray through the design point; 1
  on the interaction boundary), MRd (the moment it resists at NSd, kN.cm;
  null where NSd lies beyond what it carries), bars (the suggested
  bars), messages,
  error (null, or why the run failed) and fileError (null, or why the
  drawing file could not be written). --report FILE writes the
  calculation report (HTML with the N-M diagram inline), --diagram FILE
  the N-M interaction diagram alone (SVG); - for FILE writes it to
  standard output in place of the listing (not with --json, and not both
  of them). --drawing-file takes a file, not - (./- is a file named -).
  --dxf FILE writes the drawing of the pile (DXF, in cm), with the title
  block; a file, not -. No two outputs may be the same file: the drawing
  file, the DXF drawing, the report, the diagram, the design file of
  --save and the file standard output goes to are each a file of their
  own, and none of them a file the run reads (--input, --loads, --soil).

Design data:
  The soil's blow counts and ratios, the materials, the partial factors
  and the cover the bars need (--gammaF, --alphaShaft, --blowsShaft,
  --alphaPoint, --blowsPoint, --gammaC, --fck, --gammaS, --fyk,
  --alphaCC, --requiredCover) are the program's values unless given;
  each must lie in the range its option lists, or the run is refused
  naming it. Given design data are listed after the results where they
  differ from the program's values; --json then adds designData (every
  value used, a number) and designDataChanged (the names of those that
  differ). A design datum left out, or given empty, is the program's
  value; with none given the output is that of the program's values
  alone.

Title block:
  --project, --pile-mark, --engineer, --checker, --revision and --date
  head the report of --report: a table of the six, with the program and
  its version. A field left out is a blank cell, to be filled in by hand
  on the print; the date left out is the date of the run. Each is one
  line of text: one holding a control character (a line break, a tab) is
  refused. Where any is given, --json adds titleBlock (project,
  pileMark, engineer, checker, revision, date: each text given, null
  where none or an empty one is). For a single case, not with --batch.

Load cases of one pile:
  --load NAME:P,M,H adds a load case (P kN, M kN.cm, H kN; with
  --decimal-separator , the three are separated by ';': W2:1500,5;20000;40),
  as often as needed; --loads FILE adds those of a CSV table (the
  conventions of a table of cases below; a header row naming P, M, H and
  optionally name, other columns let go; a row without a name is named
  by its line). Where --axialLoad, --moment or --horizontalLoad is given,
  they are the first case, named by --case-name (default 1); otherwise
  the first --load (or row of --loads) is. Then come the --load cases in
  their order, then the rows of --loads; at most 1000 cases, each with a
  name of its own. --either-direction also designs every case with -M
  and -H ("W2 reversed"): an odd number of bars is not symmetric, so the
  reversed moment may ask for more steel. Each case is designed on the
  same section; the one asking for the most steel governs: the twelve
  results, the messages, the report and the diagram are its own, and the
  section with its As is checked under every case. The listing adds a
  table of the cases (NSd, MSd, Mm, delta, the design case, the As each
  asks for, u the utilisation of the section with the As shown, Asw/s),
  the governing case and the case governing each result of the envelope;
  --json adds governingCase, loadCases (each case as designed) and
  envelope (the name of the case with the most steel, stirrups, |Mm|,
  |delta|, |Hd|, the largest and the smallest P). An error about a case
  names it. Without --load, --loads and --either-direction the output is
  that of a single case.

A table of cases (--batch FILE, or - for standard input):
  CSV with a header row naming the inputs above (without the dashes) in
  any order; capSide, capDepth, earthLevel and capPenetration may be left
  out, and so may the design data (an empty field of theirs is the
  program's value). Other columns (a pile mark, notes) are copied to the output as
  they are; a column named twice, or named like a column the output adds,
  is an error. Fields holding the delimiter, a quote or a line break are
  quoted, a quote inside doubled. A record may hold at most 1048576 bytes,
  1024 fields and 65536 bytes a field; a longer one ends the table with an
  error naming its line. Writes CSV to standard output: the table's own
  columns in its order, then the twelve results at full precision
  (shortest exact text), utilisation, bars, case, messages (joined with
  " | ") and error. A
  row that cannot be read or computed gets its error; the others still
  compute. With --json, one JSON object a line instead, the columns that
  are not inputs in its "extra" member. Rows come out in table order,
  each as soon as it is computed; at most 256 rows a job are held at a
  time. --jobs N computes N rows at once (default: one per core the
  program may use; at most 256, more count as 256); --jobs 1 computes one
  row after another. The table cannot be the file standard output writes
  to, nor the file of --report.

Piles of a table (--batch with --group-by COLUMN):
  Consecutive rows with the same text in COLUMN are the load cases of one
  pile (a value met again after other rows starts another pile: only the
  pile being read is held, so a table of any length is read in bounded
  memory; sort the table by COLUMN first). A case is named by the row's
  name column, or where it has none (or it is empty) by its line. The
  rows of a pile must hold the same texts in every input but axialLoad,
  moment and horizontalLoad, and each case a name of its own;
  otherwise, or past 1000 rows or 1048576 bytes of text, the pile gets
  the error, naming the line. One row is written a pile: the columns of
  its governing case's row (of the row its error is about where it
  failed), then governingCase and the computed columns; with --json its
  object has governingCase, loadCases and envelope. --either-direction
  applies to every pile; with it and without --group-by every row is a
  pile of one case. The message on standard error counts piles.

Soil profile:
  --soil FILE gives the clay layers the pile stands in, from the ground
  surface down: a CSV table (the conventions of a table of cases below; -
  reads standard input) with a header row naming the columns top (m below
  the ground, the first layer's 0) and N (SPT blow count), and optionally
  name, su (measured undrained shear strength, kPa, used instead of the one
  from N), gamma (effective unit weight, kN/m3; 8 where blank) and eps50;
  other columns are let go; py (the family of p-y curves: linear,
  soft-clay, soft-clay-cyclic, stiff-clay-water, stiff-clay-water-cyclic,
  stiff-clay-dry or api-clay) and k (kN/m3) serve the lateral analysis.
  The last layer extends below the toe.
  --water-table M gives the depth of the ground water below the surface
  (at the surface where not given). A layer of --soil that cannot be used
  is refused naming it and its value, with exit status 2 (a layer of a
  table's pile or of a design file is the error of its pile, status 1).
  Without --soil the soil is
  the program's profile, made of the design data Nsh and Np; with it, Nsh
  and Np come from the layers (the shaft's length-weighted mean N and the N
  at the toe): --soil cannot be combined with --blowsShaft or
  --blowsPoint, even at the program's values, and a design file or a
  table row that gives a profile and an Nsh or Np other than the program's
  value is refused. Where a profile is given the listing adds a line a
  layer (its depths, name, N, cu and where it comes from, the shaft's
  length and resistance in it, the layer of the toe). --json always has
  soil: {programs (true for the program's profile), waterTable,
  toeLayer (from 1), pointCu, pointCuSource, layers: [{name, top,
  bottom (null for the last), N, cu, cuSource ("N" or "measured"), gamma,
  eps50, shaftLength (m), shaftResistance (kN)}]}, null when the run
  failed. With --batch, --soil and --water-table give every pile of the
  table that soil.

Soil of the piles of a table:
  A table may give each pile its own soil instead: the columns soil.top,
  soil.N, soil.name, soil.su, soil.gamma, soil.eps50, soil.py and soil.k
  (soil.top and
  soil.N are needed where any of them is there) and waterTable. Each row
  may carry one layer of its pile (a row whose soil cells are all blank
  carries none); the layers of a pile's rows, in table order, make its
  profile, and its rows must hold one waterTable. A row that carries a
  layer and leaves P, M and H (axialLoad, moment, horizontalLoad) blank is
  a layer alone, no load case: a pile may so have more layers than load
  cases, but it needs one row with its loads. Its other inputs must be
  the pile's, as in every row. Without --group-by every row is a pile of
  its own, and its one layer (from the surface) is its profile. A pile
  without a layer has the program's profile. The soil columns are copied
  to the output in their place; a table with soil columns cannot be given
  --soil or --water-table as well.

Lateral analysis:
  The pile along its length as a beam on p-y springs (the curves of each
  layer's family, the column py of --soil and soil.py of a table, chosen
  by su and the water table where blank; k the modulus of subgrade
  reaction). --lateral-method, --head, --head-rotation-stiffness,
  --stick-up, --pile-stiffness and --Ec set it; each left out is the
  program's choice, and a setting the run cannot use is refused naming
  its option (exit status 2). --lateral-method program designs by the
  program's rule as before, py by the analysis's largest moment, envelope
  by the larger of the two; any setting given runs the analysis. Where it
  ran, the listing adds a few lines (the method that designs, the head's
  deflection under the characteristic loads, the largest moment under the
  factored loads and its depth, the length of the cage), and --json adds
  lateral (the settings in force, elements, tolerance, EI, the cage's
  length, which method governs) and to the case, and to each of
  loadCases: headDeflection_mm and headRotation_rad (characteristic
  loads), maxMoment_kNm and maxMomentDepth_m (factored loads), and
  profile, arrays of one length along the pile under the factored loads:
  depth_m, deflection_mm, rotation_rad, moment_kNm, shear_kN and
  soilReaction_kN_per_m. A table takes the columns lateralMethod, head,
  headRotationStiffness, stickUp, pileStiffness and Ec, a row's settings
  (the same in every row of a pile), or the options, which apply to every
  row; not both. Where either is given, the CSV adds the columns
  headDeflection_mm, headRotation_rad, maxMoment_kNm and maxMomentDepth_m
  after the others (empty where the analysis did not run). Without them
  the output is as before. The design file keeps the settings.

Design files:
  --input FILE.korven runs the pile saved in a design file: its inputs,
  design data, title block, load cases, --either-direction and the
  settings of the lateral analysis. Options
  given as well override the file's values: an input, a design datum or
  a field of the title block given replaces the file's. The file's first
  load case is that of its inputs (--axialLoad, --moment and
  --horizontalLoad replace its loads, --case-name its name); --load or
  --loads replace its other cases; --either-direction adds to its own;
  --soil replaces its soil layers and --water-table its water table; a
  setting of the lateral analysis given replaces the file's.
  --save FILE.korven writes the pile as
  given (the file's values with the options over them, the soil and the
  settings included) to a design file
  the window opens, replacing FILE whole; it is written once the options
  are read and checked, before the pile is computed, so a pile that
  cannot be computed is saved all the same (a file that cannot be
  written is said, with exit status 1). The numbers of a design file
  are stored with a point and read with the separator in force: a file
  saved with --decimal-separator , gives the same pile without it. Not
  with --batch.

Decimal separator:
  With --decimal-separator , numbers are read and written with a comma and
  the CSV fields are separated by semicolons (as spreadsheets do where the
  comma is the decimal separator). JSON numbers always use a point.

Messages:
  A file name holding a control character (a line break, an escape) is
  given in double quotes, the character escaped (\n, \x1b); so are the
  control characters of any other text of a message on standard error or
  in the listing. JSON and CSV hold the texts as they are.

Checks:
  Every run checks its design: the program's own rules (the steel ratio,
  its strut crushing, the section with As, the range of Broms' method, the
  axial capacity) and EN 1992-1-1 (the pile's minimum steel and bars, the
  bars' spacing, the section with the suggested bars, the struts by (6.9),
  the links, the cover). --json gives them as "checks": an array of
  {name, clause, demand, capacity, pass, status, values, remark}, a check
  passing when its demand is at most its capacity (status "note": a
  condition of a method to verify, which passes); null when the run
  failed. --checks lists them after the results and the verdict below
  them, and makes a failing check exit status 5; with --batch it lists
  nothing more, and gives status 5 when every row (or pile) was designed
  and at least one of them fails a check.

Exit status:
  0 every case computed; 1 at least one case could not be computed (or the
  drawing file, the report, the diagram or the design file could not be
  written); 2 usage error or unusable table; 3
  the output could not be written; 4 out of memory; 5 (with --checks
  only) the design completed and was written, but a check fails.)";

// The reason of the first write to standard output that failed (0: none
// yet). A text longer than the stream's buffer is partly written, and may
// fail, before the flush.
int firstOutputError = 0;

void PutOut(const std::string& text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() &&
      firstOutputError == 0) {
    firstOutputError = errno;
  }
}

// Flushes standard output. False, with a message, when something written
// to it was lost.
bool OutputWritten() {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = firstOutputError != 0 ? firstOutputError : errno;
  if (flushed && !std::ferror(stdout)) return true;
  Tell(std::string("cannot write the output: ") +
       (error != 0 ? std::strerror(error) : "write error"));
  return false;
}

// The help line of an input option: the quantity and its unit; for a
// number its range, and for the design data also the program's value.
std::string OptionHelp(const korven::InputField& f) {
  std::string help = f.description;
  if (f.unit[0] != '\0') help += std::string(" (") + f.unit + ")";
  if (f.kind == korven::InputKind::DesignData) {
    help += "; the program's value " + korven::DefaultTextShown(f, '.') +
            ", from " + NumberText(f.minimum, '.') + " to " +
            NumberText(f.maximum, '.');
  } else if (f.kind == korven::InputKind::Number) {
    // The range as a refusal gives it, less its unit, said already.
    std::string range = korven::DatumRange(f, '.', " to ");
    const std::size_t unit = std::string_view(f.unit).size();
    if (unit > 0) range.resize(range.size() - unit - 1);
    help += "; from " + range;
  }
  return help;
}

// The help line of a setting of the lateral analysis: the setting in
// words, its unit, what it takes and what leaving it out means.
std::string LateralOptionHelp(const korven::LateralField& f) {
  std::string help = f.description;
  if (f.unit[0] != '\0') help += std::string(" (") + f.unit + ")";
  help += "; ";
  if (f.kind != korven::SettingKind::Number) help += korven::ChoicesText(f);
  if (f.kind == korven::SettingKind::ChoiceOrNumber) {
    help += std::string(", or ") +
            (f.rangeNote != nullptr ? f.rangeNote : "a number");
  }
  if (f.kind != korven::SettingKind::Choice) {
    help += (f.kind == korven::SettingKind::Number ? "from " : " from ") +
            korven::RangeText(f.minimum, f.maximum, "", '.', " to ");
  }
  help += std::string(" (default: ") + f.defaultText + ")";
  return help;
}

// The placeholder of a setting's value in the help: its choices, and
// NUMBER where it takes one.
std::string LateralTypeName(const korven::LateralField& f) {
  std::string name;
  if (f.kind != korven::SettingKind::Number) name = f.choices;
  if (f.kind == korven::SettingKind::ChoiceOrNumber) name += "|FACTOR";
  if (f.kind == korven::SettingKind::Number) name = "NUMBER";
  return name;
}

// Reads `--load NAME:P,M,H` (with the comma as decimal separator
// NAME:P;M;H). Empty on success, else why the text is no load case.
std::string ReadLoadOption(const std::string& text, char sep,
                           korven::LoadCaseTexts& c) {
  const char between = sep == ',' ? ';' : ',';
  const std::string form =
      std::string("NAME:P") + between + "M" + between + "H";
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    return "--load \"" + text + "\": give a load case as " + form;
  }
  c.name = text.substr(0, colon);
  if (c.name.empty()) {
    return "--load \"" + text + "\": the load case has no name; give it as " +
           form;
  }
  std::string* loads[] = {&c.P, &c.M, &c.H};
  std::size_t start = colon + 1;
  for (std::size_t k = 0; k < std::size(loads); ++k) {
    const std::size_t end = text.find(between, start);
    const bool last = k + 1 == std::size(loads);
    if (last != (end == std::string::npos)) {
      return "--load \"" + text + "\": give a load case as " + form +
             (sep == ',' ? " (with --decimal-separator , the loads are "
                           "separated by ';')"
                         : "");
    }
    *loads[k] = text.substr(start, last ? std::string::npos : end - start);
    start = end + 1;
  }
  return std::string();
}

// The report and the diagram of a single case, written where asked: a
// file, or standard output for kStandardStream.
struct CaseFiles {
  std::optional<std::filesystem::path> report;   // HTML
  std::optional<std::filesystem::path> diagram;  // SVG
  std::optional<std::filesystem::path> dxf;      // the drawing, DXF
  korven::TitleBlock titleBlock;                 // heads the report

  // True when one of them goes to standard output, in place of the listing.
  bool toStandardOutput() const {
    return report == kStandardStream || diagram == kStandardStream;
  }
};

// Date and time of a report, local: "2026-12-13 14:20".
std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  char text[32] = "";
  if (localtime_r(&t, &local) != nullptr) {
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  }
  return text;
}

// A report written as the printed pages: a file whose name ends in ".pdf"
// (in any case); any other is HTML.
bool IsPdfName(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name.size() < 4) return false;
  std::string suffix = name.substr(name.size() - 4);
  for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return suffix == ".pdf";
}

// Writes the report as a PDF file: empty, or why it could not be written.
std::string WritePdf(const korven::Report& report,
                     const std::filesystem::path& path) {
  PdfReports pdf(path.string());
  pdf.Add(report);
  return pdf.Finish() ? std::string() : pdf.error();
}

// Writes the asked files of a completed case. False, with a message on
// standard error naming the file, when one could not be written (one
// asked on standard output fails the output, reported at its end).
bool WriteCaseFiles(const CaseResult& r, char sep, const CaseFiles& files) {
  if (!files.report && !files.diagram && !files.dxf) return true;
  if (r.failed()) {
    Tell(files.dxf && !files.report && !files.diagram
             ? "no drawing: the case could not be computed"
             : "no report or diagram: the case could not be computed");
    return false;
  }
  bool written = true;
  if (files.dxf) {
    // The title block of the drawing is dated like the report when no date
    // was given.
    korven::TitleBlock title = files.titleBlock;
    if (title.date.empty()) title.date = Now().substr(0, 10);
    const std::string reason = korven::WritePileDxf(r.outcome, title, *files.dxf);
    if (!reason.empty()) {
      Tell("cannot write " + QuotedName(files.dxf->string()) + ": " + reason);
      written = false;
    }
  }
  if (!files.report && !files.diagram) return written;
  const korven::Report report =
      korven::BuildReport(r.outcome,
                          {"", KORVEN_VERSION, Now(), sep, files.titleBlock});
  const auto write = [&](const std::filesystem::path& path,
                         const std::string& content) {
    if (path == kStandardStream) {
      PutOut(content);
      return;
    }
    const std::string reason = korven::ReplaceFile(path, content);
    if (reason.empty()) return;
    Tell("cannot write " + QuotedName(path.string()) + ": " + reason);
    written = false;
  };
  if (files.report && *files.report != kStandardStream &&
      IsPdfName(*files.report)) {
    const std::string reason = WritePdf(report, *files.report);
    if (!reason.empty()) {
      Tell("cannot write " + QuotedName(files.report->string()) + ": " +
           reason);
      written = false;
    }
  } else if (files.report) {
    write(*files.report, korven::ReportHtml(report));
  }
  if (files.diagram) write(*files.diagram, korven::DiagramSvg(report));
  return written;
}

// What the output of one pile shows besides the results of a single case.
struct PileForm {
  bool designData = false;  // design data were given: JSON gives them
  bool loadCases = false;   // load cases were given: their designs and the
                            // envelope
  bool titleBlock = false;  // a title block text was given: JSON gives them
  bool checks = false;      // --checks: the listing lists the checks, and a
                            // failing one gives kExitCheckFails
  bool soil = false;        // soil layers were given: the listing lists them
};

int RunOnePile(const CaseTexts& texts, const PileCases& pile,
               const korven::SoilTexts& soil,
               const korven::LateralTexts& lateral, const PileForm& form,
               char sep, bool json,
               std::optional<std::filesystem::path> drawingFile,
               const CaseFiles& files) {
  CalcHost host(sep, std::move(drawingFile));
  host.SetLateralTexts(lateral);
  const CaseResult& r = host.Run(texts, pile, soil);
  const bool filesWritten = WriteCaseFiles(r, sep, files);
  if (json) {
    const std::string text =
        CaseJson(texts, r,
                 {nullptr, form.designData, form.loadCases,
                  form.titleBlock ? &files.titleBlock : nullptr})
            .dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    PutOut(text + '\n');
  } else if (r.failed()) {
    Tell(r.outcome.errorText);
  } else if (!files.toStandardOutput()) {
    std::string more;
    if (form.loadCases) more += LoadCaseListing(r.outcome);
    if (form.soil) more += SoilListing(r.outcome);
    more += PileListing(r.outcome);
    more += DesignDataListing(r.outcome);
    if (form.checks) more += ChecksListing(r.outcome);
    PutOut(ResultListing(r, more));
  }
  if (!r.outcome.fileError.empty()) Tell(r.outcome.fileError);
  if (r.failed() || !r.outcome.fileError.empty() || !filesWritten) {
    return kExitCaseFailed;
  }
  if (form.checks && !korven::FailingCheckNames(r.outcome.checks).empty()) {
    return kExitCheckFails;
  }
  return kExitComputed;
}

// True when standard output was closed when the program started (it is
// held on the null device since, written to as if closed).
bool standardOutputClosed = false;

// Holds each of standard input, output and error that is closed open on
// the null device the wrong way round, so it fails to be read (input) or
// written (output, error) as a closed one would, and no file the program
// opens takes its number: a table opened as descriptor 1 would be taken
// for the file the results go to.
void HoldClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == 1) standardOutputClosed = true;
    // The lowest free number: fd, those below it being open.
    ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
  }
}

// True when `a` and `b` are the same ordinary file.
bool SameOrdinaryFile(const struct stat& a, const struct stat& b) {
  return S_ISREG(a.st_mode) && S_ISREG(b.st_mode) && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// With `checks`, a table whose rows were all designed but one of which
// fails a check ends with kExitCheckFails.
int RunTable(const std::string& path, const BatchOptions& options,
             bool checks) {
  const bool json = options.json;
  if (standardOutputClosed) {
    // Nothing computed could be written: said before the table is opened.
    Tell(ResultsWriteError(EBADF));
    return kExitOutput;
  }
  const std::string name =
      path == kStandardStream ? "standard input" : QuotedName(path);
  int fd = 0;
  if (path != kStandardStream) {
    fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
      Tell("cannot open " + name + ": " + std::strerror(errno));
      return kExitUsage;
    }
  }
  const BatchSummary summary = RunBatch(fd, stdout, options);
  if (fd != 0) ::close(fd);
  if (!summary.writeError.empty()) {
    Tell(summary.writeError);
    return kExitOutput;
  }
  if (!summary.tableError.empty()) {
    Tell(name + ": " + summary.tableError);
    return kExitUsage;
  }
  if (summary.failed > 0) {
    const char* what = options.piles() ? " pile" : " case";
    Tell(name + ": " + std::to_string(summary.failed) + " of " +
         std::to_string(summary.rows) + what +
         (summary.rows == 1 ? "" : "s") +
         " could not be computed; see " +
         (json ? "their \"error\" member" : "their error column"));
    return kExitCaseFailed;
  }
  if (checks && summary.checksFailed > 0) {
    const char* what = options.piles() ? " pile" : " case";
    Tell(name + ": " + std::to_string(summary.checksFailed) + " of " +
         std::to_string(summary.rows) + what +
         (summary.rows == 1 ? "" : "s") + " fail" +
         (summary.checksFailed == 1 ? "s" : "") + " a check; " +
         (json ? "see their \"checks\" member"
               : "--json gives every check of each"));
    return kExitCheckFails;
  }
  return kExitComputed;
}

// The file `path` names once the links it ends in are followed, as the
// writer of the files follows them (to a target that may not exist yet),
// absolute and without . or .. (the links of the folders on its way that
// exist followed too).
std::filesystem::path Resolved(std::filesystem::path path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (int links = 0; links < 40 && fs::is_symlink(fs::symlink_status(path, ec));
       ++links) {
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return path.lexically_normal();
  const fs::path canonical = fs::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : canonical;
}

// A file the run reads or writes: the option that names it ("--input",
// "--report", "--report -", "--json", "standard output") and its path;
// none: standard input for one that reads, standard output for one that
// writes.
struct RunFile {
  std::string name;
  std::optional<std::filesystem::path> file;
  bool writes = true;
};

// The file `f` stands for as it is now; false where there is none (a path
// not there yet).
bool Identity(const RunFile& f, struct stat& st) {
  if (f.file) return ::stat(f.file->c_str(), &st) == 0;
  return ::fstat(f.writes ? 1 : 0, &st) == 0;
}

// True when `a` and `b` are one file, the one written replacing or mixing
// with the other: the same ordinary file where both exist (a second hard
// link, a symbolic link, another path to it count as the same file), the
// same path once resolved where neither does.
bool SameFile(const RunFile& a, const RunFile& b) {
  struct stat sa {};
  struct stat sb {};
  const bool aExists = Identity(a, sa);
  const bool bExists = Identity(b, sb);
  if (aExists || bExists) return aExists && bExists && SameOrdinaryFile(sa, sb);
  return a.file && b.file && Resolved(*a.file) == Resolved(*b.file);
}

// The one check of the files of a run: why one file written would replace
// (or be mixed with) another written, or one the run reads; empty when
// each file written has its own. `files` in the order they are written,
// those read first.
std::string SharedFile(const std::vector<RunFile>& files) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t k = i + 1; k < files.size(); ++k) {
      const RunFile& a = files[i];
      const RunFile& b = files[k];
      if (!a.writes && !b.writes) continue;
      if (a.writes && b.writes && !a.file && !b.file) {
        return a.name + " and " + b.name + " both write to standard output";
      }
      if (!SameFile(a, b)) continue;
      if (a.writes && b.writes) {
        const RunFile& file = a.file ? a : b;
        const RunFile& other = a.file ? b : a;
        return file.name + " and " + other.name + " write the same file " +
               QuotedName(file.file->string());
      }
      const RunFile& writer = a.writes ? a : b;
      const RunFile& reader = a.writes ? b : a;
      const RunFile& named = reader.file ? reader : writer;
      return writer.name + " would write over the file " + reader.name +
             " reads (" +
             (named.file ? QuotedName(named.file->string())
                         : std::string("standard input")) +
             ")";
    }
  }
  return std::string();
}

// Reads a design file whole, up to one byte past what the reader takes
// (it then says the file is too large). Empty on success, else why.
std::string ReadDesignBytes(const std::string& path, std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return std::strerror(errno);
  bytes.clear();
  char buffer[65536];
  std::size_t n = 0;
  errno = 0;
  while (bytes.size() <= korven::kDesignFileMaxBytes &&
         (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    bytes.append(buffer, n);
  }
  const bool failed = std::ferror(f) != 0;
  const int error = errno;
  std::fclose(f);
  if (failed) return error != 0 ? std::strerror(error) : "read error";
  return std::string();
}

// Reads the soil of --soil and --water-table into `soil`: the layers of the
// table at `path` (kStandardStream: standard input), each row a layer, and
// the water table as typed. Empty on success, else why the soil cannot be
// used, naming the file or the option: a table that cannot be read, one
// with no layer, a layer or a water table the run would refuse (the run's
// own message, naming the layer and its value).
std::string ReadSoilOptions(const std::string* path,
                            const std::string* waterTable, char sep,
                            korven::SoilTexts& soil) {
  if (waterTable != nullptr) {
    soil.waterTable = *waterTable;
    const korven::SoilReading water =
        korven::ReadSoilProfile(korven::SoilTexts{{}, *waterTable}, sep);
    if (!water.refusal.empty()) return "--water-table: " + water.refusal;
  }
  if (path == nullptr) return std::string();
  const std::string name =
      *path == kStandardStream ? "standard input" : QuotedName(*path);
  int fd = 0;
  if (*path != kStandardStream) {
    fd = ::open(path->c_str(), O_RDONLY);
    if (fd < 0) return "cannot open " + name + ": " + std::strerror(errno);
  }
  const std::string why = korven::calc::ReadTableCsv(
      korven::kSoilTable, fd, CsvDelimiter(sep), soil.layers);
  if (fd != 0) ::close(fd);
  if (!why.empty()) return name + ": " + why;
  if (soil.layers.empty()) {
    return name + ": the soil table has no layer; give one a row, from the "
                  "ground surface down";
  }
  const korven::SoilReading reading = korven::ReadSoilProfile(soil, sep);
  if (!reading.refusal.empty()) return name + ": " + reading.refusal;
  return std::string();
}

}  // namespace

int Main(int argc, char** argv) {
  CLI::App app(kDescription, kProgram);
  app.footer(kFooter);
  app.set_version_flag("--version", std::string(kProgram) + " " + KORVEN_VERSION,
                       "Print the version and exit");

  // A value that is itself an option ("--capSide --json") is an option
  // whose value was left out, not a text: checked first on every option
  // that takes a value. A value merely beginning with '-' ("-807.84") is a
  // value.
  std::vector<std::string> optionNames;  // "--json", ...: filled once all are added
  const CLI::Validator notAnOption(
      [&optionNames](std::string& value) -> std::string {
        for (const std::string& name : optionNames) {
          if (value.starts_with(name) &&
              (value.size() == name.size() || value[name.size()] == '=')) {
            return "\"" + value + "\" is " +
                   (value == name ? "an option" : "the option " + name) +
                   ", not its value";
          }
        }
        return std::string();
      },
      "", "NotAnOption");

  CaseTexts texts;
  std::array<CLI::Option*, kCaseFields.size()> caseOptions{};
  for (std::size_t i = 0; i < kCaseFields.size(); ++i) {
    caseOptions[i] = app.add_option(std::string("--") + kCaseFields[i].name,
                                    texts[i], OptionHelp(kCaseFields[i]))
                         ->type_name("TEXT")
                         ->group(i < kTypedInputCount ? "Case" : "Design data")
                         ->check(notAnOption);
  }

  std::vector<std::string> loadTexts;
  CLI::Option* load =
      app.add_option("--load", loadTexts,
                     "A load case of the pile: its name, P (kN), M (kN.cm) "
                     "and H (kN), as W2:1500,20000,40 (with "
                     "--decimal-separator , W2:1500;20000;40); repeat it for "
                     "more cases")
          ->type_name("NAME:P,M,H")
          ->group("Load cases")
          ->expected(1)
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
          ->check(notAnOption);
  std::string loadsPath;
  CLI::Option* loads =
      app.add_option("--loads", loadsPath,
                     "Load cases of the pile from a CSV table with the "
                     "columns P, M, H and, optionally, name (- reads "
                     "standard input)")
          ->type_name("FILE")
          ->group("Load cases")
          ->check(notAnOption);
  std::string caseName;
  CLI::Option* caseNameOption =
      app.add_option("--case-name", caseName,
                     "The name of the load case of --axialLoad, --moment "
                     "and --horizontalLoad among the others (default: 1)")
          ->type_name("NAME")
          ->group("Load cases")
          ->check(notAnOption);
  bool eitherDirection = false;
  app.add_flag("--either-direction", eitherDirection,
                   "The moment may act in either direction: every load case "
                   "is also designed with -M and -H")
          ->group("Load cases");
  std::string groupBy;
  CLI::Option* groupByOption =
      app.add_option("--group-by", groupBy,
                     "With --batch: consecutive rows with the same text in "
                     "COLUMN are the load cases of one pile, written as one "
                     "row")
          ->type_name("COLUMN")
          ->group("Load cases")
          ->check(notAnOption);

  std::string soilPath;
  CLI::Option* soilOption =
      app.add_option("--soil", soilPath,
                     "The clay layers the pile stands in, from a CSV table "
                     "with the columns top (m) and N and, optionally, name, "
                     "su (kPa), gamma (kN/m3), eps50, py and k (kN/m3) (- "
                     "reads standard input)")
          ->type_name("FILE")
          ->group("Soil")
          ->check(notAnOption);
  std::string waterTable;
  CLI::Option* waterTableOption =
      app.add_option("--water-table", waterTable,
                     "Depth of the ground water below the ground surface "
                     "(m; default: at the surface)")
          ->type_name("M")
          ->group("Soil")
          ->check(notAnOption);

  // The settings of the lateral analysis, an option each, as described
  // once (kLateralFields).
  korven::LateralTexts lateral;
  std::array<CLI::Option*, korven::kLateralFields.size()> lateralOptions{};
  for (std::size_t i = 0; i < korven::kLateralFields.size(); ++i) {
    const korven::LateralField& f = korven::kLateralFields[i];
    lateralOptions[i] =
        app.add_option(std::string("--") + f.option, lateral.texts[i],
                       LateralOptionHelp(f))
            ->type_name(LateralTypeName(f))
            ->group("Lateral analysis")
            ->check(notAnOption);
  }

  std::string batchPath;
  CLI::Option* batch =
      app.add_option("--batch", batchPath,
                     "Compute every row of a CSV table (- reads standard input)")
          ->type_name("FILE")
          ->check(notAnOption);

  std::string inputPath;
  CLI::Option* inputOption =
      app.add_option("--input", inputPath,
                     "Run the pile saved in a design file (.korven); options "
                     "given as well override its values")
          ->type_name("FILE")
          ->group("Design file")
          ->check(notAnOption);
  std::string savePath;
  CLI::Option* saveOption =
      app.add_option("--save", savePath,
                     "Also save the pile as given to a design file (.korven) "
                     "the window opens")
          ->type_name("FILE")
          ->group("Design file")
          ->check(notAnOption);

  bool json = false;
  app.add_flag("--json", json, "Write JSON instead of text or CSV");
  bool checks = false;
  app.add_flag(
      "--checks", checks,
      "List every check of the design after the results, and exit with "
      "status 5 when the design completes but a check fails (with --batch: "
      "when every row was designed and one fails a check)");

  std::string separator = ".";
  app.add_option("--decimal-separator", separator,
                 "Decimal separator of the texts read and written: . (the "
                 "default) or ,")
      ->type_name("SEP")
      ->check(notAnOption)
      ->check(CLI::Validator(
          [](std::string& s) -> std::string {
            return s == "." || s == "," ? std::string()
                                        : "must be . or , (not \"" + s + "\")";
          },
          "", "DecimalSeparator"));

  std::string jobsText;
  CLI::Option* jobsOption =
      app.add_option("--jobs", jobsText,
                     "Rows of a --batch table computed at once, a whole "
                     "number from 1 (default: the cores available)")
          ->type_name("N")
          ->check(notAnOption)
          ->check(CLI::Validator(
              [](std::string& s) -> std::string {
                const bool whole =
                    !s.empty() && s.find_first_not_of("0123456789") ==
                                      std::string::npos;
                return whole && s.find_first_not_of('0') != std::string::npos
                           ? std::string()
                           : "must be a whole number from 1 (not \"" + s +
                                 "\")";
              },
              "", "Jobs"));

  std::string drawingPath;
  CLI::Option* drawing =
      app.add_option("--drawing-file", drawingPath,
                     "Also write the six-line drawing-data file of the case "
                     "to PATH (none is written otherwise)")
          ->type_name("PATH")
          ->check(notAnOption);

  std::string reportPath;
  CLI::Option* report =
      app.add_option("--report", reportPath,
                     "Also write the calculation report of the case (HTML, "
                     "the N-M diagram inline) to FILE; - writes it to "
                     "standard output in place of the listing")
          ->type_name("FILE")
          ->check(notAnOption);
  std::string dxfPath;
  CLI::Option* dxfOption =
      app.add_option("--dxf", dxfPath,
                     "Also write the drawing of the pile (DXF, in cm: the "
                     "elevation in its cap, the cross-section with the "
                     "suggested bars and links, the title block) to FILE")
          ->type_name("FILE")
          ->check(notAnOption);
  std::string diagramPath;
  CLI::Option* diagram =
      app.add_option("--diagram", diagramPath,
                     "Also write the N-M interaction diagram of the case "
                     "(SVG) to FILE; - writes it to standard output in place "
                     "of the listing")
          ->type_name("FILE")
          ->check(notAnOption);

  // The title block of the report: texts outside the design, each one
  // line, since a page header and a table cell hold a line.
  const CLI::Validator oneLine(
      [](std::string& value) -> std::string {
        const bool control =
            std::any_of(value.begin(), value.end(), [](char c) {
              return static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
            });
        return control ? "\"" + value +
                             "\" holds a control character (a line break, a "
                             "tab); a field of the title block is one line "
                             "of text"
                       : std::string();
      },
      "", "OneLine");
  korven::TitleBlock titleBlock;
  std::vector<CLI::Option*> titleOptions;
  for (const korven::TitleBlockField& f : korven::kTitleBlockFields) {
    std::string help = std::string(f.caption) +
                       " in the title block of the report, the DXF drawing "
                       "and the design file";
    if (f.member == &korven::TitleBlock::date) {
      help += " (default: the date of the run)";
    }
    titleOptions.push_back(
        app.add_option(std::string("--") + f.option, titleBlock.*f.member,
                       help)
            ->type_name("TEXT")
            ->group("Title block")
            ->check(notAnOption)
            ->check(oneLine));
  }

  for (const CLI::Option* o : app.get_options()) {
    for (const std::string& name : o->get_lnames()) optionNames.push_back("--" + name);
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    // --help, --version: standard output, status 0
    std::ostringstream text;
    app.exit(e, text, text);
    std::string out = text.str();
    if (!out.empty() && out.back() != '\n') out += '\n';
    PutOut(out);
    return OutputWritten() ? kExitComputed : kExitOutput;
  } catch (const CLI::ParseError& e) {
    return UsageError(e.what());
  }

  const char sep = separator[0];
  // The settings given, read as the run reads them: one it would refuse is
  // refused here, by its option.
  if (const korven::LateralReading reading =
          korven::ReadLateralSettings(lateral, sep);
      !reading.refusal.empty()) {
    return UsageError(LateralRefusal(reading, korven::InputNaming::Option));
  }
  // The soil layer by layer gives the blow counts: Nsh and Np beside it
  // would give the soil twice, whatever their values.
  if (soilOption->count() > 0) {
    for (const std::size_t i : {korven::calc::CaseField("blowsShaft"),
                                korven::calc::CaseField("blowsPoint")}) {
      if (caseOptions[i]->count() > 0) {
        return UsageError(
            "--soil and " + caseOptions[i]->get_name() +
            " both give the soil: with --soil the blow counts come from "
            "its layers (the shaft's length-weighted mean N, the N at the "
            "toe); leave out " + caseOptions[i]->get_name());
      }
    }
  }
  if (soilOption->count() > 0 && soilPath.empty()) {
    return UsageError("--soil: the path is empty");
  }
  // Standard input is read once: by one option at most.
  {
    std::vector<std::string> fromStandardInput;
    if (batch->count() > 0 && batchPath == kStandardStream) {
      fromStandardInput.push_back("--batch -");
    }
    if (loads->count() > 0 && loadsPath == kStandardStream) {
      fromStandardInput.push_back("--loads -");
    }
    if (soilOption->count() > 0 && soilPath == kStandardStream) {
      fromStandardInput.push_back("--soil -");
    }
    if (fromStandardInput.size() > 1) {
      return UsageError(fromStandardInput[0] + " and " + fromStandardInput[1] +
                        " both read standard input; give one of them a file");
    }
  }
  // The options that give a pile: its inputs and its load cases.
  const CLI::Option* firstInput = nullptr;
  for (const CLI::Option* o : caseOptions) {
    if (firstInput == nullptr && o->count() > 0) firstInput = o;
  }
  for (const CLI::Option* o : {load, loads, caseNameOption, inputOption}) {
    if (firstInput == nullptr && o->count() > 0) firstInput = o;
  }
  if (groupByOption->count() > 0 && batch->count() == 0) {
    return UsageError("--group-by groups the rows of a table; give the "
                      "table with --batch FILE");
  }
  if (batch->count() > 0) {
    if (firstInput != nullptr) {
      return UsageError("--batch takes its cases from the table; it cannot "
                        "be combined with " + firstInput->get_name());
    }
    for (const CLI::Option* single :
         {drawing, diagram, dxfOption, saveOption}) {
      if (single->count() > 0) {
        return UsageError(single->get_name() +
                          " writes a file of a single case; it cannot be "
                          "combined with --batch");
      }
    }
    // The reports of a table are one PDF file, a pile a report.
    const bool pdf = report->count() > 0;
    if (pdf && (reportPath == kStandardStream || !IsPdfName(reportPath))) {
      return UsageError("--report with --batch writes the report of every "
                        "pile to one PDF file: give a file name ending in "
                        ".pdf");
    }
    for (const CLI::Option* title : titleOptions) {
      if (title->count() > 0 && !pdf) {
        return UsageError(title->get_name() +
                          " heads the report of a single case, or with "
                          "--batch the PDF report of every pile (--report "
                          "FILE.pdf)");
      }
    }
    if (groupByOption->count() > 0 && groupBy.empty()) {
      return UsageError("--group-by: the column name is empty");
    }
    int jobs = AvailableCores();
    if (jobsOption->count() > 0) {
      // Digits only (checked above); beyond the cap, or beyond what a long
      // holds, is the cap.
      unsigned long n = 0;
      const auto [end, ec] =
          std::from_chars(jobsText.data(), jobsText.data() + jobsText.size(), n);
      jobs = ec == std::errc() && n < static_cast<unsigned long>(kMaxJobs)
                 ? static_cast<int>(n)
                 : kMaxJobs;
    }
    BatchOptions options;
    options.sep = sep;
    options.json = json;
    options.jobs = jobs;
    options.groupBy = groupBy;
    options.eitherDirection = eitherDirection;
    options.lateral = lateral;
    // The table is no file the results or the report are written to (the
    // rows written would be read again, or the table replaced).
    std::vector<RunFile> files;
    if (batchPath == kStandardStream) {
      files.push_back({"--batch -", std::nullopt, false});
    } else {
      files.push_back({"--batch", std::filesystem::path(batchPath), false});
    }
    if (!standardOutputClosed) {
      files.push_back({json ? "--json" : "standard output", std::nullopt});
    }
    if (soilOption->count() > 0 && soilPath != kStandardStream) {
      files.insert(files.begin() + 1,
                   {"--soil", std::filesystem::path(soilPath), false});
    }
    if (pdf) files.push_back({"--report", std::filesystem::path(reportPath)});
    if (const std::string shared = SharedFile(files); !shared.empty()) {
      return UsageError(shared);
    }
    // The soil of every pile, read and checked before the table.
    if (const std::string why = ReadSoilOptions(
            soilOption->count() > 0 ? &soilPath : nullptr,
            waterTableOption->count() > 0 ? &waterTable : nullptr, sep,
            options.soil);
        !why.empty()) {
      Tell(why);
      return kExitUsage;
    }
    if (!pdf) return RunTable(batchPath, options, checks);
    // Every pile's report from a new page, headed by the title block given,
    // the pile mark, when none is given, the pile's name in the table.
    PdfReports reports(reportPath);
    if (!reports.error().empty()) {
      Tell("cannot write " + QuotedName(reportPath) + ": " + reports.error());
      return kExitOutput;
    }
    const std::string date = Now();
    options.onRun = [&](const korven::RunOutcome& outcome,
                        const std::string& name) {
      korven::ReportOptions ro{"", KORVEN_VERSION, date, sep, titleBlock};
      if (ro.titleBlock.pileMark.empty()) ro.titleBlock.pileMark = name;
      reports.Add(korven::BuildReport(outcome, ro));
    };
    const int status = RunTable(batchPath, options, checks);
    if (!reports.Finish()) {
      Tell("cannot write " + QuotedName(reportPath) + ": " + reports.error());
      // A report not written outranks a failing check.
      return status == kExitCheckFails ? kExitOutput
                                       : std::max(status, kExitOutput);
    }
    return status;
  }
  if (jobsOption->count() > 0 && firstInput != nullptr) {
    return UsageError("--jobs sets how many rows of a table are computed at "
                      "once; it cannot be combined with a single case");
  }
  if (firstInput == nullptr) {
    return UsageError(
        "nothing to compute: give a case with --pileDiameter, --pileDepth, "
        "--axialLoad, --moment, --horizontalLoad, --barCount, --cover and "
        "--epsUd, a design file with --input FILE, or a table with --batch "
        "FILE");
  }

  // The load cases: those of the options --axialLoad, --moment and
  // --horizontalLoad first, where one of them is given; then each --load
  // in turn, then the rows of --loads.
  PileForm form;
  form.loadCases = load->count() > 0 || loads->count() > 0 || eitherDirection;
  form.checks = checks;
  for (std::size_t i = kTypedInputCount; i < kCaseFields.size(); ++i) {
    form.designData = form.designData || caseOptions[i]->count() > 0;
  }
  for (const CLI::Option* title : titleOptions) {
    form.titleBlock = form.titleBlock || title->count() > 0;
  }
  // A design file: its values where no option gives one.
  std::optional<korven::DesignTexts> saved;
  if (inputOption->count() > 0) {
    const std::string name = QuotedName(inputPath);
    std::string bytes;
    if (const std::string why = ReadDesignBytes(inputPath, bytes); !why.empty()) {
      Tell("cannot open " + name + ": " + why);
      return kExitUsage;
    }
    const korven::DesignFileResult read = korven::ReadDesignFile(bytes);
    if (!read.ok) {
      Tell(name + ": " + read.error);
      return kExitUsage;
    }
    saved = korven::ApplyDesignFile(read.file, sep);
    for (std::size_t i = 0; i < kCaseFields.size(); ++i) {
      if (caseOptions[i]->count() > 0) continue;
      if (i < kTypedInputCount) {
        texts[i] = saved->texts[i];
      } else if (!korven::IsDefaultValue(
                     kCaseFields[i], read.file.designData[i - kTypedInputCount])) {
        // The program's values are left out, as when not given.
        texts[i] = saved->texts[i];
        form.designData = true;
      }
    }
    for (std::size_t k = 0; k < korven::kTitleBlockFields.size(); ++k) {
      const auto member = korven::kTitleBlockFields[k].member;
      if (titleOptions[k]->count() > 0) continue;
      titleBlock.*member = saved->titleBlock.*member;
      form.titleBlock = form.titleBlock || !(titleBlock.*member).empty();
    }
    form.loadCases = form.loadCases || !saved->loadCases.more.empty() ||
                     saved->loadCases.eitherDirection;
  }
  const bool loadsGiven = load->count() > 0 || loads->count() > 0;

  std::vector<korven::LoadCaseTexts> named;
  for (const std::string& text : loadTexts) {
    const std::string why = ReadLoadOption(text, sep, named.emplace_back());
    if (!why.empty()) return UsageError(why);
  }
  if (loads->count() > 0) {
    const std::string name =
        loadsPath == kStandardStream ? "standard input" : QuotedName(loadsPath);
    int fd = 0;
    if (loadsPath != kStandardStream) {
      fd = ::open(loadsPath.c_str(), O_RDONLY);
      if (fd < 0) {
        Tell("cannot open " + name + ": " + std::strerror(errno));
        return kExitUsage;
      }
    }
    const std::string why = ReadLoadCases(fd, sep, named);
    if (fd != 0) ::close(fd);
    if (!why.empty()) {
      Tell(name + ": " + why);
      return kExitUsage;
    }
  }
  // The soil: the design file's, its layers replaced by those of --soil
  // and its water table by --water-table where given.
  korven::SoilTexts soil;
  if (saved) soil = saved->soil;
  if (soilOption->count() > 0) soil.layers = {};
  if (const std::string why = ReadSoilOptions(
          soilOption->count() > 0 ? &soilPath : nullptr,
          waterTableOption->count() > 0 ? &waterTable : nullptr, sep, soil);
      !why.empty()) {
    Tell(why);
    return kExitUsage;
  }
  form.soil = !soil.layers.empty();
  // The settings: the design file's, each replaced by its option where
  // given; read again, the file's being read now.
  if (saved) {
    for (std::size_t i = 0; i < korven::kLateralFields.size(); ++i) {
      if (lateralOptions[i]->count() == 0) lateral.texts[i] = saved->lateral.texts[i];
    }
    if (const korven::LateralReading reading =
            korven::ReadLateralSettings(lateral, sep);
        !reading.refusal.empty()) {
      // Named as it was given: by its option, or as the file's member.
      if (lateralOptions[static_cast<std::size_t>(reading.field)]->count() > 0) {
        return UsageError(LateralRefusal(reading, korven::InputNaming::Option));
      }
      Tell(QuotedName(inputPath) + ": lateral." +
           LateralRefusal(reading, korven::InputNaming::Column));
      return kExitUsage;
    }
  }
  // A design file's first case stands as these options would.
  const bool loadOptions = saved || caseOptions[kAxialLoad]->count() > 0 ||
                           caseOptions[kMoment]->count() > 0 ||
                           caseOptions[kHorizontalLoad]->count() > 0;
  if (caseNameOption->count() > 0 && !saved &&
      (!loadOptions || !form.loadCases)) {
    return UsageError(
        "--case-name names the load case of --axialLoad, --moment and "
        "--horizontalLoad among others given by --load, --loads or "
        "--either-direction");
  }
  if (!loadOptions && named.empty() && loads->count() > 0) {
    return UsageError("the pile has no load case: the --loads table has no "
                      "row, and neither --axialLoad, --moment, "
                      "--horizontalLoad nor --load is given");
  }
  PileCases pile;
  pile.cases.eitherDirection =
      eitherDirection || (saved && saved->loadCases.eitherDirection);
  auto more = named.begin();
  if (loadOptions) {
    // A design file's first case keeps its name unless --case-name gives one.
    pile.cases.firstName = saved && caseNameOption->count() == 0
                               ? saved->loadCases.firstName
                               : caseName;
  } else if (!named.empty()) {
    // The first named case is the first of the pile.
    pile.cases.firstName = named.front().name;
    texts[kAxialLoad] = named.front().P;
    texts[kMoment] = named.front().M;
    texts[kHorizontalLoad] = named.front().H;
    pile.cases.firstNamed = true;
    ++more;
  }
  pile.cases.more.assign(std::make_move_iterator(more),
                         std::make_move_iterator(named.end()));
  // The file's cases beyond the first, unless --load or --loads give them.
  if (saved && !loadsGiven) pile.cases.more = saved->loadCases.more;
  for (std::size_t k = 0; k < pile.cases.more.size(); ++k) {
    if (pile.cases.more[k].name.empty()) {
      return UsageError("load case " + std::to_string(k + 2) +
                        " of the pile has no name");
    }
  }
  if (pile.cases.more.size() + 1 > kMaxPileCases) {
    return UsageError("more than " + std::to_string(kMaxPileCases) +
                      " load cases for one pile");
  }
  std::vector<std::string> names{pile.cases.firstName.empty()
                                     ? std::string("1")
                                     : pile.cases.firstName};
  for (const korven::LoadCaseTexts& c : pile.cases.more) names.push_back(c.name);
  // The file's "either direction" counts as the option does.
  if (const auto repeated =
          RepeatedCaseName(names, pile.cases.eitherDirection)) {
    return UsageError("two load cases go by the name \"" + repeated->name +
                      "\"");
  }
  std::optional<std::filesystem::path> drawingFile;
  if (drawing->count() > 0) {
    if (drawingPath.empty()) return UsageError("--drawing-file: the path is empty");
    if (drawingPath == kStandardStream) {
      return UsageError("--drawing-file: the drawing file is written to a "
                        "file, not to standard output (-); ./- names a "
                        "file called -");
    }
    drawingFile = drawingPath;
  }
  if (dxfOption->count() > 0) {
    if (dxfPath.empty()) return UsageError("--dxf: the path is empty");
    if (dxfPath == kStandardStream) {
      return UsageError("--dxf: the drawing is written to a file, not to "
                        "standard output (-); ./- names a file called -");
    }
  }
  CaseFiles files;
  files.titleBlock = titleBlock;
  for (const auto& [option, path, target] :
       {std::tuple{report, &reportPath, &files.report},
        std::tuple{diagram, &diagramPath, &files.diagram}}) {
    if (option->count() == 0) continue;
    if (path->empty()) return UsageError(option->get_name() + ": the path is empty");
    *target = *path;
  }
  // Every output of the case, each of which must have a file of its own,
  // none of them one the case was read from: the files read, then what
  // goes to standard output (the listing gives way to a report or a
  // diagram asked there), then the files in the order written.
  std::vector<RunFile> outputs;
  if (inputOption->count() > 0) {
    outputs.push_back({"--input", std::filesystem::path(inputPath), false});
  }
  if (loads->count() > 0) {
    if (loadsPath == kStandardStream) {
      outputs.push_back({"--loads -", std::nullopt, false});
    } else {
      outputs.push_back({"--loads", std::filesystem::path(loadsPath), false});
    }
  }
  if (soilOption->count() > 0) {
    if (soilPath == kStandardStream) {
      outputs.push_back({"--soil -", std::nullopt, false});
    } else {
      outputs.push_back({"--soil", std::filesystem::path(soilPath), false});
    }
  }
  if (json) {
    outputs.push_back({"--json", std::nullopt});
  } else if (!files.toStandardOutput()) {
    outputs.push_back({"standard output", std::nullopt});
  }
  if (drawingFile) outputs.push_back({"--drawing-file", drawingFile});
  if (dxfOption->count() > 0) {
    files.dxf = dxfPath;
    outputs.push_back({"--dxf", files.dxf});
  }
  if (saveOption->count() > 0) {
    if (savePath.empty()) return UsageError("--save: the path is empty");
    if (savePath == kStandardStream) {
      return UsageError("--save: the design file is written to a file, not "
                        "to standard output (-); ./- names a file called -");
    }
    outputs.push_back({"--save", std::filesystem::path(savePath)});
  }
  for (const auto& [option, target] :
       {std::pair{report, &files.report}, std::pair{diagram, &files.diagram}}) {
    if (!*target) continue;
    if (*target == kStandardStream) {
      outputs.push_back({option->get_name() + " -", std::nullopt});
    } else {
      outputs.push_back({option->get_name(), *target});
    }
  }
  if (const std::string shared = SharedFile(outputs); !shared.empty()) {
    return UsageError(shared);
  }
  // The pile is saved as given, before it is computed: one that cannot be
  // computed is kept all the same, to be put right later. Only what would
  // not open again as given (a number field that is no number, a text too
  // long) is refused, naming it.
  bool fileSaved = true;
  if (saveOption->count() > 0) {
    korven::DesignFile file;
    std::string why =
        korven::MakeDesignFile(texts, sep, titleBlock, pile.cases, soil,
                               lateral, file, korven::InputNaming::Option);
    if (why.empty()) why = korven::SaveDesignFile(savePath, file);
    if (!why.empty()) {
      Tell("cannot write " + QuotedName(savePath) + ": " + why);
      fileSaved = false;
    }
  }
  const int status = RunOnePile(texts, pile, soil, lateral, form, sep, json,
                                std::move(drawingFile), files);
  return fileSaved ? status : std::max(status, kExitCaseFailed);
}

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Blocks of a quarter megabyte and more (the strings of a record near
  // the reader's bounds) go back to the system when freed, so the memory
  // of a table stays that of the rows in flight; malloc would otherwise
  // raise this threshold after each such block and keep them.
  mallopt(M_MMAP_THRESHOLD, 1 << 18);
#endif
  HoldClosedStandardStreams();
#ifdef SIGXFSZ
  // A file grown past the limit on file sizes (ulimit -f) is a write that
  // fails, said with the file's name, the old file kept: not the end of
  // the process.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  int status = kExitSystem;
  try {
    status = Main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", kProgram);
    return kExitSystem;
  } catch (const std::exception& e) {
    Tell(e.what());
    return kExitSystem;
  }
  // Anything left unwritten is a failure of its own (a write error already
  // reported has its status).
  if (status != kExitOutput && !OutputWritten()) status = kExitOutput;
  return status;
}
