#pragma once
// A design file (".korven"): one pile as the user left it, in JSON
// (UTF-8), to be opened again in the window or run by korven-calc.
//
//   {
//     "format": "korven-design",
//     "version": 3,
//     "titleBlock": {"project": "...", "pileMark": "...", ...},
//     "inputs": {"pileDiameter": "60", ..., "capPenetration": "10"},
//     "designData": {"gammaF": 1.5, ..., "requiredCover": 75},
//     "loadCases": {"firstName": "", "more": [{"name": "W2", "P": "1500.5",
//                   "M": "20000", "H": "40"}]},
//     "soil": {"layers": [{"top": "0", "name": "soft clay", "N": "4",
//                          "su": "", "gamma": "7", "eps50": "",
//                          "py": "", "k": ""}, ...],
//              "waterTable": "1.5"},
//     "lateral": {"lateralMethod": "", "head": "fixed",
//                 "headRotationStiffness": "", "stickUp": "0.5",
//                 "pileStiffness": "", "Ec": ""},
//     "options": {"eitherDirection": false}
//   }
//
// Every member is required and no other is allowed, so a misspelt key is
// an error rather than a value silently left at its default.
//
// The rows of a table-valued input (the load cases beyond the first, the
// layers of the soil) are objects holding a text for each of the table's
// columns (input_tables.h), keyed by the column's name, at most the
// table's maxRows of them. A design without a soil profile of its own (the
// program's, made of Nsh and Np) has no layers: "layers": [] (and
// "waterTable": "" unless one was typed).
//
// The settings of the lateral analysis ("lateral") are a text for each of
// kLateralFields, keyed by its name; blank is the program's choice.
//
// Versions. Version 1 had no "soil" member: such a file still opens, with
// no layers. Version 2 had no "lateral" member and its layers no "py" nor
// "k": such a file opens with the program's settings and those cells
// blank. A file is always saved as version 3, whichever version it was
// opened from: a KORVEN that reads version 2 refuses it by its version,
// rather than by a member it does not know. A file of a later version
// (written by a newer KORVEN) is refused, naming its version.
//
// Numbers and the decimal separator. A file saved where the decimal
// separator is a comma opens with the same values where it is a point:
// - The typed number texts (the inputs of kind Number, the number cells of
//   every table's rows: the P, M, H of a load case, a layer's top, N, su,
//   gamma, eps50 and k; the depth of the water table; the settings of kind
//   Number, and a setting of kind ChoiceOrNumber given as a number) are
//   stored with a point: a text that reads as a
//   number with the separator in force (ParseNumber) is stored with its
//   separator replaced by '.'; an empty one (nothing or spaces) as it is.
//   Any other is not saved: "1,500" typed where the point is the separator
//   would open as 1.5 where the comma is. On opening, a stored number gets
//   the separator in force in place of its point, and a file holding a
//   number text that is neither is refused. The digits are kept as typed
//   ("1,50" is stored "1.50"), not rewritten as the value's shortest text.
// - The drawing-file texts (Bc, Dc, a, b), the names of the load cases and
//   of the layers, and the title block are texts, stored and shown exactly
//   as typed.
// - The design data in force are JSON numbers (with a point, as JSON
//   writes them); on opening they are shown with the separator in force,
//   the program's values by their own text ("1,5" or "1.5").

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "analysis/design_run.h"
#include "analysis/input_fields.h"
#include "analysis/input_tables.h"
#include "analysis/lateral_settings.h"
#include "analysis/load_cases.h"
#include "analysis/title_block.h"

namespace korven {

inline constexpr const char* kDesignFileFormat = "korven-design";
inline constexpr int kDesignFileVersion = 3;
// What the reader takes: the whole file, the load cases (the first one
// included, as korven-calc allows), and the bytes of any one text.
inline constexpr std::size_t kDesignFileMaxBytes = 1 << 20;
inline constexpr std::size_t kDesignFileMaxCases = kLoadCaseTable.maxRows;
inline constexpr std::size_t kDesignFileMaxText = 4096;

// What a text of a design file may hold: the one rule of the reader and of
// the writer, so that what one program saves every program opens. Every
// text: at most kDesignFileMaxText bytes of UTF-8. A field of the title
// block is one line: no control character. A number text (an input of
// kind Number, a number cell of a table's row, the depth of the water
// table) is empty or a number with a point.
enum class TextKind { Text, Line, Number };
// Empty when `text` may stand in a design file as `kind`, else why not,
// worded to follow the field's name ("is 5000 bytes long, more than the
// 4096 a design file holds").
std::string DesignTextProblem(std::string_view text, TextKind kind);

// The program's values of the design data, in the order of kInputFields.
std::array<double, kDesignDataCount> DefaultDesignData();

struct DesignFile {
  std::string format = kDesignFileFormat;
  // The version the file was read from; WriteDesignFile always writes
  // kDesignFileVersion, and two files of one design are equal whatever
  // their versions.
  int version = kDesignFileVersion;
  TitleBlock titleBlock;
  // The typed inputs (the first kTypedInputCount rows of kInputFields, in
  // their order), numbers with a point (see above).
  std::array<std::string, kTypedInputCount> inputs;
  // The design data in force (the rows after them, in their order).
  std::array<double, kDesignDataCount> designData = DefaultDesignData();
  // The load cases beyond the first (whose P, M, H are among the inputs),
  // their loads with a point; eitherDirection is stored among "options".
  LoadCases loadCases;
  // The soil profile (no layers: the program's profile): each layer a cell
  // for each column of kSoilTable, numbers with a point (see above).
  SoilTexts soil;
  // The settings of the lateral analysis, numbers with a point (see above).
  LateralTexts lateral;

  friend bool operator==(const DesignFile& a, const DesignFile& b);
};

// A file read, or why it could not be.
struct DesignFileResult {
  bool ok = false;
  DesignFile file;    // when ok
  std::string error;  // when not: what is wrong and where ("inputs.pileDiameter
                      // must be a text, not a number"); the caller adds the
                      // file name
};

// The file's bytes: pretty JSON (two spaces), members in the order above,
// the inputs and design data in the order of kInputFields, ending with a
// line break. Never throws for a text that is not UTF-8 (its bad bytes are
// written as U+FFFD).
std::string WriteDesignFile(const DesignFile& file);

// Reads a file's bytes. Never throws: bad bytes give an error naming the
// problem (not JSON, with its line and column; a member of the wrong
// type, missing or unknown; a newer version; too large; not UTF-8; more
// load cases or layers or a longer text than the bounds above).
DesignFileResult ReadDesignFile(std::string_view bytes);

// The bytes of `file` in `bytes`, and empty when they read back
// (ReadDesignFile) as the very same file; else why not, and nothing should
// be written.
std::string CheckedDesignFile(const DesignFile& file, std::string& bytes);

// Writes the file at `path` as the drawing file is written (ReplaceFile):
// atomically, the old file kept whole where the write fails. A file that
// would not read back as itself (CheckedDesignFile) is not written. Empty
// on success, else the reason.
std::string SaveDesignFile(const std::filesystem::path& path,
                           const DesignFile& file);

// The pile of a window, of the page or of korven-calc as a file, the one
// way each of them saves. `texts` are the input texts as shown with the
// separator `sep`; a design datum left empty is the program's value.
// Empty on success, else why, naming the field (as `naming` names the
// inputs; a load case by its name): a text the reader would refuse (too
// long, not UTF-8, a control character in the title block), a number field
// that is neither empty nor a number, a design datum that is not a number,
// more load cases than a file holds. `out` is then incomplete.
// Without a soil profile: the program's.
std::string MakeDesignFile(const InputTexts& texts, char sep,
                           const TitleBlock& titleBlock,
                           const LoadCases& loadCases, DesignFile& out,
                           InputNaming naming = InputNaming::Column);
// The same with the soil profile as typed with the separator `sep`; also
// refused, naming the layer ("Soil profile, layer 2 (soft clay), N(bpf)"):
// a layer without a cell for each column of kSoilTable, a number cell or
// the depth of the water table neither blank nor a number, a text the
// reader would refuse, more layers than kSoilTable.maxRows. The profile is
// not read as a run reads it: a layer out of order is saved as typed.
std::string MakeDesignFile(const InputTexts& texts, char sep,
                           const TitleBlock& titleBlock,
                           const LoadCases& loadCases, const SoilTexts& soil,
                           DesignFile& out,
                           InputNaming naming = InputNaming::Column);
// The same with the settings of the lateral analysis as typed; also
// refused, naming the setting as `naming` does (LateralCaption): a setting
// of kind Number neither blank nor a number, one of kind ChoiceOrNumber
// neither blank, one of its choices nor a number, a text the reader would
// refuse. A choice that is not one of the setting's is saved as typed (the
// run refuses it).
std::string MakeDesignFile(const InputTexts& texts, char sep,
                           const TitleBlock& titleBlock,
                           const LoadCases& loadCases, const SoilTexts& soil,
                           const LateralTexts& lateral, DesignFile& out,
                           InputNaming naming = InputNaming::Column);

// A file's pile as texts to show with the separator `sep`: every input
// (design data included), the title block, the load cases, the soil
// profile and the settings of the lateral analysis.
struct DesignTexts {
  InputTexts texts;
  TitleBlock titleBlock;
  LoadCases loadCases;
  SoilTexts soil;
  LateralTexts lateral;
};
DesignTexts ApplyDesignFile(const DesignFile& file, char sep);

}  // namespace korven
