#pragma once
// The table-valued inputs of a design, described once for every host as
// the scalar fields are (input_fields.h): each column's name (korven-calc's
// CSV column, the design file's and JSON's key), its label in the window's
// and the page's editors, unit, meaning, range and default. A table's
// texts are rows of cells in the order of its columns.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korven {

enum class CellKind {
  Text,    // copied as typed (a name)
  Number,  // read as a number within [minimum, maximum]
  Whole,   // a number rounded half to even, within [minimum, maximum]
};

struct TableColumn {
  const char* name;         // "P", "top": the CSV column and JSON key
  const char* label;        // the editors' header, UTF-8: "P(kN)"
  const char* unit;         // "" for a pure number or a text
  const char* description;  // the quantity in words (help, reports)
  CellKind kind;
  // A blank cell (IsBlankText) of an optional column is "not given"; of a
  // required number column it is refused.
  bool optional;
  double minimum = 0.0;
  double maximum = 0.0;
  const char* rangeNote = nullptr;  // what the range rests on, or nullptr
  // A text column that takes one of these names ("linear|soft-clay"), or
  // nullptr for any text.
  const char* choices = nullptr;
};

struct InputTable {
  const char* name;   // "loadCases", "soil": the design file's and JSON's key
  const char* title;  // "Load cases", "Soil profile"
  std::span<const TableColumn> columns;
  std::size_t maxRows;
  // What its rows are, in words: "load cases"; nullptr: "rows".
  const char* rowWords = nullptr;
  // The index of a column by its name, or columns.size().
  std::size_t columnIndex(std::string_view column) const;
};

// One table as typed: rows of cells, each row as many cells as the table
// has columns (a host that has fewer fills the rest blank).
struct TableTexts {
  std::vector<std::vector<std::string>> rows;
  bool empty() const { return rows.empty(); }
};

// The one rule for what counts as blank, in a field, a cell, an option or
// a column: nothing, or only spaces, tabs, carriage returns and line feeds.
bool IsBlankText(std::string_view text);
// The text without the blank characters at its ends.
std::string_view TrimBlank(std::string_view text);

// ---- reading a cell -------------------------------------------------------

// What is wrong with a number as typed, if anything.
enum class CellProblem {
  None,
  Blank,       // nothing but blank characters
  NotANumber,  // not a number ParseNumber reads
  OutOfRange,  // a number outside [minimum, maximum]
  TooLarge,    // a whole number beyond the 32 bits it is held in
};

// The one reading of a number text, a field's or a cell's: ParseNumber with
// the separator `sep`, then the range [minimum, maximum] (both ends
// included), then, for a whole number, rounding half to even into 32 bits.
struct NumberReading {
  CellProblem problem = CellProblem::None;
  double value = 0.0;      // the number read (rounded, for a whole one)
  std::int32_t whole = 0;  // the same as a whole number, for a whole one
};
NumberReading ReadNumberText(std::string_view text, char sep, double minimum,
                             double maximum, bool whole);
// A number cell of `column` (CellKind::Number or Whole).
NumberReading ReadCell(const TableColumn& column, std::string_view text,
                       char sep);

// The range of a number column with the decimal separator `sep` and its
// unit, the ends joined by `join`: "-2000000 to 2000000 kN".
std::string RangeText(double minimum, double maximum, const char* unit,
                      char sep, std::string_view join);
// What a number must keep to, as a refusal says it: "between 1 and 100 bpf
// (an SPT test is stopped at refusal, 100 blows)".
std::string RangeRule(double minimum, double maximum, const char* unit,
                      const char* rangeNote, char sep);

// The names of a list of choices "a|b|c" in words: "a, b or c".
std::string ChoiceWords(const char* choices);
// The index of `text` among the names of `choices` (exact), or -1.
int ChoiceIndex(const char* choices, std::string_view text);
// The name at `index` among `choices`; empty where there is none.
std::string_view ChoiceName(const char* choices, int index);

// How a refusal names a cell of a table's row: the row, then the column
// by its label: "Load case \"W2\", P(kN)". `row` names the row as a
// table's rows are named ("Load case \"W2\"").
std::string CellCaption(std::string_view row, const TableColumn& column);
// How the load cases name one of them in a refusal: "Load case \"W2\"".
std::string LoadCaseCaption(std::string_view name);

// ---- the load cases -------------------------------------------------------

// One load case per row: its name and the loads the structure puts on the
// pile's head. The first case is also typed in the window's P, M and H
// fields, which take their labels, units, meanings and ranges from these
// columns.
inline constexpr TableColumn kLoadCaseColumns[] = {
    {"name", "Name", "", "the load case's name", CellKind::Text, true},
    // The largest pile the ranges of the inputs allow: 500 cm across (Ac =
    // 196 350 cm2) with the strongest materials the design data allow (fck
    // 50 MPa, alpha_cc 1, gamma_c 1: fcd = 5 kN/cm2; fyk 600 MPa, gamma_s
    // 1: fyd = 60 kN/cm2) and 8 % of steel, the most a section holds at its
    // laps. Its squash load is Ac fcd + 0.08 Ac fyd = 981 750 + 942 480 =
    // 1.92 million kN, and gamma_f is at least 1: no pile carries a larger
    // P in compression, nor in tension, where only its steel (942 480 kN)
    // does.
    {"P", "P(kN)", "kN", "P, characteristic axial load, compression positive",
     CellKind::Number, false, -2.0e6, 2.0e6},
    // Above what the largest pile resists: its squash load with a lever arm
    // of half its diameter, 1.92 million kN x 250 cm = 481 million kN.cm
    // (well inside the 32 bits a moment is held in).
    {"M", "M(kN.cm)", "kN.cm",
     "M, characteristic moment, rounded to a whole number", CellKind::Whole,
     false, -5.0e8, 5.0e8},
    // Above the shear the largest pile carries: its concrete struts crush
    // at VRd,max = 0.5 nu1 fcd bw z <= 0.5 x 0.571 x 5 x 500 x 450 = 321 000
    // kN (nu1 = 0.6 (1 - fck/250) at fck 12 MPa, z = 0.9 D).
    {"H", "H(kN)", "kN", "H, characteristic horizontal load", CellKind::Number,
     false, -5.0e5, 5.0e5},
};

inline constexpr InputTable kLoadCaseTable{"loadCases", "Load cases",
                                           kLoadCaseColumns, 1000,
                                           "load cases"};

// Column indices of the load-case table.
enum LoadCaseColumn : std::size_t { kCaseName, kCaseP, kCaseM, kCaseH };

// ---- the soil profile ----------------------------------------------------

// The layers from the ground surface down: the depth of each one's top, the
// first at 0, the last extending below the toe.
inline constexpr TableColumn kSoilColumns[] = {
    {"top", "top(m)", "m", "depth of the layer's top below the ground",
     CellKind::Number, false, 0.0, 1000.0},
    {"name", "name", "", "the layer's name or description", CellKind::Text,
     true},
    // A blow count of 0 (the rods sink under their own weight) gives no
    // strength to design with: measure su instead and give N 1.
    {"N", "N(bpf)", "bpf", "SPT blow count", CellKind::Number, false, 1.0,
     100.0, "an SPT test is stopped at refusal, 100 blows"},
    {"su", "su(kPa)", "kPa",
     "measured undrained shear strength, used instead of the one from N",
     CellKind::Number, true, 1.0, 1000.0,
     "from the softest clay to a hard one"},
    {"gamma", "\u03b3'(kN/m\u00b3)", "kN/m\u00b3",
     "effective (submerged) unit weight; above the water table the soil "
     "weighs this and the water's 9.81 kN/m\u00b3",
     CellKind::Number, true, 1.0, 15.0,
     "a soil's weight under water, 6 to 11 kN/m\u00b3 for a clay"},
    {"eps50", "\u03b550", "",
     "strain at half the peak strength, from su by the usual table where "
     "blank",
     CellKind::Number, true, 0.0005, 0.05},
    // The soil's springs for the pile along its length.
    {"py", "p-y", "",
     "the family of p-y curves: linear, soft-clay, soft-clay-cyclic, "
     "stiff-clay-water, stiff-clay-water-cyclic, stiff-clay-dry or api-clay; "
     "where blank, soft clay below su 50 kPa, else stiff clay below or "
     "above the water table",
     CellKind::Text, true, 0.0, 0.0, nullptr,
     "linear|soft-clay|soft-clay-cyclic|stiff-clay-water|"
     "stiff-clay-water-cyclic|stiff-clay-dry|api-clay"},
    // From a very soft clay's modulus growing with depth to a hard one's.
    {"k", "k(kN/m\u00b3)", "kN/m\u00b3",
     "modulus of subgrade reaction: of a linear layer, p = k z y; of a stiff "
     "clay, the initial slope (from su by the published table where blank)",
     CellKind::Number, true, 100.0, 1.0e7,
     "from a very soft clay to a hard one"},
};

inline constexpr InputTable kSoilTable{"soil", "Soil profile", kSoilColumns,
                                       50};

// Column indices of the soil table.
enum SoilColumn : std::size_t {
  kSoilTop,
  kSoilName,
  kSoilN,
  kSoilSu,
  kSoilGamma,
  kSoilEps50,
  kSoilPy,
  kSoilK,
};

// The soil as typed: the layers (empty: the program's profile, made of the
// design data Nsh and Np) and the depth of the ground water below the
// ground surface, m (blank: at the surface).
struct SoilTexts {
  TableTexts layers;
  std::string waterTable;
  bool empty() const { return layers.empty() && IsBlankText(waterTable); }
};

}  // namespace korven
