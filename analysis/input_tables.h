#pragma once
// The table-valued inputs of a design, described once for every host as
// the scalar fields are (input_fields.h): each column's name (korven-calc's
// CSV column, the design file's and JSON's key), its label in the window's
// and the page's editors, unit, meaning, range and default. A table's
// texts are rows of cells in the order of its columns.

#include <cstddef>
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
};

struct InputTable {
  const char* name;   // "loadCases", "soil": the design file's and JSON's key
  const char* title;  // "Load cases", "Soil profile"
  std::span<const TableColumn> columns;
  std::size_t maxRows;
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
  kSoilEps50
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
