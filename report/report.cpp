/*
 * Turns a completed run into its report, and makes the drawings that a view shows without the rest
 * of the report. BuildReport copies the options and stops with only an error text if the run did
 * not complete. Otherwise it builds the interaction diagram, the check lists and the verdict, then
 * hands a Builder the run, a Text bound to the report's decimal separator and the Report itself.
 * Each Builder step appends sections, tables and notes to that Report in a fixed order. Some steps
 * record the index a section will take from r.sections.size() at the time they run, so reordering
 * the calls moves those indices. The free functions at the end wrap the stored drawings as SVG
 * documents, and PileDrawingsOf draws the pile's profiles, load-deflection and p-y curves.
 */
#include "report/report.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/final_state.h"
#include "analysis/input_fields.h"
#include "analysis/number_text.h"
#include "analysis/pile_design.h"
#include "analysis/soil_rules.h"
#include "report/pile_plots.h"
#include "report/soil_drawing.h"
#include "report/svg_draw.h"
#include "section/design_code.h"

namespace korven {
namespace {

// Display patterns of the values that are not among the twelve results.
constexpr const char* kWhole = "####0";
// kTwo is also the pattern ResultPattern falls back on for a member that kResultFields does not
// list.
constexpr const char* kTwo = "#0.00";
constexpr const char* kFour = "#0.0000";
constexpr const char* kSix = "#0.000000";

// Utilisations to three decimals.
constexpr const char* kUtilisationPattern = "#0.000";

// Moments, as the inputs give them. The report writes a product of units
// with "·"; only the table of the twelve results keeps the window's
// "kN.cm", as the window shows it.
constexpr const char* kMomentUnit = "kN·cm";

// ASCII digits only. Text uses it to tell a decimal point ("3.5") from a full stop or a product
// point.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// ASCII letters only, so a point between a letter and a byte of a multi-byte character is not
// taken as a product.
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A unit of the input table as the report writes it: the window's point
// between two units ("kN.cm") is the product "·".
std::string UnitShown(std::string_view unit) {
  std::string s;
  for (std::size_t i = 0; i < unit.size(); ++i) {
    const bool product = unit[i] == '.' && i > 0 && i + 1 < unit.size() &&
                         IsLetter(unit[i - 1]) && IsLetter(unit[i + 1]);
    if (product) {
      // "·" takes more than one byte in UTF-8. For that reason the result is built in a separate
      // string rather than edited in place.
      s += "·";
    } else {
      s += unit[i];
    }
  }
  return s;
}

// The numbers and the fixed decimals of a report in its separator.
class Text {
 public:
  // Holds only the separator, so a Text is cheap to copy. Builder keeps its own const copy.
  explicit Text(char sep) : sep_(sep) {}
  char sep() const { return sep_; }
  // Numbers go through FormatNumber with a display pattern such as "#0.00". Fixed prose goes
  // through the string overload below.
  std::string operator()(double v, const char* pattern) const {
    return FormatNumber(v, pattern, sep_);
  }
  // A formula or a sentence written with '.' for its decimals and ',' between
  // the arguments of a function: a point between digits becomes the
  // separator, and where that is the comma, a comma inside parentheses
  // becomes a semicolon ("max(4,31; 5,65)").
  std::string operator()(std::string_view written) const {
    std::string s(written);
    int depth = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      char& c = s[i];
      // The depth is updated before the comma test, so a comma straight after "(" already counts
      // as inside. A ')' with no matching '(' leaves the depth at zero rather than taking it
      // negative.
      if (c == '(') ++depth;
      if (c == ')' && depth > 0) --depth;
      // Both neighbours must be digits. "3.5 ‰" becomes "3,5 ‰", while ".5" and a sentence's
      // closing point stay.
      const bool digits = i > 0 && i + 1 < s.size() && IsDigit(s[i - 1]) &&
                          IsDigit(s[i + 1]);
      if (c == '.' && digits) {
        c = sep_;
      } else if (c == ',' && depth > 0 && sep_ == ',') {
        c = ';';
      }
    }
    return s;
  }
  // Between the arguments of a function: "; " where the comma is the
  // decimal separator.
  const char* Arg() const { return sep_ == ',' ? "; " : ", "; }
  // A coefficient of the program's rules, as short as it reads back.
  std::string C(double coefficient) const {
    return ShortestNumber(coefficient, sep_);
  }

 private:
  char sep_;
};

// The display pattern of a result, by its record member.
const char* ResultPattern(double DesignResults::*value) {
  for (const ResultField& f : kResultFields) {
    if (f.value == value) return f.pattern;
  }
  return kTwo;
}

// TrimBlank's result is copied into a new std::string, which the caller then owns.
std::string Trimmed(const std::string& s) { return std::string(TrimBlank(s)); }

// The text of an input as the run read it. The fixed texts of read-only
// fields are written with a comma in every locale; the report writes them
// with its own separator.
std::string InputText(const RunOutcome& out, std::size_t i, char sep) {
  const InputField& f = kInputFields[i];
  std::string text = Trimmed(out.inputTexts[i]);
  const bool fixed = f.kind == InputKind::DesignData;
  if (fixed && sep != ',' && text.find(',') != std::string::npos &&
      !ParseNumber(text, sep) && ParseNumber(text, ',')) {
    for (char& c : text) {
      if (c == ',') c = sep;
    }
  }
  return text;
}

// A utilisation as printed: infinite where the section resists nothing in
// the direction of the load, none where it cannot be measured.
std::string UtilisationText(double u, const Text& t) {
  // Infinity is tested first because isfinite is false for both infinity and NaN. Either infinity
  // prints "∞"; NaN prints "none".
  if (std::isinf(u)) return "∞";
  return std::isfinite(u) ? t(u, kUtilisationPattern) : std::string("none");
}

// DesignCase::None, and any value outside the listed ones, fall through to "not classified".
const char* CaseMeaning(DesignCase c) {
  switch (c) {
    case DesignCase::AllInTension:
      return "all bars in tension";
    case DesignCase::BothSides:
      return "bars in tension and in compression, on both sides of the "
             "neutral axis";
    case DesignCase::AllCompressed:
      return "the whole section compressed";
    case DesignCase::NoSteelNeeded:
      return "the concrete alone carries the load: no steel needed";
    case DesignCase::None:
      break;
  }
  return "not classified";
}

// The interaction limits and the comparisons of the design case.
const char* BoundSymbol(CaseBound b) {
  switch (b) {
    case CaseBound::Zero:
      return "0";
    case CaseBound::One:
      return "1";
    case CaseBound::NuCFar:
      return "νc,far";
    case CaseBound::NuCNear:
      return "νc,near";
    case CaseBound::MuFar:
      return "μfar";
    case CaseBound::MuNear:
      return "μnear";
    case CaseBound::Mu0:
      return "μ0";
  }
  return "";
}

const char* RelationSymbol(CaseRelation r) {
  switch (r) {
    case CaseRelation::Less:
      return "<";
    case CaseRelation::AtMost:
      return "≤";
    case CaseRelation::AtLeast:
      return "≥";
    case CaseRelation::Greater:
      return ">";
  }
  return "";
}

// Each comparison reads "quantity relation bound". With ≥ or >, the bound is the quantity's lower
// limit, and CaseRule uses this to join a lower and an upper comparison into one band.
bool IsLowerBound(CaseRelation r) {
  return r == CaseRelation::AtLeast || r == CaseRelation::Greater;
}

// A value of the nodes at `depth`, straight between the two nodes about it
// (the depths rising down the pile); NaN beyond the nodes or with none.
double AtDepth(const std::vector<double>& z, const std::vector<double>& v,
               double depth) {
  const std::size_t n = std::min(z.size(), v.size());
  if (n == 0 || !std::isfinite(depth)) return std::nan("");
  // A node within a micrometre is at the depth.
  constexpr double kSame = 1e-6;  // m
  for (std::size_t i = 0; i < n; ++i) {
    // The match within a micrometre comes before any interpolation. A depth on a node therefore
    // returns that node's value exactly, and a pair of coincident nodes at the depth never reaches
    // the division.
    if (std::fabs(depth - z[i]) <= kSame) return v[i];
    // Skips nodes until the first one at or below the depth whose predecessor is at or above it. A
    // depth above the first node or below the last never qualifies, so it ends as NaN.
    if (i == 0 || depth > z[i] || depth < z[i - 1]) continue;
    const double f = (depth - z[i - 1]) / (z[i] - z[i - 1]);
    return v[i - 1] + f * (v[i] - v[i - 1]);
  }
  return std::nan("");
}

// Initialised as {outcome, text, report}. It keeps references to the run and to the report, so
// both must outlive it. Each step method only reads the run and appends to the report.
struct Builder {
  const RunOutcome& out;
  const Text t;
  Report& r;

  const DesignInputs& in() const { return out.inputs; }
  const DesignResults& res() const { return out.results; }
  const SectionRecord& sec() const { return out.record.section(); }

  // A linear search by field name over kInputFields. A name that is not there gives an empty
  // string, which would leave a gap in the formula text it is placed into.
  std::string In(std::string_view field) const {
    for (std::size_t i = 0; i < kInputFields.size(); ++i) {
      if (field == kInputFields[i].field) return InputText(out, i, t.sep());
    }
    return std::string();
  }
  // Formats one of the run's results with the pattern kResultFields gives it, in the report's
  // separator.
  std::string Result(double DesignResults::*value) const {
    return FormatPattern(res().*value, ResultPattern(value), t.sep());
  }
  // π is written to six decimals in every formula, matching the "π = … throughout" note of the
  // design data.
  std::string Pi() const { return t(kPi, kSix); }
  // The governing case, whose design every step of the report shows.
  const CaseDesign& Gov() const { return out.record.governing(); }
  // Its characteristic loads as the steps write them: as typed where it is
  // the P, M and H fields' own case, else as the case holds them.
  bool GovTyped() const { return out.record.envelope.steel == 0; }
  // The governing case's section was designed for the axial force and
  // moment of a depth along the pile, not for its head's.
  bool DesignedAtDepth() const {
    const CaseDesign& g = Gov();
    return g.pile.analysed &&
           (sec().NSd != g.P * out.inputs.gammaF ||
            sec().MSd != g.designMoment * out.inputs.gammaF);
  }
  // The typed text when the governing case is the first one. Otherwise the case's own number,
  // written as short as it reads back.
  std::string GovP() const { return GovTyped() ? In("txtP") : t.C(Gov().P); }
  std::string GovH() const { return GovTyped() ? In("txtFh") : t.C(Gov().H); }
  // M is always shown as a whole number, the form in which the run uses it.
  std::string GovM() const { return t(Gov().M, kWhole); }
  // A value of the governing case's design shown with the pattern of the
  // result it is.
  std::string GovResult(double v, double DesignResults::*value) const {
    return FormatPattern(v, ResultPattern(value), t.sep());
  }
  // A number put into a formula: seven significant digits, so the numbers
  // of a row give its value at the digits the value is shown with.
  std::string N(double v) const { return FormatSignificant(v, 7, t.sep()); }

  void Checks();
  // Evaluates the axial check of case k in the report's separator and keeps its five text fields
  // as a ReportCheck.
  ReportCheck AxialCheck(std::size_t k) const {
    const CodeCheck c = AxialCapacityCheck(out, k, t.sep());
    return {c.what, c.condition, c.values, c.status, c.remark};
  }
  // " (case W2)" where there are several load cases, else nothing.
  std::string OfCase(std::size_t k) const {
    if (out.record.cases.size() < 2) return std::string();
    return " (case " + out.record.cases[k].name + ")";
  }
  void LoadCaseTable();
  void Results();
  void Inputs();
  void DesignData();
  void Assumptions();
  void GoverningCase();
  void Axial();
  void SoilLayers(ReportSection& s);
  void Lateral();
  void Pile();
  void Section();
  std::string CaseRule(const CaseDecision& d, bool numbers) const;
  ReportRow EdgeStrainRow(double xi, double epsC) const;
  void LimitRows(std::vector<ReportRow>& rows, const LimitState& l,
                 const std::string& at, const std::string& xiRule, double nuC,
                 double mu) const;
  void FinalStateTable();
  void Bars();
  void Shear();
  void Warnings();
};

// The program's own checks of the run's list, as the report's first table
// shows them.
void Builder::Checks() {
  // Only the program's own checks go into r.checks; BuildReport collects the others into
  // r.codeChecks. BuildReport fills r.allChecks before calling this.
  for (const CodeCheck& c : r.allChecks) {
    if (!c.program) continue;
    r.checks.push_back({c.what, c.condition, c.values, c.status, c.remark});
  }
}

// One result row per kResultFields entry, in its order. With a single case, no note and no
// load-case table are added, so r.loadCases keeps its default.
void Builder::Results() {
  const std::vector<CaseDesign>& cases = out.record.cases;
  const Envelope& e = out.record.envelope;
  for (const ResultField& f : kResultFields) {
    // The links are for the largest Asw/s of the cases, not the governing
    // case's: the envelope's.
    if (f.value == &DesignResults::stirrupArea && cases.size() > 1) {
      r.results.push_back(
          {f.symbol, "", "", "",
           FormatPattern(cases[e.stirrups].section.areas.AswPerS, f.pattern,
                         t.sep()),
           f.unit});
      continue;
    }
    r.results.push_back({f.symbol, "", "", "", Result(f.value), f.unit});
  }
  if (cases.size() < 2) return;
  r.resultNotes.push_back(
      "The results of the governing load case, " + cases[e.steel].name +
      ", which asks for the most steel, but Asw/s: the largest of the "
      "cases, the links are for it. The largest Asw/s: " +
      cases[e.stirrups].name + " (" +
      t(cases[e.stirrups].section.areas.AswPerS, kFour) +
      " cm²/cm); the largest |Mm|: " + cases[e.moment].name + " (" +
      t(cases[e.moment].designMoment, kWhole) + " " + kMomentUnit +
      "); the largest δ: " + cases[e.deflection].name + " (" +
      t(cases[e.deflection].topDeflection, kTwo) + " mm).");
  // The table of the cases is added only when there are several of them, right after their note.
  LoadCaseTable();
}

// One row per load case, in the run's order. The row at the steel envelope's index is marked "
// (governs)", which happens even when that case is the only one.
void Builder::LoadCaseTable() {
  ReportTable table;
  table.heading = "Load cases";
  // The design loads, not P, M and H again: nine columns fit a printed
  // page's width.
  table.columns = {"Load case",   "NSd (kN)",     "MSd (kN·cm)",
                   "Mm (kN·cm)",  "δ (mm)",       "Design case",
                   "As,req (cm²)", "Utilisation", "Asw/s (cm²/cm)"};
  const Envelope& e = out.record.envelope;
  for (std::size_t k = 0; k < out.record.cases.size(); ++k) {
    const CaseDesign& c = out.record.cases[k];
    table.rows.push_back(
        {c.name + (k == e.steel ? " (governs)" : ""), t(c.section.NSd, kTwo),
         t(c.section.MSd, kWhole), t(c.designMoment, kWhole),
         t(c.topDeflection, kTwo),
         std::string(1, CaseLetter(c.designCase)),
         t(c.section.areas.AsRequired, kTwo), UtilisationText(c.utilisation, t),
         t(c.section.areas.AswPerS, kFour)});
  }
  table.notes.push_back(
      "Every case designed on the same section; the utilisation is that of "
      "the section as provided (As = " +
      Result(&DesignResults::steelArea) + " cm², the governing case's) under "
      "the case's NSd and MSd. A reversed case is the named one with the "
      "moment and the horizontal load acting the other way.");
  r.loadCases = std::move(table);
}

// The first kTypedInputCount entries of kInputFields are the typed inputs. The remaining entries
// are the design data, which DesignData lists from that index onwards.
void Builder::Inputs() {
  ReportSection s{"Inputs", {}, {}};
  for (std::size_t i = 0; i < kTypedInputCount; ++i) {
    const InputField& f = kInputFields[i];
    s.rows.push_back(
        {f.label, f.description, "", "", InputText(out, i, t.sep()),
         UnitShown(f.unit)});
  }
  s.notes.push_back("As typed. M is used as the whole number " +
                    t(in().moment, kWhole) + " " + kMomentUnit +
                    "; Bc, Dc, a and b go to the drawing file only.");
  // With one case the typed P, M and H are the governing case's loads, so this note is only needed
  // for several.
  if (out.record.cases.size() > 1) {
    s.notes.push_back("P, M and H are those of the first load case, " +
                      out.record.cases.front().name +
                      "; the governing case's loads head the steps below.");
  }
  r.sections.push_back(std::move(s));
}

// Each datum shows the soil profile's value where the profile supplies it. Otherwise it is flagged
// where it differs from the program's default. Es and the steel class are appended as extra rows
// after the notes are chosen, because they are not kInputFields entries.
void Builder::DesignData() {
  ReportSection s{"Design data", {}, {}};
  std::vector<std::string> changed;
  for (std::size_t i = kTypedInputCount; i < kInputFields.size(); ++i) {
    const InputField& f = kInputFields[i];
    std::string meaning = f.description;
    std::string value = InputText(out, i, t.sep());
    // A null pointer means the profile supplies nothing for this field.
    if (const std::string* shown = SoilProfileText(out, f)) {
      // The profile's blow counts stand in for the datum, which is at the
      // program's value (the run refuses a profile beside a changed one).
      meaning += std::string_view(f.field) == "txtNsh"
                     ? " — from the soil profile: the shaft's length-weighted N"
                     : " — from the soil profile: the N of the layer at the toe";
      value = *shown;
    } else if (!IsDefaultValue(f, in().*f.number)) {
      meaning += " — changed from the program's " +
                 DefaultTextShown(f, t.sep());
      changed.push_back(f.label);
    }
    s.rows.push_back({f.label, meaning, "", "", value, UnitShown(f.unit)});
  }
  if (changed.empty()) {
    s.notes.push_back("The program's design data throughout.");
  } else {
    std::string list;
    // Joins the labels with ", ": {"fck", "γc"} gives "fck, γc".
    for (const std::string& c : changed) list += (list.empty() ? "" : ", ") + c;
    s.notes.push_back("Changed from the program's design data: " + list + ".");
  }
  s.rows.push_back({"Es", "modulus of elasticity of the bars", "", "",
                    t(in().steelModulus, kWhole), "kN/cm²"});
  s.rows.push_back({"class", "ductility class of the bars", "", "",
                    std::string(1, in().steelClass), ""});
  // Only the fixed sentence passes through Text, which turns "3.5" into "3,5" under a comma. π is
  // formatted separately so that its six decimals are not run through the digit rule again.
  s.notes.push_back(
      t("Concrete: parabola-rectangle diagram, 2 ‰ at the end of the parabola "
        "and 3.5 ‰ at crushing. Bars: elastic-perfectly plastic. "
        "π = ") +
      Pi() + " throughout.");
  r.sections.push_back(std::move(s));
}

// The factors are quoted as typed through In, so the assumptions show the same texts as the inputs
// table.
void Builder::Assumptions() {
  ReportSection s{"Assumptions", {}, {}};
  s.notes.push_back(
      "The section is designed at the ultimate limit state of EN 1992-1-1 "
      "with the partial factors in force: γc = " + In("txtGamac") +
      " and αcc = " + In("txtAlfacc") + " on the concrete, γs = " +
      In("txtGamas") + " on the bars, and γf = " + In("txtGamaf") +
      " on every action (P, M and H alike). The pile's self-weight is not "
      "included in P.");
  s.notes.push_back(
      "The axial capacity is the program's rule for a bored pile in clay "
      "(Skempton's adhesion and end bearing from cohesions correlated with "
      "the SPT blow counts), with a factor of " + t.C(kAxialSafetyFactor) +
      " on the ultimate capacity; in tension only the shaft works.");
  s.notes.push_back(
      "The head moment and the top deflection follow Broms' method for a "
      "free-head pile in clay, which holds for a short pile (βL ≤ " +
      t.C(kShortPileLimit) + "); the program's own conventions for its "
      "depth and stiffness terms are labelled as such below.");
  // t.Arg puts "; " between max's arguments when the comma is the decimal separator, so "max(a;
  // b)" stays readable.
  s.notes.push_back(
      "The minimum longitudinal steel (max(" + t.C(kMinSteelByForce) +
      " NSd / fyd" + t.Arg() + t.C(kMinSteelByArea) +
      " Ac)) and the shear rules (struts " + t.C(kShearAreaFactor) + " Ac · " +
      t.C(kStrutStrength) + " fcd, stirrups for max(|Hd|" + t.Arg() +
      "VRdc)) are the program's own, not the clauses of EN 1992-1-1.");
  r.sections.push_back(std::move(s));
}

// With several load cases: the case whose design the steps below show, and
// its characteristic loads, which the steps put into their formulas.
void Builder::GoverningCase() {
  const std::vector<CaseDesign>& cases = out.record.cases;
  if (cases.size() < 2) return;
  const CaseDesign& g = Gov();
  ReportSection s{"Governing load case: " + g.name, {}, {}};
  s.rows = {
      {"load case", "the load case that asks for the most steel", "", "", g.name,
       ""},
      {"P", "characteristic axial load, compression positive", "", "", GovP(),
       "kN"},
      {"M", "characteristic head moment", "", "", GovM(), kMomentUnit},
      {"H", "characteristic horizontal load", "", "", GovH(), "kN"},
  };
  std::string note = "The steps below are those of load case " + g.name +
                     ", with these loads";
  // A reversed case carries the same loads as the case it reverses but with M and H the other way,
  // and the note says so.
  if (g.reversed) {
    note += " (the case it reverses with M and H acting the other way)";
  }
  note += ". Every other case is designed the same way on the same section; "
          "the table of load cases gives their results.";
  s.notes.push_back(std::move(note));
  r.sections.push_back(std::move(s));
}

// Builds the axial capacity section: areas, then either one cohesion pair from the design data or
// the profile's per-layer rows, then ω, Pp and Pa, and the check note. It also stores the soil
// drawing.
void Builder::Axial() {
  const AxialCapacity& a = out.record.axial;
  const SoilProfile& soil = out.record.soil;
  const std::string D = In("txtH");
  const std::string L = In("txtDp");
  ReportSection s{"Axial capacity (Skempton, bored pile in clay)", {}, {}};
  s.rows = {
      {"Ash", "shaft area", "π · D · L / 10⁴",
       Pi() + " · " + D + " · " + L + " / 10⁴",
       Result(&DesignResults::shaftArea), "m²"},
      {"Ap", "point area", "π · D² / 4 / 10⁴", Pi() + " · " + D + "² / 4 / 10⁴",
       Result(&DesignResults::pointArea), "m²"},
  };
  // Where soil.programs holds, the shaft and the point each take one cohesion from the design
  // data's Nsh and Np. Otherwise SoilLayers writes a row for every layer the shaft crosses, ending
  // with the csh, Psh and cp rows.
  if (soil.programs) {
    // One clay along the shaft and one at the point: the design data's.
    s.rows.insert(
        s.rows.end(),
        {{"csh", "undrained cohesion along the shaft",
          t.C(kCohesionPerBlow) + " · Nsh / αsh",
          t.C(kCohesionPerBlow) + " · " + In("txtNsh") + " / " +
              In("txtAlfash"),
          Result(&DesignResults::shaftCohesion), "kPa"},
         {"cp", "undrained cohesion at the point",
          t.C(kCohesionPerBlow) + " · Np / αp",
          t.C(kCohesionPerBlow) + " · " + In("txtNp") + " / " + In("txtAlfap"),
          Result(&DesignResults::pointCohesion), "kPa"},
         {"Psh", "ultimate shaft capacity",
          t.C(kShaftAdhesion) + " · csh · Ash",
          t.C(kShaftAdhesion) + " · " + N(a.shaftCohesion) + " · " +
              N(a.shaftArea),
          Result(&DesignResults::shaftCapacity), "kN"}});
  } else {
    SoilLayers(s);
  }
  s.rows.insert(
      s.rows.end(),
      {{"ω", "reduction of the point capacity",
        t.C(kPointFactorSmall) + " for D < " + t.C(kLargeDiameter) +
            " cm, else " + t.C(kPointFactorLarge),
        "D = " + D + " cm", t(a.pointFactor, kTwo), ""},
       {"Pp", "ultimate point capacity", t.C(kBearingFactor) + " · ω · cp · Ap",
        t.C(kBearingFactor) + " · " + N(a.pointFactor) + " · " +
            N(a.pointCohesion) + " · " + N(a.pointArea),
        Result(&DesignResults::pointCapacity), "kN"},
       {"Pa", "allowable capacity", "(Pp + Psh) / " + t.C(kAxialSafetyFactor),
        "(" + N(a.pointCapacity) + " + " + N(a.shaftCapacity) + ") / " +
            t.C(kAxialSafetyFactor),
        Result(&DesignResults::allowableCapacity), "kN"}});
  // The check shown is that of the load case the envelope records for compression.
  const ReportCheck axial = AxialCheck(out.record.envelope.compression);
  s.notes.push_back(axial.values + ": " + CheckWord(axial.status) +
                    (axial.remark.empty() ? "" : " (" + axial.remark + ")") +
                    ".");
  r.soilDrawing = SoilProfileSvg(soil, in().pileDiameter, in().pileDepth,
                                 t.sep());
  // Recorded before the push, so soilIn is the index this axial section will take, which the soil
  // tables belong beside.
  if (!soil.programs) r.soilIn = r.sections.size();
  r.sections.push_back(std::move(s));
}

// The soil profile's layers along the shaft: the table of them, and the
// rows of each one's cohesion and shaft resistance, their sums and the
// point's cohesion from the layer the toe stands in.
void Builder::SoilLayers(ReportSection& s) {
  const AxialCapacity& a = out.record.axial;
  const SoilProfile& soil = out.record.soil;
  const std::string D = In("txtH");
  const std::string L = In("txtDp");
  // An unnamed layer is written as a dash in both soil tables.
  const auto name = [&](std::size_t i) {
    return soil.layers[i].name.empty() ? std::string("—")
                                       : soil.layers[i].name;
  };
  const auto source = [](CohesionSource c) {
    return c == CohesionSource::Measured ? "measured" : "from N";
  };
  ReportTable table;
  table.heading = "Soil profile along the shaft";
  table.columns = {"Layer",  "Name",     "Along the shaft (m)", "Length (m)",
                   "N",      "cu (kPa)", "cu",                  "Psh,i (kN)"};
  std::string cohesions;  // Σ cu,i · li
  std::string capacities;  // Σ Psh,i
  for (const LayerShaft& l : a.layers) {
    // Layers are numbered from 1 in the text, while a.layers indexes the profile from 0.
    const std::string k = std::to_string(l.layer + 1);
    const SoilLayer& layer = soil.layers[l.layer];
    table.rows.push_back({k, name(l.layer),
                          t(l.top / 100.0, kTwo) + " – " +
                              t(l.bottom / 100.0, kTwo),
                          t(l.length / 100.0, kTwo), t.C(l.N),
                          t(l.cohesion, kTwo), source(l.source),
                          t(l.capacity, kTwo)});
    // A measured su has no formula, so its formula cell names su,k and its numbers cell stays
    // empty.
    if (l.source == CohesionSource::Measured) {
      s.rows.push_back({"cu," + k, "undrained cohesion of layer " + k +
                                       ", measured",
                        "su," + k, "", t(l.cohesion, kTwo), "kPa"});
    } else {
      s.rows.push_back({"cu," + k,
                        "undrained cohesion of layer " + k + ", from N",
                        t.C(kCohesionPerBlow) + " · N" + k + " / αsh",
                        t.C(kCohesionPerBlow) + " · " + t.C(layer.N) + " / " +
                            In("txtAlfash"),
                        t(l.cohesion, kTwo), "kPa"});
    }
    s.rows.push_back(
        {"Psh," + k,
         "shaft resistance in layer " + k + ", over l" + k + " = " +
             N(l.length) + " cm of shaft",
         t.C(kShaftAdhesion) + " · cu," + k + " · π · D · l" + k + " / 10⁴",
         t.C(kShaftAdhesion) + " · " + N(l.cohesion) + " · " + Pi() + " · " +
             D + " · " + N(l.length) + " / 10⁴",
         t(l.capacity, kTwo), "kN"});
    // Grows as "c1 · l1 + c2 · l2 …", and is divided by L in the csh row.
    cohesions += (cohesions.empty() ? "" : " + ") + N(l.cohesion) + " · " +
                 N(l.length);
    capacities += (capacities.empty() ? "" : " + ") + N(l.capacity);
  }
  // With one layer the sums reduce to that layer's own row. The formulas name cu,1 and Psh,1, and
  // the numbers cells stay empty.
  const bool one = a.layers.size() == 1;
  // The closing row spans the whole shaft from 0 to the pile depth (cm shown in m) and shows the
  // run's mean N, cohesion and capacity.
  table.rows.push_back({"Shaft", "", t(0.0, kTwo) + " – " + t(in().pileDepth / 100.0, kTwo),
                        t(in().pileDepth / 100.0, kTwo),
                        t(a.blowsShaft, kTwo), t(a.shaftCohesion, kTwo), "mean",
                        t(a.shaftCapacity, kTwo)});
  s.rows.push_back({"csh", "mean undrained cohesion along the shaft",
                    one ? "cu,1" : "Σ cu,i · li / L",
                    one ? "" : "(" + cohesions + ") / " + L,
                    Result(&DesignResults::shaftCohesion), "kPa"});
  s.rows.push_back({"Psh", "ultimate shaft capacity (= " +
                               t.C(kShaftAdhesion) + " · csh · Ash)",
                    one ? "Psh,1" : "Σ Psh,i", one ? "" : capacities,
                    Result(&DesignResults::shaftCapacity), "kN"});
  const std::string toe = std::to_string(a.toeLayer + 1);
  // The toe's layer supplies cp, either measured or from its N over αp.
  const SoilLayer& point = soil.layers[a.toeLayer];
  if (a.pointSource == CohesionSource::Measured) {
    s.rows.push_back({"cp", "undrained cohesion at the point, of layer " + toe +
                                ", measured",
                      "su," + toe, "", Result(&DesignResults::pointCohesion),
                      "kPa"});
  } else {
    s.rows.push_back({"cp",
                      "undrained cohesion at the point, of layer " + toe +
                          " where the toe stands",
                      t.C(kCohesionPerBlow) + " · N" + toe + " / αp",
                      t.C(kCohesionPerBlow) + " · " + t.C(point.N) + " / " +
                          In("txtAlfap"),
                      Result(&DesignResults::pointCohesion), "kPa"});
  }
  table.notes.push_back(
      "The layers the shaft crosses, from the ground surface down; a toe on "
      "a boundary stands in the lower layer. cu is the measured su where "
      "given, else " + t.C(kCohesionPerBlow) + " · N / αsh along the shaft "
      "and " + t.C(kCohesionPerBlow) + " · N / αp at the point.");
  table.notes.push_back(
      "From the profile: Nsh = " + t(a.blowsShaft, kTwo) +
      " (the shaft's length-weighted N) and Np = " + t.C(a.blowsPoint) +
      " (layer " + toe + ", where the toe stands), which the lateral "
      "response takes; the design data's Nsh and Np are not used.");
  r.soilTable = std::move(table);

  ReportTable profile;
  profile.heading = "Soil profile as given";
  profile.columns = {"Layer", "Name", "Top (m)", "N", "su (kPa)",
                     "γ' (kN/m³)", "ε50"};
  for (std::size_t i = 0; i < soil.layers.size(); ++i) {
    const SoilLayer& layer = soil.layers[i];
    // A layer without su shows a dash. A layer without ε50 shows the value LayerEps50 derives,
    // marked "(from su)".
    profile.rows.push_back(
        {std::to_string(i + 1), name(i), t.C(layer.top), t.C(layer.N),
         layer.su ? t.C(*layer.su) : std::string("—"), t.C(layer.gamma),
         layer.eps50 ? t.C(*layer.eps50)
                     : t.C(LayerEps50(layer, in().alphaShaft)) + " (from su)"});
  }
  profile.notes.push_back(
      "Water table " + t.C(soil.waterTable) + " m below the ground surface. "
      "γ', ε50 and the water table do not enter the axial capacity, a total-"
      "stress rule; ε50 where not given is Reese's for the layer's su (its "
      "measured su, else " + t.C(kCohesionPerBlow) + " · N / αsh): 0.02 below "
      "25 kPa, 0.01 to 50, 0.007 to 100, 0.005 to 200, 0.004 above. The last "
      "layer goes on below the toe.");
  r.soilProfile = std::move(profile);
}

// The rows follow the order of the program's Broms calculation, each quoting the values of the one
// before. Formulas use the typed D and L texts in cm and the governing case's H and M.
void Builder::Lateral() {
  const LateralResponse& l = out.record.lateral();
  const std::string D = In("txtH");
  const std::string L = In("txtDp");
  const std::string H = GovH();
  const std::string gf = In("txtGamaf");
  const double M = Gov().M;
  const AxialCapacity& axial = out.record.axial;
  // Inclusive: Nsh exactly at kSoftClayBlows counts as soft and takes the soft-clay factor on γf.
  const bool soft = axial.blowsShaft <= kSoftClayBlows;
  const std::string reaction = t.C(kSoilReaction);
  ReportSection s{"Lateral response (Broms, free head in clay)", {}, {}};
  s.rows = {
      {"cu", "undrained cohesion for the lateral load",
       t.C(kLateralCohesion) + " · csh",
       t.C(kLateralCohesion) + " · " + N(res().shaftCohesion),
       t(l.cu, kTwo), "kPa"},
      {"φ", "factor on H",
       soft ? t.C(kSoftClayFactor) + " · γf (Nsh ≤ " + t.C(kSoftClayBlows) + ")"
            : "γf (Nsh > " + t.C(kSoftClayBlows) + ")",
       soft ? t.C(kSoftClayFactor) + " · " + gf : gf, t(l.phi, kTwo), ""},
      {"Hr", "factored horizontal load", "H · φ", H + " · " + N(l.phi),
       t(l.Hr, kTwo), "kN"},
      {"f", "depth term, the program's convention (cu in kPa and D in cm as "
            "they stand, not Broms' f in consistent units)",
       "Hr / (" + reaction + " · cu · D)",
       N(l.Hr) + " / (" + reaction + " · " + N(l.cu) + " · " + D +
           ")",
       t(l.f, kSix), ""},
      {"M1", "moment of H", "H · (f / 2 + " + t.C(kFreeDepth) + " · D)",
       H + " · (" + N(l.f) + " / 2 + " + t.C(kFreeDepth) + " · " + D +
           ")",
       t(l.M1, kTwo), kMomentUnit},
      {"M2", "Broms' maximum moment",
       "M + M1 − " + reaction + " · cu · D · f² / 2",
       N(M) + " + " + N(l.M1) + " − " + reaction +
           " · " + N(l.cu) + " · " + D + " · " + N(l.f) + "² / 2",
       t(l.M2, kTwo), kMomentUnit},
      {"Mm", "design moment of the pile",
       "M2 to a whole number where |M2| > |M|, else M",
       "|" + N(l.M2) + "|" +
           (std::fabs(l.M2) > std::fabs(M) ? " > " : " ≤ ") + "|" +
           GovM() + "|",
       GovResult(l.designMoment, &DesignResults::designMoment), kMomentUnit},
      {"k", "modulus of subgrade reaction", t.C(kSubgradeModulus) + " · cp",
       t.C(kSubgradeModulus) + " · " + N(res().pointCohesion),
       t(l.k, kWhole), "kN/m³"},
      {"Ip", "moment of inertia of the pile",
       t.C(kInertiaFactor) + " · (D / 100)⁴",
       t.C(kInertiaFactor) + " · (" + D + " / 100)⁴", t(l.Ip, kSix), "m⁴"},
      {"S", "stiffness term, the program's convention in place of Broms' 4 E", t.C(kStiffnessPerBlow) + " · Np",
       t.C(kStiffnessPerBlow) + " · " +
           (out.record.soil.programs ? In("txtNp") : t.C(axial.blowsPoint)),
       t(l.S, kWhole), "kN/m²"},
      {"β", "relative stiffness", "(k · (D / 100) / (S · Ip))^¼",
       "(" + N(l.k) + " · (" + D + " / 100) / (" + N(l.S) +
           " · " + N(l.Ip) + "))^¼",
       t(l.beta, kFour), "1/m"},
      {"βL", "β times the depth", "β · L / 100",
       N(l.beta) + " · " + L + " / 100", t(l.betaL, kTwo), ""},
      {"δ", "top horizontal deflection",
       "4000 · H / (k · (D / 100) · (L / 100))",
       "4000 · " + H + " / (" + N(l.k) + " · (" + D + " / 100) · (" +
           L + " / 100))",
       GovResult(l.topDeflection, &DesignResults::topDeflection), "mm"},
  };
  // βL exactly at the limit still counts as a short pile.
  if (l.betaL <= kShortPileLimit) {
    s.notes.push_back("βL = " + t(l.betaL, kTwo) +
                      " ≤ " + t.C(kShortPileLimit) +
                      ": a short pile, Broms' analysis applies.");
  } else {
    s.notes.push_back("βL = " + t(l.betaL, kTwo) +
                      " > " + t.C(kShortPileLimit) +
                      ": not a short pile; Broms' deflection needs "
                      "verifying by another method.");
  }
  r.sections.push_back(std::move(s));
}

// The pile along its length: the method and which moment designs the
// section, the settings, the springs of every layer, each case's response,
// the governing case at chosen depths, its drawings and the cage.
void Builder::Pile() {
  const PileRecord& p = out.record.pile;
  if (!p.analysed) return;
  const LateralSettings& set = p.settings;
  const std::vector<CaseDesign>& cases = out.record.cases;
  const CaseDesign& g = Gov();
  // The inputs are in cm. The pile tables and drawings work in m.
  const double L = in().pileDepth / 100.0;  // m
  const double D = in().pileDiameter / 100.0;
  // A number, or a dash where there is none to show.
  const auto v = [&](double x, const char* pattern) {
    return std::isfinite(x) ? t(x, pattern) : std::string("—");
  };
  ReportPile pile;
  ReportSection& s = pile.section;
  s.heading = "The pile along its length";

  s.notes.push_back(
      "The pile is analysed as a beam on nonlinear soil springs, "
      "EI y'''' + P y'' + p(y, z) = 0, in beam elements along its length "
      "with the axial load's second-order effect, for every load case: at "
      "the factored loads (γf times the case's) for the moments, shears "
      "and utilisations, at the characteristic loads for the head's "
      "deflection and rotation. The springs are the p-y curves of each "
      "layer's family: soft clay after Matlock (1970), stiff clay below the "
      "water table after Reese, Cox and Koop (1975), above it after Welch "
      "and Reese (1972), api-clay after API RP 2GEO, linear p = k z y.");
  {
    // kN.cm to kN.m
    const double programs =
        std::fabs(in().gammaF * g.lateral.designMoment) / 100.0;
    const pile::PileResponse& f = g.pile.factored;
    std::string note =
        "Moments of the governing case: the program's design moment γf · "
        "Mm = " + t(programs, kTwo) + " kN·m; the analysis's largest " +
        (g.pile.analysed ? t(std::fabs(f.maxMoment), kTwo) + " kN·m at z = " +
                               t(f.maxMomentDepth, kTwo) + " m"
                         : std::string("none (not analysed)")) +
        ". Lateral method " + std::string(MethodName(set.method)) + ": ";
    switch (set.method) {
      case LateralMethod::Program:
        note += "the program's Mm designs the section; the analysis is shown "
                "beside it.";
        break;
      case LateralMethod::Py:
        note += "the analysis's largest moment designs the section.";
        break;
      case LateralMethod::Envelope:
        note += "the larger of the two designs the section, here " +
                std::string(p.analysisGoverns ? "the analysis's."
                                              : "the program's Mm.");
        break;
    }
    s.notes.push_back(std::move(note));
  }

  const auto field = [](std::size_t k) -> const LateralField& {
    return kLateralFields[k];
  };
  // A rotational spring is named outright. Every other fixity takes its name from the head field's
  // choice list, indexed by the enum's integer value.
  const bool spring = set.head == pile::HeadFixity::RotationalSpring;
  s.rows.push_back(
      {"head", field(kLateralHead).description, "", "",
       spring ? std::string("rotational spring")
              : std::string(ChoiceName(field(kLateralHead).choices,
                                       static_cast<int>(set.head))),
       ""});
  // The spring's stiffness is shown only when the head is a spring.
  if (spring) {
    s.rows.push_back({"kr", field(kLateralRotationStiffness).description, "",
                      "", t.C(set.rotationalStiffness), "kN·m/rad"});
  }
  s.rows.push_back({"e", field(kLateralStickUp).description, "", "",
                    t(set.stickUp, kTwo), "m"});
  s.rows.push_back(
      {"stiffness", field(kLateralStiffness).description, "", "",
       set.stiffness == PileStiffness::Factor
           ? t.C(set.stiffnessFactor) + " · EIgross"
           : std::string(ChoiceName(field(kLateralStiffness).choices,
                                    static_cast<int>(set.stiffness))),
       ""});
  // Where Ec was not given, p.Ec is the value derived from fck, and the description says so.
  s.rows.push_back({"Ec",
                    std::string(field(kLateralEc).description) +
                        (set.Ec ? "" : " (here Ecm from fck)"),
                    "", "", t(p.Ec, kWhole), "MPa"});
  // Ec in MPa times 10³ is kN/m², and D is in m here, so EIgross comes out in kN·m².
  s.rows.push_back({"EIgross", "bending stiffness of the gross section",
                    "Ec · 10³ · π · D⁴ / 64",
                    N(p.Ec) + " · 10³ · " + Pi() + " · " + N(D) + "⁴ / 64",
                    t(p.EIgross, kWhole), "kN·m²"});
  s.rows.push_back({"elements", "beam elements along the pile", "", "",
                    std::to_string(p.elements), ""});
  s.rows.push_back({"tolerance",
                    "of the iteration, on the change of deflection and on "
                    "the unbalanced spring force",
                    "", "", t.C(p.tolerance), ""});

  // The springs of every layer.
  const SoilProfile& soil = out.record.soil;
  ReportTable& layers = pile.layers;
  layers.heading = "Soil springs";
  layers.columns = {"Layer",    "Name", "Top (m)",    "p-y curves",
                    "su (kPa)", "ε50",  "γ' (kN/m³)", "k (kN/m³)"};
  for (std::size_t i = 0; i < p.layers.size(); ++i) {
    const LayerSprings& l = p.layers[i];
    // The profile's layer it lies in (a chosen layer the water table
    // crosses is two layers of springs).
    std::size_t in = 0;
    while (in + 1 < soil.layers.size() && soil.layers[in + 1].top <= l.top) {
      ++in;
    }
    // The bound check covers a profile with no layers, where the index stays 0.
    const bool named = in < soil.layers.size() && !soil.layers[in].name.empty();
    layers.rows.push_back(
        {std::to_string(i + 1), named ? soil.layers[in].name : "—",
         v(l.top, kTwo),
         std::string(pile::PyFamilyName(l.family)) +
             (l.chosen ? " (chosen)" : " (given)"),
         v(l.su, kTwo), t.C(l.eps50), v(l.gamma, kTwo),
         l.k > 0.0 ? v(l.k, "####0") : std::string("—")});
  }
  layers.notes.push_back(
      "Chosen: where a layer's family is not given, soft clay below su " +
      t.C(pile::kStiffClayStrength) + " kPa, else stiff clay below or above "
      "the water table (" + t.C(soil.waterTable) + " m below the ground "
      "surface). γ' is the effective unit weight; above the water table the "
      "soil weighs γ' and the water's 9.81 kN/m³. k: the linear layer's "
      "modulus, the stiff clays' initial one; — where the family takes "
      "none.");

  // Every case's response.
  ReportTable& rc = pile.cases;
  rc.heading = "The load cases along the pile";
  rc.columns = {"Load case",     "Iterations",  "EI (kN·m²)", "y head (mm)",
                "θ head (mrad)", "Mmax (kN·m)", "at z (m)",   "Vmax (kN)",
                "at z (m)",      "Utilisation", "at z (m)"};
  rc.notes.push_back(
      "Iterations at the factored / the characteristic loads. y and θ at "
      "the head under the characteristic loads; Mmax, Vmax and the largest "
      "utilisation of the section as provided under the factored loads, "
      "with their depths below the ground surface (negative: above it).");
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const CaseDesign& c = cases[k];
    const PileCaseAnalysis& a = c.pile;
    const std::string name =
        c.name + (cases.size() > 1 && k == out.record.envelope.steel
                      ? " (governs)"
                      : "");
    if (!a.analysed) {
      rc.rows.push_back({name, "not analysed", "—", "—", "—", "—", "—", "—",
                         "—", "—", "—"});
      continue;
    }
    const pile::PileResponse& f = a.factored;
    const pile::PileResponse& ch = a.characteristic;
    rc.rows.push_back(
        {name,
         std::to_string(f.iterations) + " / " +
             std::to_string(ch.iterations),
         v(a.EI, kWhole), v(ch.headDeflection * 1000.0, kTwo),
         v(ch.headRotation * 1000.0, kFour), v(f.maxMoment, kTwo),
         v(f.maxMomentDepth, kTwo), v(f.maxShear, kTwo),
         v(f.maxShearDepth, kTwo), UtilisationText(a.maxUtilisation, t),
         v(a.maxUtilisationDepth, kTwo)});
    // Inside this loop, r names the response being checked and hides the Builder's report member.
    // One note is added per response that did not converge, with its own message where it has one.
    for (const pile::PileResponse* r : {&f, &ch}) {
      if (r->converged()) continue;
      rc.notes.push_back(
          "Load case " + c.name + ", at the " +
          (r == &f ? "factored" : "characteristic") + " loads: " +
          (r->message.empty() ? std::string("the analysis did not converge")
                              : r->message) +
          ".");
    }
  }

  // The governing case at chosen depths: the head, every metre near it,
  // coarser below, the toe, and the depth of its largest moment.
  const PileCaseAnalysis& ga = g.pile;
  if (ga.analysed) {
    const pile::PileResponse& f = ga.factored;
    // PileTableDepths gives the depths down to L. The head above ground is added at −stickUp, and
    // the depth of the largest moment is appended. After sorting, depths within a micrometre of
    // the one before them are dropped, keeping the first of each run.
    std::vector<double> depths = PileTableDepths(L);
    if (set.stickUp > 0.0) depths.insert(depths.begin(), -set.stickUp);
    if (std::isfinite(f.maxMomentDepth)) depths.push_back(f.maxMomentDepth);
    std::sort(depths.begin(), depths.end());
    depths.erase(std::unique(depths.begin(), depths.end(),
                             [](double a, double b) {
                               return std::fabs(a - b) < 1e-6;
                             }),
                 depths.end());
    ReportTable& d = pile.depths;
    d.heading = "Load case " + g.name + " along the pile, at the factored loads";
    d.columns = {"z (m)",  "y (mm)",   "θ (mrad)", "M (kN·m)",
                 "V (kN)", "p (kN/m)", "N (kN)",   "Utilisation"};
    for (const double z : depths) {
      const double u = AtDepth(f.z, ga.utilisation, z);
      d.rows.push_back(
          {t(z, kTwo) +
               (std::fabs(z - f.maxMomentDepth) < 1e-6 ? " (Mmax)" : ""),
           v(AtDepth(f.z, f.y, z) * 1000.0, kTwo),
           v(AtDepth(f.z, f.theta, z) * 1000.0, kFour),
           v(AtDepth(f.z, f.M, z), kTwo), v(AtDepth(f.z, f.V, z), kTwo),
           v(AtDepth(f.z, f.p, z), kTwo), v(AtDepth(f.z, ga.N, z), kTwo),
           std::isnan(u) ? std::string("—") : UtilisationText(u, t)});
    }
    d.notes.push_back(
        "Between the nodes of the analysis the values are interpolated "
        "straight; z below the ground surface, negative above it. N is the "
        "design axial force, compression positive, falling down the pile as "
        "the shaft takes its share.");
  }

  // The drawings, as a view makes them without the rest of the report.
  PileDrawings drawings = PileDrawingsOf(out, t.sep());
  pile.profiles = std::move(drawings.profiles);
  pile.loadDeflection = std::move(drawings.loadDeflection);
  pile.pyCurves = std::move(drawings.pyCurves);

  // The cage.
  pile.cage.push_back(
      "Cage length Lcage = min(L" + std::string(t.Arg()) + "zcr + lb,rqd) = min(" +
      t(L, kTwo) + t.Arg() + t(p.crackedDepth, kTwo) + " + " +
      t(p.anchorage, kTwo) + ") = " + t(p.cageLength, kTwo) + " m" +
      (p.cageLength < L ? "" : ", the whole pile") +
      ": zcr is the depth below which |M| of every load case stays under "
      "Mcr = fctm · π · D³ / 32 = " + t(p.crackingMoment, kTwo) +
      " kN·m, the gross section's cracking moment with fctm of EN 1992-1-1 "
      "Table 3.1; lb,rqd the bars' anchorage length (EN 1992-1-1 8.4.3). "
      "Below the cage the minimum steel of EN 1992-1-1 9.8.5 suffices.");

  // The index of the last section pushed so far, which in BuildReport's order is the lateral
  // response. The pile section is placed after it.
  r.pileAfter = r.sections.size() - 1;
  r.pile = std::move(pile);
}

// Writes the section design in the order it is calculated: loads, strengths, ν and μ, the case
// limits and the decision, the final strain state, the steel areas, then the resisting moment and
// utilisation with the section as provided.
void Builder::Section() {
  const SectionRecord& s = sec();
  const ReinforcementResult& a = s.areas;
  const std::string D = In("txtH");
  ReportSection x{"Section design (ultimate limit state)", {}, {}};
  const std::string As = GovResult(sec().areas.As, &DesignResults::steelArea);
  // The decision is recomputed from the stored ν, μ and limits to get its list of comparisons. The
  // case letter shown is still the run's own.
  const CaseDecision decision = DecideCase(s.nu, s.mu, s.limits);
  x.rows = {
      DesignedAtDepth()
          ? ReportRow{"NSd", "design axial force, compression positive",
                      "N(z) at the depth the section is designed for",
                      "the axial force the shaft leaves there", t(s.NSd, kTwo),
                      "kN"}
          : ReportRow{"NSd", "design axial force, compression positive",
                      "γf · P", In("txtGamaf") + " · " + GovP(),
                      t(s.NSd, kTwo), "kN"},
      DesignedAtDepth()
          ? ReportRow{"MSd", "design moment",
                      "M(z) at the depth the section is designed for",
                      "its moment there, rounded up as Mm is",
                      t(s.MSd, kTwo), kMomentUnit}
          : ReportRow{"MSd", "design moment",
                      Gov().momentFromAnalysis
                          ? "γf · Mm (Mm: the largest |M(z)| of the analysis "
                            "along the pile over γf, rounded up)"
                          : "γf · Mm",
                      In("txtGamaf") + " · " +
                          GovResult(Gov().designMoment,
                                    &DesignResults::designMoment),
                      t(s.MSd, kTwo), kMomentUnit},
      {"Ac", "area of the section", "π · D² / 4", Pi() + " · " + D + "² / 4",
       t(s.Ac, kTwo), "cm²"},
      {"fcd", "design strength of the concrete", "αcc · fck / γc / 10",
       In("txtAlfacc") + " · " + In("txtfck") + " / " + In("txtGamac") +
           " / 10",
       t(s.fcd, kFour), "kN/cm²"},
      {"fyd", "design yield strength of the bars", "fyk / γs / 10",
       In("txtfyk") + " / " + In("txtGamas") + " / 10", t(s.fyd, kFour),
       "kN/cm²"},
      {"εyd", "yield strain of the bars", "1000 · fyd / Es",
       "1000 · " + N(s.fyd) + " / " + N(in().steelModulus),
       t(s.epsYd, kFour), "‰"},
      {"d'/D", "cover ratio", "d' / D", In("txtdl") + " / " + D,
       t(s.coverRatio, kFour), ""},
      {"ν", "reduced axial force", "NSd / (Ac · fcd)",
       N(s.NSd) + " / (" + N(s.Ac) + " · " + N(s.fcd) + ")",
       t(s.nu, kFour), ""},
      {"μ", "reduced moment", "MSd / (Ac · fcd · D)",
       N(s.MSd) + " / (" + N(s.Ac) + " · " + N(s.fcd) +
           " · " + D + ")",
       t(s.mu, kFour), ""},
  };
  const LimitStates states = LimitStatesOf(in(), s);
  LimitRows(x.rows, states.far, "far", "1 − d'/D", s.limits.nu_c_far,
            s.limits.mu_far);
  LimitRows(x.rows, states.near, "near", "d'/D", s.limits.nu_c_near,
            s.limits.mu_near);
  // Where the plain-concrete limit came from a search, its row gives where the search stopped and
  // how far ν − νc was from zero. Otherwise it names the rule that sets μ0 to 0.
  if (states.plain) {
    const LimitState& p = states.plainState;
    x.rows.push_back(
        {"μ0",
         "plain concrete under ν, at the axis where νc = ν: the search "
         "stopped at ξ = " + t(p.xi, kFour) + ", ν − νc = " +
             N(s.nu - p.nu_c),
         t("0.5 · νc − μc"),
         t.C(kReferenceDepth) + " · " + N(p.nu_c) + " − " + N(p.mu_c),
         t(s.limits.mu_0, kFour), ""});
  } else {
    x.rows.push_back({"μ0", "resisted by the plain concrete under ν",
                      "0 unless 0 < ν < 1",
                      "ν = " + t(s.nu, kFour), t(s.limits.mu_0, kFour), ""});
  }
  x.rows.push_back(
      {"case", CaseMeaning(out.designCase), CaseRule(decision, false),
       CaseRule(decision, true), std::string(1, CaseLetter(out.designCase)),
       ""});
  x.notes.push_back(
      "The limits of the case, each in the state its row gives: the bars of "
      "μfar and μnear take ν − νc whatever their area; μ0 is 0 unless "
      "0 < ν < 1.");
  x.notes.push_back(
      "The case follows from ν and μ against these limits. For "
      "0 ≤ ν ≤ 1: \"O\" where μ ≤ μ0; otherwise \"C\" where "
      "νc,near < ν ≤ νc,far, and beyond that band \"C\" where μ exceeds "
      "μfar (ν > νc,far) or μnear (ν ≤ νc,near), else \"A\" or \"E\". For "
      "ν > 1 μ against μfar (\"C\" or \"A\"), for ν < 0 against μnear "
      "(\"C\" or \"E\").");
  if (s.mu < 0.0) {
    x.notes.push_back(
        "A negative moment compresses the other edge: it is designed on the "
        "section seen from that edge, its limits and |μ| compared there.");
  }
  const RatioResult& ratio = s.ratio;
  // Steps and Scan share the block that writes ξ, εc and εs. The braces confine the FinalState to
  // it before the shared note.
  switch (ratio.basis) {
    case RatioBasis::Steps:
    case RatioBasis::Scan:
    {
      // Where the search stopped: the unbalance the final state leaves.
      const FinalState f = GoverningFinalState(out);
      x.rows.push_back(
          {"ξ", "neutral-axis depth over D",
           std::string(ratio.basis == RatioBasis::Scan
                           ? "the scan's balanced state"
                           : "the search's balanced state"),
           "stopped at ξ = " + N(ratio.xi) + ": ΣN − NSd = " +
               t(f.residualN(), kTwo) + " kN, ΣM − MSd = " +
               t(f.residualM(), kTwo) + " kN·cm",
           t(ratio.xi, kFour), ""});
      x.rows.push_back(EdgeStrainRow(ratio.xi, ratio.eps_c));
      const std::string farDepth = "(1 − " + In("txtdl") + " / " + D + ")";
      x.rows.push_back(
          {"εs", "strain of the far bars",
           "εc · (ξ − (1 − d'/D)) / ξ",
           ratio.xi != 0.0 ? N(ratio.eps_c) + " · (" + N(ratio.xi) + " − " +
                                 farDepth + ") / " + N(ratio.xi)
                           : std::string(),
           t(ratio.eps_far, kTwo), "‰"});
    }
      x.notes.push_back(
          std::string("Final strain state, compression positive, measured "
                      "from the edge the moment compresses") +
          (ratio.basis == RatioBasis::Scan
               ? "; found by the scan of the strain states."
               : "."));
      break;
    case RatioBasis::MomentNeglected:
      x.notes.push_back("Case \"A\" with |μ| = " + t(std::fabs(s.mu), kFour) +
                        " < " + t.C(kNeglectedMoment) +
                        ": designed as pure compression, the moment "
                        "neglected.");
      // A neglected moment adds its own note and then the pure-compression note below.
      [[fallthrough]];
    case RatioBasis::UniformCompression:
      x.notes.push_back(
          t("Final strain state: the whole section at 2 ‰ "
            "(pure compression)."));
      break;
    case RatioBasis::AllYielding:
      x.notes.push_back(
          "Final strain state: every bar yielding in tension "
          "(pure tension).");
      break;
    case RatioBasis::ConcreteAlone:
      x.notes.push_back(
          "The concrete alone carries the load: no steel is "
          "needed beyond the minimum.");
      break;
    case RatioBasis::NoLoad:
      x.notes.push_back("No load: no steel is needed beyond the minimum.");
      break;
  }
  // Strict comparisons: with As,req equal to As,min the row names As,req as governing. With the
  // two minimum terms equal, the area term is named.
  const bool minGoverns = a.AsRequired < a.AsMin;
  const bool byForce = a.AsMinByForce > a.AsMinByArea;
  x.rows.push_back(
      {"ρreq", "steel ratio the load asks for", "", "", N(s.rho), ""});
  x.rows.push_back({"As,req", "steel area the load asks for", "ρreq · Ac",
                    N(s.rho) + " · " + N(s.Ac),
                    t(a.AsRequired, kTwo), "cm²"});
  const std::string byForceTerm = t.C(kMinSteelByForce) + " · NSd / fyd";
  const std::string byAreaTerm = t.C(kMinSteelByArea) + " · Ac";
  x.rows.push_back({"As,min",
                    "minimum steel: " + (byForce ? byForceTerm : byAreaTerm) +
                        " governs",
                    "max(" + byForceTerm + t.Arg() + byAreaTerm + ")",
                    "max(" + t.C(kMinSteelByForce) + " · " + N(s.NSd) +
                        " / " + N(s.fyd) + t.Arg() +
                        t.C(kMinSteelByArea) + " · " + N(s.Ac) +
                        ") = max(" + t(a.AsMinByForce, kTwo) + t.Arg() +
                        t(a.AsMinByArea, kTwo) + ")",
                    GovResult(a.AsMin, &DesignResults::minSteelArea), "cm²"});
  x.rows.push_back({"As",
                    minGoverns ? "longitudinal steel: As,min governs"
                               : "longitudinal steel: As,req governs",
                    std::string("max(As,req") + t.Arg() + "As,min)",
                    "max(" + t(a.AsRequired, kTwo) + t.Arg() +
                        GovResult(a.AsMin, &DesignResults::minSteelArea) + ")",
                    As, "cm²"});
  x.rows.push_back({"ρ", "steel ratio provided", "As / Ac",
                    As + " / " + N(s.Ac), t(a.rhoShown, kFour), ""});
  const SectionCheck& check = out.record.check;
  const double force = s.Ac * s.fcd;
  if (check.MRd) {
    // MRd is turned back into reduced form through Ac · fcd · D with D in cm. Example: MRd = 5000
    // kN·cm, Ac = 1000 cm², fcd = 2 kN/cm², D = 50 cm gives μR = 0.05.
    const double muR = *check.MRd / (force * in().pileDiameter);
    x.rows.push_back(
        {"MRd",
         "at NSd, section with As: the search's end on the boundary",
         "μR · Ac · fcd · D",
         N(muR) + " · " + N(s.Ac) + " · " + N(s.fcd) + " · " + D,
         t(*check.MRd, kTwo), kMomentUnit});
  } else {
    x.rows.push_back({"MRd", "resisting moment at NSd, section with As", "",
                      "", "none", kMomentUnit});
  }
  const double u = check.utilisation;
  // The boundary point lies on the ray through the load at 1/u of it. Example: NSd = 1000, MSd =
  // 20000, u = 0.8 gives (1250, 25000). The ratio is written by the forces unless NSd is zero, in
  // which case it uses the moments.
  if (std::isfinite(u) && u > 0.0) {
    x.rows.push_back(
        {"η",
         std::string("with As: the ray through the load meets the boundary at (NR") +
             t.Arg() + "MR) = (" + t(s.NSd / u, kTwo) + t.Arg() +
             t(s.MSd / u, kTwo) + ")",
         s.NSd != 0.0 ? "|NSd| / |NR|" : "|MSd| / |MR|",
         s.NSd != 0.0 ? "|" + N(s.NSd) + "| / |" + N(s.NSd / u) + "|"
                      : "|" + N(s.MSd) + "| / |" + N(s.MSd / u) + "|",
         UtilisationText(u, t), ""});
  } else {
    x.rows.push_back({"η", "utilisation of the section with As",
                      "|(ν, μ)| over the boundary along the same ray", "",
                      UtilisationText(u, t), ""});
  }
  x.notes.push_back(
      "ρ = " + t(a.rhoShown, kFour) + (a.ratioAboveMax ? " > " : " ≤ ") +
      t.C(kMaxSteelRatio) + ": " +
      CheckWord(a.ratioAboveMax ? CheckStatus::Fail : CheckStatus::Pass) + ".");
  if (!check.MRd) {
    x.notes.push_back(
        "NSd lies outside the axial forces the section with As "
        "can carry: no resisting moment.");
  }
  // Recorded before the push, so finalStateAfter is the index of this section, which the
  // final-state table follows.
  r.finalStateAfter = r.sections.size();
  r.sections.push_back(std::move(x));
}

// The comparisons that chose the case, by symbol or with their numbers: a
// band of ν as "νc,near < ν ≤ νc,far".
// The rows of the limits at one bar level: the state of the neutral axis
// there, the concrete's force and the moment the state resists under ν.
void Builder::LimitRows(std::vector<ReportRow>& rows, const LimitState& l,
                        const std::string& at, const std::string& xiRule,
                        double nuC, double mu) const {
  const SectionRecord& s = sec();
  rows.push_back(
      {"νc," + at,
       "concrete alone, axis at the " + at + " bars, as the final state's "
       "concrete; μc about the edge",
       "νc at ξ = " + xiRule,
       "ξ = " + (at == "far" ? "1 − " : std::string()) + In("txtdl") + " / " +
           In("txtH") + " = " + t(l.xi, kFour) + ", εc = " +
           t(l.eps_c, kTwo) + " ‰; μc = " + N(l.mu_c),
       t(nuC, kFour), ""});
  // When the bars' stresses sum to nothing, there is no single depth to quote. The μ row then
  // gives only its formula and value, and the function returns.
  if (l.couple) {
    rows.push_back({"μ" + at,
                    "resisted under ν in that state; the bars' stresses sum "
                    "to nothing there (a couple): ys is the last lever found",
                    t("ν · (0.5 − ys) − μcs"), "", t(mu, kFour), ""});
    return;
  }
  rows.push_back(
      {"μ" + at,
       "resisted under ν there, the bars taking ν − νc at the depth "
       "ys = Σ σ · y / Σ σ over D",
       t("ν · (0.5 − ys) − (μc − νc · ys)"),
       N(s.nu) + " · (" + t.C(kReferenceDepth) + " − " + N(l.y_s) + ") − (" +
           N(l.mu_c) + " − " + N(l.nu_c) + " · " + N(l.y_s) + ")",
       t(mu, kFour), ""});
}

// The edge strain of the final state by the domain its ξ lies in.
ReportRow Builder::EdgeStrainRow(double xi, double epsC) const {
  const double delta = in().cover / in().pileDiameter;
  const double limit = kPercentToPerMille * in().epsUd;
  const double xiLim = kEpsCu * (1.0 - delta) / (limit + kEpsCu);
  const std::string cover = "(1 − " + In("txtdl") + " / " + In("txtH") + ")";
  ReportRow row{"εc", "strain of the compressed edge", "", "", t(epsC, kTwo),
                "‰"};
  double value = 0.0;
  if (xi > 1.0) {
    row.meaning = "edge strain: 2 ‰ at 3/7 of the depth, ξ > 1";
    row.formula = "2 · 7 · ξ / (7 · ξ − 3)";
    row.numbers = "2 · 7 · " + N(xi) + " / (7 · " + N(xi) + " − 3)";
    // Example: ξ = 1.5 gives 2 · 7 · 1.5 / (10.5 − 3) = 2.8 ‰ where kEpsC2, kPivotDepthDen and
    // kPivotDepthNum match the formula's 2, 7 and 3.
    value = kEpsC2 * kPivotDepthDen * xi / (kPivotDepthDen * xi - kPivotDepthNum);
  } else if (xi >= xiLim) {
    row.meaning = "edge strain: crushing, ξ ≥ ξlim = " + t(xiLim, kFour);
    row.formula = "εcu";
    row.numbers = t.C(kEpsCu);
    value = kEpsCu;
  } else {
    row.meaning = "edge strain: the far bars at 10 · εud, ξ < ξlim = " +
                  t(xiLim, kFour);
    row.formula = "10 · εud · ξ / ((1 − d'/D) − ξ)";
    row.numbers = "10 · " + In("txtEUD") + " · " + N(xi) + " / (" + cover +
                  " − " + N(xi) + ")";
    value = limit * xi / ((1.0 - delta) - xi);
  }
  // A state the scan reached another way: its strain as it stands.
  if (!(std::fabs(value - epsC) <= 1e-6 * std::max(1.0, std::fabs(epsC)))) {
    row.formula.clear();
    row.numbers.clear();
  }
  return row;
}

// Writes each comparison as "quantity relation bound", by symbols or by their values. A lower
// bound followed by an upper bound on the same quantity becomes one band: [ν > νc,near, ν ≤
// νc,far] reads "νc,near < ν ≤ νc,far". The bounds 0 and 1 keep their symbols even with numbers,
// and a negative μ is written |μ|.
std::string Builder::CaseRule(const CaseDecision& d, bool numbers) const {
  const char* mu = sec().mu < 0.0 ? "|μ|" : "μ";
  const auto quantity = [&](const CaseComparison& c) {
    if (numbers) return t(c.value, kFour);
    return std::string(c.quantity == CaseQuantity::Nu ? "ν" : mu);
  };
  const auto bound = [&](const CaseComparison& c) {
    const bool fixed = c.bound == CaseBound::Zero || c.bound == CaseBound::One;
    if (numbers && !fixed) return t(c.boundValue, kFour);
    return std::string(BoundSymbol(c.bound));
  };
  std::string rule;
  const std::vector<CaseComparison>& cs = d.comparisons;
  for (std::size_t i = 0; i < cs.size(); ++i) {
    if (!rule.empty()) rule += "; ";
    const CaseComparison& c = cs[i];
    const bool band = i + 1 < cs.size() && cs[i + 1].quantity == c.quantity &&
                      IsLowerBound(c.relation) &&
                      !IsLowerBound(cs[i + 1].relation);
    if (band) {
      // The upper comparison is consumed here, so the loop does not write it a second time.
      const CaseComparison& upper = cs[++i];
      rule += bound(c) + " " +
              (c.relation == CaseRelation::Greater ? "<" : "≤") + " " +
              quantity(c) + " " + RelationSymbol(upper.relation) + " " +
              bound(upper);
    } else {
      rule += quantity(c) + " " + RelationSymbol(c.relation) + " " + bound(c);
    }
  }
  return rule;
}

void Builder::FinalStateTable() {
  const SectionRecord& s = sec();
  // The governing final state is stored in the report and kept as a reference for the table.
  // NoLoad and ConcreteAlone end with a note alone, leaving the table without columns or rows.
  const FinalState& f = r.finalState = GoverningFinalState(out);
  ReportTable& table = r.finalStateTable;
  table.heading = "Final strain state of the design";
  // " of the governing load case W2" where there are several.
  const std::string ofCase =
      out.record.cases.size() < 2
          ? std::string()
          : " of the governing load case, " + out.record.governing().name;
  const std::string letter(1, CaseLetter(f.designCase));
  switch (f.basis) {
    case RatioBasis::NoLoad:
      table.notes.push_back(
          "No load: no strain state stands behind the design, and the load "
          "asks for no steel; As is the minimum.");
      return;
    case RatioBasis::ConcreteAlone:
      table.notes.push_back(
          "No strain state stands behind the ratio" + ofCase +
          ": the concrete alone carries NSd and MSd" +
          (f.designCase == DesignCase::NoSteelNeeded ? " (case \"O\")" : "") +
          ", so the load asks for no steel (ρreq = 0) and As is the "
          "minimum.");
      return;
    default:
      break;
  }

  table.columns = {"Bars",   "n",      "y (cm)", "ε (‰)",
                   "σ (kN/cm²)", "F (kN)", "z (cm)", "F · z (kN·cm)"};
  constexpr const char* kStrain = "#0.000";
  for (const FinalStateLevel& level : f.levels) {
    std::string bars;
    // The bar numbers of a level are joined with the argument separator, so they stay apart under
    // a comma separator.
    for (const int b : level.bars) {
      if (!bars.empty()) bars += t.Arg();
      bars += std::to_string(b);
    }
    table.rows.push_back({bars, std::to_string(level.barCount),
                          t(level.depth, kTwo), t(level.eps, kStrain),
                          t(level.stress, kTwo), t(level.force, kTwo),
                          t(level.lever, kTwo), t(level.moment, kTwo)});
  }
  // With no concrete force the lever cell is left blank, since it means nothing there.
  const bool concrete = f.concreteForce != 0.0;
  table.rows.push_back({"concrete", "", "", "", "", t(f.concreteForce, kTwo),
                        concrete ? t(f.concreteLever, kTwo) : std::string(),
                        t(f.concreteMoment, kTwo)});
  table.rows.push_back({"Σ", std::to_string(f.Sb), "", "", "",
                        t(f.sumN, kTwo), "", t(f.sumM, kTwo)});
  table.rows.push_back({"NSd, MSd", "", "", "", "", t(f.NSd, kTwo), "",
                        t(f.MSd, kTwo)});
  table.rows.push_back({"Σ − (NSd, MSd)", "", "", "", "",
                        t(f.residualN(), kTwo), "", t(f.residualM(), kTwo)});

  // The final-state text quotes Sb with the whole-number pattern and uses "bar" only for exactly
  // one.
  const std::string spread =
      "the steel the load asks for, As,req = " + t(f.AsReq, kTwo) +
      " cm², spread over the " + t(f.Sb, kWhole) +
      (f.Sb == 1 ? " bar" : " bars") + ": " + t(f.barArea, kFour) +
      " cm² a bar";
  switch (f.kind) {
    case FinalStateKind::Strains:
      table.notes.push_back(
          "The state behind ρreq = " + N(f.rho) + ofCase + " (design case \"" +
          letter + "\"): ξ = " + t(f.xi, kFour) + ", εc = " + t(f.eps_c, kTwo) +
          " ‰ at the edge the moment compresses, " + t(f.epsFarEdge, kTwo) +
          " ‰ at the far edge; " + spread + ".");
      break;
    case FinalStateKind::Uniform:
      table.notes.push_back(
          "Pure compression" + ofCase + ", designed by formula with no "
          "search: ρreq = fcd · (ν − 1) / σs = " + N(f.rho) + ", σs the bars' "
          "stress at " + t.C(kEpsC2) + " ‰. The state behind it is the whole "
          "section at " + t.C(kEpsC2) + " ‰: the concrete at fcd over Ac, "
          "every bar at σs; " + spread + ".");
      if (f.basis == RatioBasis::MomentNeglected) {
        table.notes.push_back(
            "The moment is neglected (case \"A\" with |μ| = " +
            t(std::fabs(s.mu), kFour) + " < " + t.C(kNeglectedMoment) +
            "): ΣM = 0 stands against MSd; the check of the section with As "
            "answers for it.");
      }
      break;
    case FinalStateKind::Tension:
      table.notes.push_back(
          "Pure tension" + ofCase + ", designed by formula with no search: "
          "ρreq = fcd · ν / (−fyd) = " + N(f.rho) + ", every bar yielding; shown "
          "at the steel limit εud = " + t(f.epsUd, kTwo) + " ‰, no concrete; " +
          spread + ".");
      break;
    case FinalStateKind::None:
      break;
  }
  table.notes.push_back(
      "y: depth below the compressed edge; ε: strain, compression positive; "
      "σ: the bars' stress by the elastic-perfectly plastic law (fyd = " +
      t(f.fyd, kFour) + " kN/cm² from εyd = " + t(f.epsYd, kFour) +
      " ‰); F = n · As,req / Sb · σ; z: lever arm about the centre, "
      "positive towards the edge a positive moment compresses.");
  if (concrete) {
    table.notes.push_back(
        "Concrete: F = νc · Ac · fcd with νc = " + N(f.nu_c) +
        ", the parabola-rectangle stresses over the compressed part of the "
        "circle; its moment about the centre F · D / 2 − μc · Ac · fcd · D "
        "with μc = " + N(f.mu_c) + " about the compressed edge.");
  }
  if (f.kind == FinalStateKind::Strains) {
    // The equilibrium tolerance depends on ν. It is quoted as a fraction of Ac · fcd for the
    // forces and of Ac · fcd · D for the moments.
    const double tolerance = EquilibriumTolerance(s.nu);
    table.notes.push_back(
        "The searches stop where both equations of equilibrium balance "
        "within " + N(tolerance) + " · Ac · fcd = " +
        t(tolerance * f.Ac * f.fcd, kTwo) + " kN and " + N(tolerance) +
        " · Ac · fcd · D = " + t(tolerance * f.Ac * f.fcd * f.D, kTwo) +
        " kN·cm.");
  }
}

void Builder::Bars() {
  ReportSection s{"Suggested bars", {}, {}};
  // r.bars has been set by BuildReport before any Builder step runs.
  const BarChoice& b = r.bars;
  s.notes.push_back(b.text);
  s.notes.push_back(
      "Sb bars (the section is designed with Sb bars) of the smallest "
      "diameter of 16, 18, 20, 22, 25, 28, 32, 36 and 40 mm whose total area "
      "is at least As and the minimum steel of a bored pile (EN 1992-1-1 "
      "Table 9.6N), at a clear spacing of at least the bar's diameter and "
      "25 mm and at most 200 mm (EN 1992-1-1 8.2(2), 9.8.5(3)); where no "
      "diameter meets them all, the text says which rule no bars can meet.");
  r.sections.push_back(std::move(s));
}

// Writes the shear rows in the program's order: Hd, the strut limit, σcp, VRdc, Vd, and the
// stirrups per cm. A pass or fail note follows, and then the code's strut resistance where the
// checks give one.
void Builder::Shear() {
  const SectionRecord& s = sec();
  const ReinforcementResult& a = s.areas;
  const std::string D = In("txtH");
  ReportSection x{"Shear", {}, {}};
  x.rows = {
      // Designed from the analysis, the links take the largest shear
      // along the pile where it exceeds the head's.
      Gov().pile.analysed && Gov().momentFromAnalysis
          ? ReportRow{"Hd", "design shear force",
                      "max(γf · |H|, max |V(z)|)",
                      "max(" + In("txtGamaf") + " · |" + GovH() + "|, " +
                          t(std::fabs(Gov().pile.factored.maxShear), kTwo) +
                          ")",
                      t(a.Hd, kTwo), "kN"}
          : ReportRow{"Hd", "design horizontal force", "γf · H",
                      In("txtGamaf") + " · " + GovH(), t(a.Hd, kTwo), "kN"},
      {"VRdmax", "crushing of the compression struts, the program's rule",
       t.C(kShearAreaFactor) + " · Ac · " + t.C(kStrutStrength) + " · fcd",
       t.C(kShearAreaFactor) + " · " + N(s.Ac) + " · " +
           t.C(kStrutStrength) + " · " + N(s.fcd),
       t(a.VRdmax, kTwo), "kN"},
      {"σcp", "mean axial stress, at most " + t.C(kMaxMeanStress) + " fcd",
       "min(NSd / Ac" + std::string(t.Arg()) + t.C(kMaxMeanStress) + " · fcd)",
       "min(" + N(s.NSd) + " / " + N(s.Ac) + t.Arg() +
           t.C(kMaxMeanStress) + " · " + N(s.fcd) + ")",
       t(a.sigmaCp, kFour), "kN/cm²"},
      {"VRdc", "shear carried by the concrete, the program's rule",
       t.C(kShearAreaFactor) + " · Ac · " + t.C(kAxialShearFactor) + " · σcp",
       t.C(kShearAreaFactor) + " · " + N(s.Ac) + " · " +
           t.C(kAxialShearFactor) + " · " + N(a.sigmaCp),
       t(a.VRdc, kTwo), "kN"},
      {"Vd", "shear the stirrups take, the program's rule (not less than VRdc)",
       "max(|Hd|" + std::string(t.Arg()) + "VRdc)",
       "max(" + N(std::fabs(a.Hd)) + t.Arg() + N(a.VRdc) + ")",
       t(a.Vd, kTwo), "kN"},
      {"Asw/s",
       "stirrups per cm of pile, z = " + t.C(kLeverArm) + " · " +
           t.C(kEffectiveDepth) + " D, cot θ = 1",
       "Vd / (" + t.C(kLeverArm) + " · " + t.C(kEffectiveDepth) +
           " · D · fyd)",
       N(a.Vd) + " / (" + t.C(kLeverArm) + " · " +
           t.C(kEffectiveDepth) + " · " + D + " · " + N(s.fyd) + ")",
       GovResult(a.AswPerS, &DesignResults::stirrupArea), "cm²/cm"},
  };
  x.notes.push_back(
      "|Hd| = " + t(std::fabs(a.Hd), kTwo) + " kN " +
      (a.shearAboveCrushing ? ">" : "≤") + " VRdmax = " + t(a.VRdmax, kTwo) +
      " kN: " +
      CheckWord(a.shearAboveCrushing ? CheckStatus::Fail : CheckStatus::Pass) +
      ".");
  // The code's strut resistance, (6.9) with bw = D and z = 0.72 D, is the
  // smaller of the two: say so beside the program's, so that no reader
  // takes the larger for the resistance of the section.
  for (const CodeCheck& c : out.checks) {
    if (c.program || c.clause.find("(6.9)") == std::string::npos ||
        !std::isfinite(c.capacity)) {
      continue;
    }
    const bool governs = c.capacity <= a.VRdmax;
    x.notes.push_back("VRd,max by EN 1992-1-1 (6.9) with bw = D and z = 0.72 D is " +
                      t(c.capacity, kTwo) + " kN" +
                      (governs ? ", less than the program's VRdmax: it governs (page 1)."
                               : "; the program's VRdmax governs."));
    break;
  }
  r.sections.push_back(std::move(x));
}

void Builder::Warnings() {
  // The run's messages come first, and a file error, where there is one, comes last.
  r.warnings = out.messages;
  if (!out.fileError.empty()) r.warnings.push_back(out.fileError);
}

// The boundary of the section with the steel shown and the design point
// the run measured against it.
ReportDiagram Diagram(const RunOutcome& out, const Text& t) {
  const SectionRecord& s = out.record.section();
  const SectionCheck& check = out.record.check;
  ReportDiagram d;
  d.boundary = ProvidedBoundary(out);
  d.design = {s.NSd, s.MSd};
  d.MRd = check.MRd;
  d.utilisation = check.utilisation;
  const std::vector<CaseDesign>& cases = out.record.cases;
  if (cases.size() > 1) {
    d.governingName = out.record.governing().name;
    for (std::size_t k = 0; k < cases.size(); ++k) {
      if (k == out.record.envelope.steel) continue;
      d.others.push_back({{cases[k].section.NSd, cases[k].section.MSd},
                          cases[k].name});
    }
  }
  // Sb is held as a double to go through the number pattern. The singular "bar" is used only when
  // it equals exactly 1.
  const double Sb = out.inputs.barCount;
  const BarChoice& bars = check.bars;
  if (bars.diameter > 0 && s.Ac > 0.0) {
    SectionModel m;
    SetUpSectionModel(out.inputs, m);
    d.barsBoundary = InteractionBoundary(m, bars.area / s.Ac, 240);
    d.barsCaption = "with the bars " + std::to_string(bars.count) + " Ø " +
                    std::to_string(bars.diameter) + " mm = " +
                    t(bars.area, kTwo) + " cm²";
  }
  d.caption = "Section with As = " +
              FormatPattern(out.results.steelArea,
                            ResultPattern(&DesignResults::steelArea), t.sep()) +
              " cm² in " + t(Sb, kWhole) + (Sb == 1.0 ? " bar" : " bars") +
              " (ρ = " + t(s.areas.rhoShown, kFour) + ")";
  return d;
}

}  // namespace

const char* CheckWord(CheckStatus status) { return CheckStatusWord(status); }

// One entry per title-block field in kTitleBlockFields' order, then "Program" with its version
// where there is one. Control characters and DEL become spaces so that every entry stays on one
// line. Bytes from 0x80 upwards are kept, so UTF-8 text survives.
std::vector<std::pair<std::string, std::string>> TitleBlockEntries(
    const Report& report) {
  const auto oneLine = [](std::string text) {
    for (char& c : text) {
      if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') c = ' ';
    }
    return text;
  };
  std::vector<std::pair<std::string, std::string>> entries;
  entries.reserve(kTitleBlockFields.size() + 1);
  for (const TitleBlockField& f : kTitleBlockFields) {
    entries.emplace_back(f.caption, oneLine(report.titleBlock.*f.member));
  }
  std::string program = report.program;
  if (!report.version.empty()) program += " " + report.version;
  entries.emplace_back("Program", oneLine(std::move(program)));
  return entries;
}

// Builds a complete Report, or only the header and an error when the run did not complete. The
// Builder steps run in report order, after the checks and verdict, because some of them read
// fields that BuildReport sets first.
Report BuildReport(const RunOutcome& outcome, const ReportOptions& options) {
  Report r;
  r.version = options.version;
  r.dateTime = options.dateTime;
  r.title = options.title;
  r.titleBlock = options.titleBlock;
  // With no date in the title block, the part of dateTime before the first space is used. With no
  // space, find gives npos and the whole text is taken.
  if (r.titleBlock.date.empty()) {
    r.titleBlock.date = options.dateTime.substr(0, options.dateTime.find(' '));
  }
  r.sep = options.sep;
  r.completed = outcome.completed;
  if (!outcome.completed) {
    r.error = outcome.errorText.empty()
                  ? std::string("The run did not complete.")
                  : outcome.errorText;
    return r;
  }
  const Text t(options.sep);
  r.diagram = Diagram(outcome, t);
  r.bars = outcome.record.check.bars;
  Builder b{outcome, t, r};
  // The run's check texts carry their numbers in the run's separator, so they are rebuilt when the
  // report uses a different one.
  r.allChecks = options.sep == outcome.sep ? outcome.checks
                                            : RunChecks(outcome, options.sep);
  // Must follow the assignment above, since Checks reads r.allChecks.
  b.Checks();
  for (const CodeCheck& c : r.allChecks) {
    if (!c.program) r.codeChecks.push_back(c);
  }
  const std::vector<std::string> failing = FailingCheckNames(r.allChecks);
  r.passes = failing.empty();
  if (r.passes) {
    r.verdict = "The design passes every check.";
  } else {
    r.verdict = "Checks that fail: ";
    // Failing check names are joined with "; " into one sentence.
    for (std::size_t i = 0; i < failing.size(); ++i) {
      r.verdict += (i == 0 ? "" : "; ") + failing[i];
    }
    r.verdict += ".";
  }
  b.Results();
  b.Inputs();
  b.DesignData();
  b.Assumptions();
  b.GoverningCase();
  b.Axial();
  b.Lateral();
  b.Pile();
  b.Section();
  b.FinalStateTable();
  b.Bars();
  b.Shear();
  b.Warnings();
  return r;
}

// An incomplete run gets a Report with only the separator and the completed flag, and the overload
// draws that.
std::string DiagramSvg(const RunOutcome& outcome, char sep) {
  Report r;
  r.sep = sep;
  r.completed = outcome.completed;
  if (outcome.completed) r.diagram = Diagram(outcome, Text(sep));
  return DiagramSvg(r);
}

std::string SoilDrawingSvg(const Report& report) {
  return svg_draw::SvgDocument(report.soilDrawing);
}
// Empty when the Pile step added nothing because the pile was not analysed.
std::string PileProfilesDrawingSvg(const Report& report) {
  if (!report.pile) return std::string();
  return svg_draw::SvgDocument(report.pile->profiles);
}

// An empty drawing text means no p-y curves were drawn, so no document is produced.
std::string PyCurvesDrawingSvg(const Report& report) {
  if (!report.pile || report.pile->pyCurves.empty()) return std::string();
  return svg_draw::SvgDocument(report.pile->pyCurves);
}

std::string LoadDeflectionDrawingSvg(const Report& report) {
  if (!report.pile || report.pile->loadDeflection.empty()) {
    return std::string();
  }
  return svg_draw::SvgDocument(report.pile->loadDeflection);
}

// Returns empty drawings for an incomplete run or an unanalysed pile. Otherwise it draws the
// profiles of every analysed case, the load-deflection curve where there are load steps, the p-y
// curves at mid-layer depths, and the summary line.
PileDrawings PileDrawingsOf(const RunOutcome& outcome, char sep) {
  PileDrawings d;
  const PileRecord& p = outcome.record.pile;
  if (!outcome.completed || !p.analysed) return d;
  const Text t(sep);
  const LateralSettings& set = p.settings;
  const SoilProfile& soil = outcome.record.soil;
  const std::vector<CaseDesign>& cases = outcome.record.cases;
  const double L = outcome.inputs.pileDepth / 100.0;  // m
  const double D = outcome.inputs.pileDiameter / 100.0;

  // Every analysed case at the factored loads, the governing one bold.
  std::vector<PileCurves> curves;
  // Starts out of range, so no curve is bold if the governing case was not analysed. Example:
  // cases A (not analysed) and B (governing) give curves [B] with governing 0.
  std::size_t governing = cases.size();
  for (std::size_t k = 0; k < cases.size(); ++k) {
    if (!cases[k].pile.analysed) continue;
    if (k == outcome.record.envelope.steel) governing = curves.size();
    curves.push_back({cases[k].name, &cases[k].pile.factored});
  }
  d.profiles = PileProfilesSvg(curves, governing, soil, D, L, set.stickUp,
                               t.sep());
  if (!p.loadDeflection.empty()) {
    d.loadDeflection = LoadDeflectionSvg(p.loadDeflection, t.sep());
  }

  // The p-y curves at the middle of each layer of springs the pile
  // crosses, sampled more densely near the origin where the power curves
  // rise fastest, to 20 y50 of the softest (the soft clay's pu at 8 y50,
  // the stiff clay's residual from 18 y50), at most half the diameter.
  {
    // 81 samples a curve, from i = 0 to 80 inclusive.
    constexpr int kSamples = 80;
    std::vector<pile::PyCurve> at;
    double yMax = 0.0;  // m
    const std::vector<pile::PyLayer>& sl = p.springs.layers;
    // Only the layers of springs whose top lies above the toe, each sampled at the middle of its
    // part above L.
    for (std::size_t i = 0; i < sl.size() && sl[i].top < L; ++i) {
      const double bottom = i + 1 < sl.size() ? std::min(L, sl[i + 1].top) : L;
      at.push_back(pile::CurveAt(p.springs, D, (sl[i].top + bottom) / 2.0));
      if (std::isfinite(at.back().y50)) {
        yMax = std::max(yMax, 20.0 * at.back().y50);
      }
    }
    // Falls back to half the diameter when no finite y50 was found (yMax stays 0), when yMax is
    // NaN, or when it exceeds that. Example: D = 1 m, largest y50 = 0.01 m gives 0.2 m. A y50 of
    // 0.05 m would give 1.0 m and is capped at 0.5 m.
    if (!(yMax > 0.0) || !(yMax <= 0.5 * D)) yMax = 0.5 * D;
    std::vector<PyCurvePlot> plots;
    for (const pile::PyCurve& c : at) {
      // The profile's layer name is preferred in the caption. Failing that, the spring layer's
      // number is used where LayerAt finds one.
      const int layer = pile::LayerAt(p.springs, c.z);
      std::size_t in = 0;
      while (in + 1 < soil.layers.size() && soil.layers[in + 1].top <= c.z) {
        ++in;
      }
      PyCurvePlot plot;
      plot.caption = "z = " + t(c.z, kTwo) + " m, " +
                     std::string(pile::PyFamilyName(c.family));
      if (in < soil.layers.size() && !soil.layers[in].name.empty()) {
        plot.caption += " (" + soil.layers[in].name + ")";
      } else if (layer >= 0) {
        plot.caption += " (layer " + std::to_string(layer + 1) + ")";
      }
      for (int i = 0; i <= kSamples; ++i) {
        const double f = static_cast<double>(i) / kSamples;
        // Quadratic spacing: the first step is yMax / 6400 and the last yMax · 159 / 6400, which
        // puts most samples near the origin.
        const double y = yMax * f * f;
        // y in m is plotted in mm, against p from the curve at that y.
        plot.points.push_back({y * 1000.0, c.p(y)});
      }
      plots.push_back(std::move(plot));
    }
    // With no layer above the toe the p-y drawing stays empty, and PyCurvesDrawingSvg then returns
    // nothing.
    if (!plots.empty()) d.pyCurves = PyCurvesSvg(plots, t.sep());
  }

  // The line under the drawings: the governing case's head and largest
  // moment, and which moment designs the section.
  const CaseDesign& g = outcome.record.governing();
  d.governing = g.name;
  const auto v = [&](double x, const char* pattern) {
    return std::isfinite(x) ? t(x, pattern) : std::string("—");
  };
  std::string line = (cases.size() > 1 ? "Load case " + g.name + " governs: "
                                       : "Load case " + g.name + ": ");
  if (g.pile.analysed) {
    const pile::PileResponse& f = g.pile.factored;
    const pile::PileResponse& ch = g.pile.characteristic;
    line += "head deflection " + v(ch.headDeflection * 1000.0, kTwo) +
            " mm (characteristic loads); largest moment " +
            v(std::fabs(f.maxMoment), kTwo) + " kN·m at z = " +
            v(f.maxMomentDepth, kTwo) + " m (factored loads). ";
  } else {
    line += "not analysed along the pile. ";
  }
  // The same three wordings as the pile section's moment note, so the drawings and the report
  // agree on which moment designs the section.
  switch (set.method) {
    case LateralMethod::Program:
      line += "The program's Mm designs the section (lateral method " +
              std::string(MethodName(set.method)) + ").";
      break;
    case LateralMethod::Py:
      line += "The analysis's largest moment designs the section (lateral "
              "method " + std::string(MethodName(set.method)) + ").";
      break;
    case LateralMethod::Envelope:
      line += std::string(p.analysisGoverns
                              ? "The analysis's largest moment"
                              : "The program's Mm") +
              " designs the section, the larger of the two (lateral method " +
              std::string(MethodName(set.method)) + ").";
      break;
  }
  d.summary = std::move(line);
  return d;
}

}  // namespace korven
