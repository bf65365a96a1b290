#pragma once
// The input fields of a design, described once for every host: the window's
// field, label, tool tip and place, korven-calc's option and column, the
// record member the run reads the text into, the unit and, for the
// read-only fields, the fixed text. Adding an input is adding one row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/design_records.h"
#include "analysis/input_tables.h"

namespace korven {

enum class InputKind {
  Number,      // typed by the user, read as a number within [minimum,
               // maximum]
  Text,        // typed by the user, copied to the drawing file as typed
  DesignData,  // design data: read-only in the window, which shows the value
               // in force (its default text until the design data are
               // changed); read as a number within [minimum, maximum]
};

struct InputField {
  const char* field;  // the window's field, by which the run asks: "txtH"
  const char* name;   // the record member, korven-calc's option (--name)
                      // and column: "pileDiameter"
  const char* label;  // as the window shows it, UTF-8: "Bp(cm)", "γf"
  // Bytes of a Greek letter the label starts with, drawn large with the
  // rest of the label as its subscript; 0 for a plain label.
  int greekBytes;
  const char* unit;         // "" for a pure number
  const char* description;  // the quantity in words (help, reports)
  const char* toolTip;      // the field's own words
  const char* defaultText;  // design data: the program's value, written with
                            // a comma for its decimals; else nullptr
  InputKind kind;
  int row;     // place in the window's grid, 1..6
  int column;  // 1..4
  // Where the run puts what it reads; at most one is set.
  double DesignInputs::*number;
  std::int32_t DesignInputs::*whole;  // a whole number, halves to even
  std::string DesignInputs::*text;
  // The numbers (typed and design data): the range a value must lie in,
  // and what the range rests on where a refusal needs saying it (nullptr:
  // nothing).
  double minimum = 0.0;
  double maximum = 0.0;
  const char* rangeNote = nullptr;
};

// Typed inputs first, in the order korven-calc lists its options and
// columns, which is also the order the run reads them; then the design
// data. The window places each by its row and column.
inline constexpr std::array<InputField, 23> kInputFields{{
    // The typed numbers, each within a range generous for any real bored
    // pile, so that a slip of the keyboard (a diameter in millimetres, a
    // load with three zeros too many) is refused before it is computed.
    // (The largest pile of these ranges, and the loads it carries, are
    // with the load-case columns, input_tables.h.)
    //
    // From a micropile to the largest bored piles and barrettes.
    {"txtH", "pileDiameter", "Bp(cm)", 0, "cm", "D, pile diameter",
     "Pile diameter", nullptr, InputKind::Number, 1, 2,
     &DesignInputs::pileDiameter, nullptr, nullptr, 20.0, 500.0},
    // A metre (shorter is a pad, not a pile) to 200 m, beyond the deepest
    // bored piles built.
    {"txtDp", "pileDepth", "Dp(cm)", 0, "cm", "L, pile depth below the cap",
     "Pile depth", nullptr, InputKind::Number, 1, 3, &DesignInputs::pileDepth,
     nullptr, nullptr, 100.0, 20000.0},
    // The first load case: its loads are the columns of the load-case
    // table, which give their labels, units, meanings and ranges.
    {"txtP", "axialLoad", kLoadCaseColumns[kCaseP].label, 0,
     kLoadCaseColumns[kCaseP].unit, kLoadCaseColumns[kCaseP].description,
     "Characteristic axial load", nullptr, InputKind::Number, 3, 2,
     &DesignInputs::axialLoad, nullptr, nullptr,
     kLoadCaseColumns[kCaseP].minimum, kLoadCaseColumns[kCaseP].maximum},
    {"txtM", "moment", kLoadCaseColumns[kCaseM].label, 0,
     kLoadCaseColumns[kCaseM].unit, kLoadCaseColumns[kCaseM].description,
     "Characteristic moment load", nullptr, InputKind::Number, 3, 3, nullptr,
     &DesignInputs::moment, nullptr, kLoadCaseColumns[kCaseM].minimum,
     kLoadCaseColumns[kCaseM].maximum},
    {"txtFh", "horizontalLoad", kLoadCaseColumns[kCaseH].label, 0,
     kLoadCaseColumns[kCaseH].unit, kLoadCaseColumns[kCaseH].description,
     "Characteristic horizontal load", nullptr, InputKind::Number, 3, 4,
     &DesignInputs::horizontalLoad, nullptr, nullptr,
     kLoadCaseColumns[kCaseH].minimum, kLoadCaseColumns[kCaseH].maximum},
    // The layouts of bars the section knows; a count must also be whole.
    {"txtSb", "barCount", "Sb", 0, "", "Sb, number of longitudinal bars (1 to 39)",
     "Number of longitudinal reinforcing bars", nullptr, InputKind::Number, 6,
     1, &DesignInputs::barCount, nullptr, nullptr, 1.0, 39.0},
    // A bar's centre lies at least half the thinnest bar (10 mm) inside the
    // concrete, and less than half the largest diameter in; the run also
    // holds it below half the pile's own diameter.
    {"txtdl", "cover", "d'(cm)", 0, "cm", "d', cover to the bar centres",
     "Reinforcement cover d'=h-d", nullptr, InputKind::Number, 6, 3,
     &DesignInputs::cover, nullptr, nullptr, 0.5, 250.0},
    // No reinforcing steel stretches 20 % before its greatest load (class C
    // asks for 7.5 %). The least a tenth of the yield strain can be with
    // the design data (fyk 200 MPa, gamma_s 2: 0.05 %) is the lower end;
    // the run holds the strain above the tenth of the steel in use.
    {"txtEUD", "epsUd", "\u03b5ud(%)", 2, "%",
     "eps_ud, design strain limit of the bars",
     "Design strain of the reinforcing steel at maximum load", nullptr,
     InputKind::Number, 6, 2, &DesignInputs::epsUd, nullptr, nullptr, 0.05,
     20.0},
    {"txtBc", "capSide", "Bc(cm)", 0, "cm",
     "Bc, cap side, text for the drawing file", "Cap side length", nullptr,
     InputKind::Text, 1, 1, nullptr, nullptr, &DesignInputs::capSide},
    {"txtDc", "capDepth", "Dc(cm)", 0, "cm",
     "Dc, cap depth, text for the drawing file", "Cap depth", nullptr,
     InputKind::Text, 2, 1, nullptr, nullptr, &DesignInputs::capDepth},
    {"txta", "earthLevel", "a(cm)", 0, "cm",
     "a, ground level below the cap top, text for the drawing file",
     "Earth level below the cap top", nullptr, InputKind::Text, 2, 3, nullptr,
     nullptr, &DesignInputs::earthLevel},
    {"txtb", "capPenetration", "b(cm)", 0, "cm",
     "b, pile length inside the cap, text for the drawing file",
     "Pile penetration into the cap", nullptr, InputKind::Text, 2, 2, nullptr,
     nullptr, &DesignInputs::capPenetration},
    // Design data: the program's values unless the user changes them. Blow
    // counts are means, so they need not be whole numbers.
    {"txtGamaf", "gammaF", "\u03b3f", 2, "", "gamma_f, partial factor for actions",
     "Partial factor for actions", "1,5", InputKind::DesignData, 3, 1,
     &DesignInputs::gammaF, nullptr, nullptr, 1.0, 2.0},
    {"txtAlfash", "alphaShaft", "\u03b1sh", 2, "",
     "alpha_sh, ratio of SPT blow count to cohesion along the shaft",
     "Ratio of SPT number to cohesion along the shaft, alpha_sh = Nsh/csh", "13",
     InputKind::DesignData, 4, 1, &DesignInputs::alphaShaft, nullptr, nullptr,
     1.0, 30.0},
    {"txtNsh", "blowsShaft", "Nsh(bpf)", 0, "bpf",
     "Nsh, average SPT blow count along the shaft",
     "Average SPT number along the shaft", "20", InputKind::DesignData, 4, 2,
     &DesignInputs::blowsShaft, nullptr, nullptr, 1.0, 100.0},
    {"txtAlfap", "alphaPoint", "\u03b1p", 2, "",
     "alpha_p, ratio of SPT blow count to cohesion at the point",
     "Ratio of SPT number to cohesion at the point, alpha_p = Np/cp", "13",
     InputKind::DesignData, 4, 3, &DesignInputs::alphaPoint, nullptr, nullptr,
     1.0, 30.0},
    {"txtNp", "blowsPoint", "Np(bpf)", 0, "bpf",
     "Np, average SPT blow count at the point", "Average SPT number at the point",
     "30", InputKind::DesignData, 4, 4, &DesignInputs::blowsPoint, nullptr,
     nullptr, 1.0, 100.0},
    {"txtGamac", "gammaC", "\u03b3c", 2, "", "gamma_c, partial factor for concrete",
     "Partial factor for concrete", "1,4", InputKind::DesignData, 5, 1,
     &DesignInputs::gammaC, nullptr, nullptr, 1.0, 2.0},
    {"txtfck", "fck", "fck(MPa)", 0, "MPa",
     "fck, characteristic cylinder strength of the concrete",
     "Characteristic compressive cylinder strength of concrete at 28 days",
     "12", InputKind::DesignData, 5, 2, &DesignInputs::fck, nullptr, nullptr,
     12.0, 50.0,
     "the parabola-rectangle law with 2 and 3.5 per mille holds up to "
     "C50/60"},
    {"txtGamas", "gammaS", "\u03b3s", 2, "",
     "gamma_s, partial factor for the reinforcing steel",
     "Partial factor for reinforcing steel", "1,15", InputKind::DesignData, 5,
     3, &DesignInputs::gammaS, nullptr, nullptr, 1.0, 2.0},
    {"txtfyk", "fyk", "fyk(MPa)", 0, "MPa",
     "fyk, characteristic yield strength of the reinforcement",
     "Characteristic yield strength of reinforcement", "400",
     InputKind::DesignData, 5, 4, &DesignInputs::fyk, nullptr, nullptr, 200.0,
     600.0},
    {"txtAlfacc", "alphaCC", "\u03b1cc", 2, "",
     "alpha_cc, long-term coefficient of the concrete strength",
     "Coefficient of long-term effects on the compressive strength of "
     "concrete, fcd = alpha_cc fck / gamma_c", "1", InputKind::DesignData, 6,
     4, &DesignInputs::alphaCC, nullptr, nullptr, 0.8, 1.0},
    // Only a code check reads it: the clear cover the bars are held to.
    // Less than 75 mm is for a pile cast in a casing or against prepared
    // ground.
    {"txtCnom", "requiredCover", "cnom(mm)", 0, "mm",
     "c_nom, required clear cover of the bars in concrete cast against soil",
     "Required clear cover of the bars (to the links), 75 mm for concrete "
     "cast directly against soil", "75", InputKind::DesignData, 2, 4,
     &DesignInputs::requiredCover, nullptr, nullptr, 20.0, 150.0,
     "EN 1992-1-1 4.4.1.3(4): 75 mm for concrete cast directly against "
     "soil, 40 mm against prepared ground"},
}};

// The inputs a user types: the first kTypedInputCount rows.
inline constexpr std::size_t kTypedInputCount = 12;
// Of those, the numbers the run needs (the rest are drawing-file texts).
inline constexpr std::size_t kNumericInputCount = 8;

inline constexpr bool IsTyped(const InputField& f) {
  return f.kind == InputKind::Number || f.kind == InputKind::Text;
}
// The design data: the rows after the typed inputs.
inline constexpr std::size_t kDesignDataCount =
    kInputFields.size() - kTypedInputCount;

// The row of a field, or nullptr.
const InputField* FindInputField(std::string_view field);

// The default text of a design-data field with the decimal separator `sep`
// in place of the comma it is written with ("1,5" reads "1.5" where the
// point is the separator). Empty for a typed field.
std::string DefaultTextShown(const InputField& f, char sep);
// The program's value of a design-data field (NaN for a typed field).
double DefaultValue(const InputField& f);
// Whether `value` is the program's value of that design-data field.
bool IsDefaultValue(const InputField& f, double value);

// The range of a number field (typed or design data) with the decimal
// separator `sep` and its unit, the ends joined by `join`: "12 to 50 MPa",
// "12 and 50 MPa".
std::string DatumRange(const InputField& f, char sep, std::string_view join);
// What a number field must keep to, as a refusal says it: "between 12 and
// 50 MPa (the parabola-rectangle law ... holds up to C50/60)".
std::string DatumRule(const InputField& f, char sep);
// The same of a number column of a table (the soil profile's N, su, ...).
std::string DatumRule(const TableColumn& c, char sep);

// A design datum as typed in the design-data dialog, read with the decimal
// separator `sep`: its value's shortest text to show, or, with `shown`
// empty, the refusal to show, naming the datum by its label ("fck(MPa):
// \"70\" is outside the allowed range: it must lie between 12 and 50 MPa
// (...)").
struct DatumReading {
  std::string shown;
  std::string refusal;
};
DatumReading ReadDesignDatum(const InputField& f, std::string_view text,
                             char sep);

}  // namespace korven
