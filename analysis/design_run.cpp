#include "analysis/design_run.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "analysis/axial_capacity.h"
#include "analysis/code_checks.h"
#include "analysis/drawing_file.h"
#include "analysis/lateral_response.h"
#include "analysis/number_text.h"
#include "analysis/pile_run.h"
#include "analysis/soil_rules.h"
#include "section/moment_curvature.h"

namespace korven {
namespace {

// A step that cannot go on: why, the one message the user sees, and the
// input it is about.
struct Stop {
  RunError error = RunError::None;
  std::string text;
  std::string field;  // "txtP", or empty
};
using Failure = std::optional<Stop>;

Stop Refused(RunError error, std::string text, const InputField* field = nullptr) {
  return Stop{error, std::move(text), field != nullptr ? field->field : ""};
}

// The texts of the input fields, in the order of kInputFields, read once
// at the start of a run, straight into the outcome.
using FieldTexts = InputTexts;

void ReadFieldTexts(const RunHost& host, FieldTexts& t) {
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    t[i] = host.fieldText(kInputFields[i].field);
  }
}

// Where a field stands in kInputFields; a name not there does not compile.
consteval std::size_t Input(std::string_view field) {
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    if (field == kInputFields[i].field) return i;
  }
  throw "not an input field";
}

// The window field and the display pattern of every result, measured once.
struct ResultText {
  std::string_view field;
  std::string_view pattern;
};
constexpr auto kResultTexts = [] {
  std::array<ResultText, kResultFields.size()> texts{};
  for (std::size_t i = 0; i < kResultFields.size(); ++i) {
    texts[i] = {kResultFields[i].field, kResultFields[i].pattern};
  }
  return texts;
}();

// The refusal of a number text that a field or a cell (named by
// `caption`) holds, as ReadNumberText found it; `f` is the field the
// window puts the cursor in, or nullptr.
Stop NumberRefusal(const NumberReading& r, const std::string& caption,
                   const std::string& text, double minimum, double maximum,
                   const char* unit, const char* rangeNote, char sep,
                   const InputField* f) {
  switch (r.problem) {
    case CellProblem::Blank:
      return Refused(RunError::NotANumber,
                     caption + ": the field is empty; type a number", f);
    case CellProblem::OutOfRange:
      return Refused(RunError::OutOfRange,
                     caption + ": \"" + text +
                         "\" is outside the allowed range: it must lie " +
                         RangeRule(minimum, maximum, unit, rangeNote, sep),
                     f);
    case CellProblem::TooLarge:
      return Refused(RunError::TooLarge,
                     caption + ": \"" + text +
                         "\" is too large; it must lie between -2147483648 "
                         "and 2147483647 " + unit,
                     f);
    case CellProblem::NotANumber:
    case CellProblem::None:
      break;
  }
  return Refused(RunError::NotANumber,
                 caption + ": \"" + text + "\" is not a number", f);
}

// A moment is held as a whole number of kN.cm, halves to the even
// neighbour, in 32 bits.
std::optional<std::int32_t> WholeNumber(double value) {
  const double r = RoundHalfEven(value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

// Numbers in messages: the display pattern, or six significant digits
// with an exponent where the pattern would run to many digits.
std::string Fmt(double v, const char* pattern, char sep) {
  return FormatNumber(v, pattern, sep);
}

// Reads every input into its record member, in the order of the table.
// `known`: design data read already (the same texts as the last run's into
// this outcome), NaN where not.
// `firstCase`: the name of the first load case where it was given as a
// named row of the load cases (its P, M and H refused as that case's
// cells), else nullptr.
Failure ReadInputs(const FieldTexts& t, char sep, InputNaming naming,
                   const std::array<double, kDesignDataCount>& known,
                   const std::string* firstCase, DesignInputs& in) {
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    const InputField& f = kInputFields[i];
    if (f.kind == InputKind::Text) {
      in.*f.text = t[i];
      continue;
    }
    if (i >= kTypedInputCount && !std::isnan(known[i - kTypedInputCount])) {
      in.*f.number = known[i - kTypedInputCount];
      continue;
    }
    // A blank design datum is the program's value, as a design file saves
    // it.
    if (f.kind == InputKind::DesignData && IsBlankText(t[i])) {
      in.*f.number = DefaultValue(f);
      continue;
    }
    // A typed number is held to its range before anything is computed with
    // it (the design data are, with the rules between them, below).
    const bool typed = f.kind == InputKind::Number;
    const double lowest = typed ? f.minimum : -HUGE_VAL;
    const double highest = typed ? f.maximum : HUGE_VAL;
    const bool whole = f.whole != nullptr;
    NumberReading r = ReadNumberText(t[i], sep, lowest, highest, whole);
    // A design-data field shows its value with the host's separator, or its
    // default text as written, with a comma: either reads in every locale.
    if (r.problem == CellProblem::NotANumber && !typed) {
      r = ReadNumberText(t[i], ',', lowest, highest, whole);
    }
    if (r.problem != CellProblem::None) {
      // The first load case given as a named row is said of that case, as
      // the others are.
      const bool load = &f == &kInputFields[Input("txtP")] ||
                        &f == &kInputFields[Input("txtM")] ||
                        &f == &kInputFields[Input("txtFh")];
      const std::string caption =
          load && firstCase != nullptr
              ? LoadCaseCaption(*firstCase) + ", " + f.label
              : InputCaption(f, naming);
      return NumberRefusal(r, caption, t[i], f.minimum, f.maximum, f.unit,
                           f.rangeNote, sep, &f);
    }
    if (whole) {
      in.*f.whole = r.whole;
    } else {
      in.*f.number = r.value;
    }
  }
  return std::nullopt;
}

// Inputs the analyses cannot compute with, refused before any step runs.
Failure CheckInputs(const DesignInputs& in, const FieldTexts& t, char sep,
                    InputNaming naming) {
  const auto refuse = [&](std::size_t i, const std::string& rule) -> Failure {
    const InputField& f = kInputFields[i];
    return Refused(RunError::OutOfRange,
                   InputCaption(f, naming) + ": \"" + t[i] +
                       "\" is outside the allowed range: " + rule,
                   &f);
  };
  // Each typed number lies in its own range already (ReadInputs); these
  // are the rules between them.
  const double D = in.pileDiameter;
  const double Sb = in.barCount;
  if (Sb != std::floor(Sb)) {
    return refuse(Input("txtSb"),
                  "the number of bars must be a whole number from 1 to 39");
  }
  if (!(in.cover < D / 2.0)) {
    return refuse(Input("txtdl"),
                  "the cover must be less than half the pile diameter (" +
                      Fmt(D / 2.0, "#0.00", sep) + " cm)");
  }
  // The design data, each within the range the program's rules hold in.
  for (std::size_t i = kTypedInputCount; i < kInputFields.size(); ++i) {
    const InputField& f = kInputFields[i];
    const double v = in.*f.number;
    if (!(v >= f.minimum && v <= f.maximum)) {
      return refuse(i, std::string(f.description) + " must lie " +
                           DatumRule(f, sep));
    }
  }
  // At or below a tenth of the yield strain the steel pivot of domains 1-2
  // lies in the elastic range: no bar could yield in tension.
  const double epsYdPercent = in.fyk / in.gammaS / 10.0 * 1000.0 /
                              in.steelModulus / 10.0;
  if (!(in.epsUd > epsYdPercent)) {
    return refuse(Input("txtEUD"),
                  "the design strain limit of the bars must exceed " +
                      Fmt(epsYdPercent, "#0.0000", sep) +
                      " % (a tenth of the yield strain)");
  }
  return std::nullopt;
}

bool AllFinite(std::initializer_list<double> values) {
  for (const double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

Stop Overflow() {
  return Refused(RunError::Overflow,
                 "These inputs give numbers too large or too small to compute "
                 "with (a value left the range of the arithmetic); check the "
                 "units and the size of the loads and dimensions");
}

std::string Bars(double count, char sep) {
  return Fmt(count, "####0", sep) + (count == 1.0 ? " bar" : " bars");
}

// No reinforcement of the bars carries the load; `why` (may be empty) says
// what the design found.
Stop NoReinforcement(const DesignInputs& in, const SectionRecord& rec,
                     char sep, const std::string& why) {
  return Refused(RunError::NoReinforcement,
                 "No reinforcement can carry this load with " +
                     Bars(in.barCount, sep) +
                     ": NSd = " + Fmt(rec.NSd, "#0.00", sep) +
                     " kN with MSd = " + Fmt(rec.MSd, "####0", sep) +
                     " kN.cm" + why +
                     ". Use more bars (at least 2), or change the loads or "
                     "the pile diameter");
}

// Utilisations in messages: three decimals.
std::string UtilisationText(double u, char sep) {
  if (std::isinf(u)) return "infinite";
  return Fmt(u, "#0.000", sep);
}

// Reinforcement of the circular section for the axial load P, the design
// moment Mm and the horizontal load H of one case; `precise`: by the
// sign-change scan alone.
Failure DesignSection(const DesignInputs& in, double P, double Mm, double H,
                      char sep, bool precise, SectionModel& m,
                      SectionRecord& rec) {
  const double D = in.pileDiameter;
  rec.NSd = P * in.gammaF;
  rec.MSd = Mm * in.gammaF;
  SetUpSectionModel(in, m);
  rec.Ac = kPi * (D / 2.0) * (D / 2.0);
  rec.fcd = m.fcd;
  rec.fyd = m.fyd;
  rec.epsYd = m.eps_yd;
  rec.coverRatio = m.delta;
  m.nu = rec.NSd / (rec.Ac * m.fcd);
  m.mu = rec.MSd / (rec.Ac * m.fcd * D);
  rec.nu = m.nu;
  rec.mu = m.mu;
  if (!AllFinite({rec.NSd, rec.MSd, rec.Ac, m.nu, m.mu})) return Overflow();

  MidDepthConcreteForce(m);
  rec.ratio = precise ? DesignSectionRatioPrecisely(m) : DesignSectionRatio(m);
  rec.limits = m.limits;
  if (rec.ratio.status == RatioStatus::NoRatio) {
    return NoReinforcement(in, rec, sep, "");
  }
  if (!std::isfinite(rec.ratio.rho)) return Overflow();
  rec.rho = rec.ratio.rho;
  rec.areas = ReinforcementAreas(rec.rho, rec.Ac, D, rec.NSd, m.fcd, m.fyd,
                                 H, in.gammaF);
  return std::nullopt;
}

// The section as provided, with the As shown (`shown`, the governing
// case's), under the loads of one case `rec`. Every design is checked: one
// that fails its own check is refused, whatever search or formula found its
// steel. The neglected moment of case "A" is allowed a little more, and
// said. `resistance`: MRd at the case's NSd is wanted.
Failure CheckSection(const DesignInputs& in, const SectionRecord& shown,
                     const SectionRecord& rec, bool governing,
                     const ComputeOptions& options, SectionModel& m,
                     double& utilisation, std::optional<double>* MRd,
                     bool& neglectedSaid) {
  const char sep = options.sep;
  const double rho = shown.areas.rhoShown;
  // Where the steel shown is the steel this case asks for, its final state
  // lies on the boundary, at the point both checks seek.
  std::optional<double> nearXi;
  if (governing && HasStrainState(rec.ratio.basis) &&
      rec.areas.As == rec.areas.AsRequired) {
    nearXi = rec.ratio.xi;
  }
  utilisation = Utilisation(m, rho, rec.NSd, rec.MSd, nearXi);
  if (MRd != nullptr && options.resistance) {
    *MRd = MomentResistance(m, rho, rec.NSd, rec.MSd >= 0.0 ? 1.0 : -1.0,
                            nearXi);
  }
  const double u = utilisation;
  const bool neglected = rec.ratio.basis == RatioBasis::MomentNeglected;
  const double limit =
      1.0 + (neglected ? kNeglectedMomentTolerance : kDesignTolerance);
  if (!(u <= limit)) {
    return NoReinforcement(
        in, rec, sep,
        ": the steel the design finds, As = " +
            Fmt(shown.areas.As, "#0.00", sep) +
            " cm², leaves the section with a utilisation of " +
            UtilisationText(u, sep) + (neglected ? " (the moment neglected)"
                                                 : ""));
  }
  neglectedSaid = neglected && u > 1.0;
  return std::nullopt;
}

// The warning of a neglected moment the section does not quite carry; with
// several load cases it names the case.
std::string MomentNeglectedMessage(const CaseDesign& c, const SectionRecord& shown,
                                   bool several, char sep) {
  const SectionRecord& rec = c.section;
  return std::string(kMsgMomentNeglected) +
         (several ? " in load case \"" + c.name + "\"" : std::string()) +
         ": case \"A\" with |μ| = " +
         Fmt(std::fabs(rec.mu), "#0.0000", sep) + " < " +
         Fmt(kNeglectedMoment, "#0.000", sep) +
         " is designed as pure compression; the section with As = " +
         Fmt(shown.areas.As, "#0.00", sep) +
         " cm² carries NSd and MSd with a utilisation of " +
         UtilisationText(c.utilisation, sep);
}

// The loads of the cases beyond the P, M and H fields, read as those
// fields are (ReadCell with the same columns); a text that is not a number
// names its case.
Failure ReadLoadCases(const LoadCases& cases, char sep,
                      std::vector<CaseDesign>& designs, int& errorCase) {
  for (std::size_t k = 0; k < cases.more.size(); ++k) {
    const LoadCaseTexts& t = cases.more[k];
    CaseDesign& c = designs.emplace_back();
    c.name = t.name.empty() ? std::to_string(k + 2) : t.name;
    const std::string row = LoadCaseCaption(c.name);
    const std::string* texts[] = {&t.P, &t.M, &t.H};
    NumberReading loads[3];
    for (std::size_t j = 0; j < 3; ++j) {
      const TableColumn& column = kLoadCaseColumns[kCaseP + j];
      loads[j] = ReadCell(column, *texts[j], sep);
      if (loads[j].problem != CellProblem::None) {
        errorCase = static_cast<int>(k) + 1;
        return NumberRefusal(loads[j], CellCaption(row, column), *texts[j],
                             column.minimum, column.maximum, column.unit,
                             column.rangeNote, sep, nullptr);
      }
    }
    c.P = loads[0].value;
    c.M = loads[1].whole;
    c.H = loads[2].value;
  }
  return std::nullopt;
}

// Moments in kN.m in messages: whole numbers.
std::string KiloNewtonMetres(double v, char sep) {
  return Fmt(v, "####0", sep) + " kN.m";
}

// The lateral response and the section design of one case: for the
// moment of the program's rule, the analysis's or the larger of the two;
// with the analysis, the section is also designed for the axial force and
// moment of the depth where the first design falls short.
Failure DesignCaseOf(const DesignInputs& in, const AxialCapacity& axial,
                     LateralMethod method, char sep, bool precise,
                     SectionModel& m, CaseDesign& c) {
  const LateralResponse& lateral = c.lateral = ComputeLateralResponse(
      in.pileDiameter, in.pileDepth, c.M, c.H, in.gammaF, axial.blowsShaft,
      axial.blowsPoint, axial.shaftCohesion, axial.pointCohesion);
  if (!AllFinite({lateral.M2, lateral.betaL, lateral.topDeflection})) {
    return Overflow();
  }
  if (!WholeNumber(lateral.designMoment)) {
    return Refused(RunError::MomentTooLarge,
                   "Mm(kN.cm): the design moment of the pile, " +
                       Fmt(lateral.M2, "####0", sep) +
                       " kN.cm, is too large; it must lie between "
                       "-2147483648 and 2147483647 kN.cm. Reduce M or H");
  }
  c.designMoment = lateral.designMoment;
  c.momentFromAnalysis = false;
  c.topDeflection = lateral.topDeflection;
  double H = c.H;
  const bool fromAnalysis =
      method != LateralMethod::Program && c.pile.analysed;
  if (fromAnalysis) {
    const pile::PileResponse& r = c.pile.factored;
    // Mm before gamma_f, rounded up to a whole kN.cm so that gamma_f Mm
    // covers the analysis's moment.
    const double M = r.maxMoment * 100.0 / in.gammaF;
    const double whole = std::copysign(std::ceil(std::fabs(M)), M);
    if (!std::isfinite(whole) || !WholeNumber(whole)) {
      return Refused(RunError::MomentTooLarge,
                     "Mm(kN.cm): the largest moment along the pile, " +
                         Fmt(M, "####0", sep) +
                         " kN.cm before \u03b3f, is too large; it must lie "
                         "between -2147483648 and 2147483647 kN.cm. Reduce "
                         "M or H");
    }
    if (method == LateralMethod::Py ||
        std::fabs(whole) > std::fabs(c.designMoment)) {
      c.designMoment = whole;
      c.momentFromAnalysis = true;
    }
    // The head's deflection is the analysis's.
    c.topDeflection = c.pile.characteristic.headDeflection * 1000.0;
    // The links take the largest shear along the pile.
    const double V = std::fabs(r.maxShear) / in.gammaF;
    if (V > std::fabs(H)) H = std::copysign(V, H == 0.0 ? 1.0 : H);
  }
  if (auto f = DesignSection(in, c.P, c.designMoment, H, sep, precise, m,
                             c.section)) {
    return f;
  }
  c.designCase = m.designCase;
  if (!fromAnalysis) return std::nullopt;
  // The section at every depth, under N(z) and M(z): where the axial force
  // the shaft has taken leaves it short, it is designed for that depth.
  // A handful of rounds: each takes the worst depth of the steel so far.
  for (int round = 0; round < 4; ++round) {
    CheckAlongPile(axial, in.gammaF, c.section.areas.rhoShown, m, c);
    if (c.pile.maxUtilisation <= 1.0 + kSolveAgainAbove) break;
    const PileCaseAnalysis& a = c.pile;
    std::size_t worst = 0;
    for (std::size_t i = 0; i < a.utilisation.size(); ++i) {
      if (!(a.utilisation[i] <= a.utilisation[worst])) worst = i;
    }
    const double M = a.factored.M[worst] * 100.0 / in.gammaF;
    const double whole = std::copysign(std::ceil(std::fabs(M)), M);
    SectionRecord deeper;
    if (auto f = DesignSection(in, a.N[worst] / in.gammaF, whole, H, sep,
                               precise, m, deeper)) {
      return f;
    }
    if (!(deeper.areas.As > c.section.areas.As)) break;
    c.section = deeper;
    c.designCase = m.designCase;
  }
  return std::nullopt;
}

// The soil of the run into its record: the profile as typed, or the
// program's, made of the design data Nsh and Np. A profile given beside
// Nsh or Np changed from the program's values is refused: which of the two
// to believe is the user's to say.
Failure ReadSoil(const SoilTexts& typed, const FieldTexts& texts, char sep,
                 const DesignInputs& in, RunOutcome& outcome) {
  // Read straight into the record, whose layers keep their capacity.
  SoilReading reading;
  SoilProfile& soil = outcome.record.soil;
  reading.profile = std::move(soil);
  ReadSoilProfile(typed, sep, reading);
  soil = std::move(reading.profile);
  if (!reading.refusal.empty()) {
    outcome.errorLayer = reading.layer;
    return Refused(RunError::SoilProfile, std::move(reading.refusal));
  }
  if (soil.programs) {
    SetProgramsSoilProfile(soil, in.blowsShaft, in.blowsPoint, in.pileDepth,
                           soil.waterTable);
    return std::nullopt;
  }
  const InputField& nsh = kInputFields[Input("txtNsh")];
  const InputField& np = kInputFields[Input("txtNp")];
  const bool shaftChanged = !IsDefaultValue(nsh, in.blowsShaft);
  const bool pointChanged = !IsDefaultValue(np, in.blowsPoint);
  if (shaftChanged || pointChanged) {
    soil.layers.clear();
    std::string changed;
    if (shaftChanged) {
      changed = "Nsh = " + std::string(TrimBlank(texts[Input("txtNsh")]));
    }
    if (pointChanged) {
      if (!changed.empty()) changed += " and ";
      changed += "Np = " + std::string(TrimBlank(texts[Input("txtNp")]));
    }
    return Refused(
        RunError::SoilGivenTwice,
        "The soil is given twice: by the soil profile and by " + changed +
            " in the design data. Clear the soil profile, or set Nsh and Np "
            "back to the program's values (" + DefaultTextShown(nsh, sep) +
            " and " + DefaultTextShown(np, sep) + ")");
  }
  return std::nullopt;
}

// The texts of the read-only Nsh and Np fields after a completed run.
void ShowBlowCounts(RunOutcome& outcome) {
  const AxialCapacity& a = outcome.record.axial;
  if (outcome.record.soil.programs) {
    outcome.shownNsh.assign(outcome.inputTexts[Input("txtNsh")]);
    outcome.shownNp.assign(outcome.inputTexts[Input("txtNp")]);
    return;
  }
  // Blow counts to two decimals at most: a mean of whole counts.
  const auto shown = [&](double v) {
    return ShortestNumber(RoundHalfEven(v * 100.0) / 100.0, outcome.sep);
  };
  outcome.shownNsh = shown(a.blowsShaft);
  outcome.shownNp = shown(a.blowsPoint);
}

// Every step of the run, computed before anything is shown.
Failure Compute(const FieldTexts& texts, const LoadCases& loadCases,
                const SoilTexts& soil, const LateralTexts& lateralTexts,
                const ComputeOptions& options,
                const std::array<double, kDesignDataCount>& known,
                RunOutcome& outcome) {
  const char sep = options.sep;
  const InputNaming naming = options.naming;
  DesignInputs& in = outcome.inputs;
  DesignResults& res = outcome.results;
  RunRecord& rec = outcome.record;
  RunWarnings& warn = rec.warnings;
  const std::string firstName =
      loadCases.firstName.empty() ? std::string(1, '1') : loadCases.firstName;
  if (auto f = ReadInputs(texts, sep, naming, known,
                          loadCases.firstNamed ? &firstName : nullptr, in)) {
    // The P, M and H fields are the first load case.
    if (f->field == "txtP" || f->field == "txtM" || f->field == "txtFh") {
      outcome.errorCase = 0;
    }
    return f;
  }
  outcome.inputsRead = true;
  if (auto f = CheckInputs(in, texts, sep, naming)) return f;

  // The P, M and H fields are the first case, then the others, each then
  // reversed where the moment may act either way.
  std::vector<CaseDesign>& cases = rec.cases;
  CaseDesign& first = cases.emplace_back();
  first.name = firstName;
  first.P = in.axialLoad;
  first.M = in.moment;
  first.H = in.horizontalLoad;
  if (auto f = ReadLoadCases(loadCases, sep, cases, outcome.errorCase)) {
    return f;
  }
  // Every case, reversed ones too, is reported by its name: no two may go
  // by the same one.
  if (cases.size() > 1) {
    std::vector<std::string> names;
    names.reserve(cases.size());
    for (const CaseDesign& c : cases) names.push_back(c.name);
    if (const auto repeated =
            RepeatedCaseName(names, loadCases.eitherDirection)) {
      outcome.errorCase = static_cast<int>(repeated->index);
      return Refused(
          RunError::RepeatedCaseName,
          "Two load cases go by the name \"" + repeated->name + "\"" +
              (loadCases.eitherDirection
                   ? " (with the moment in either direction every case is "
                     "also designed reversed, named \"" +
                         ReversedName("NAME") + "\")"
                   : std::string()) +
              ". Give each load case a name of its own");
    }
  }
  if (loadCases.eitherDirection) {
    const std::size_t named = cases.size();
    for (std::size_t k = 0; k < named; ++k) {
      CaseDesign reversed;
      reversed.name = ReversedName(cases[k].name);
      reversed.reversed = true;
      reversed.P = cases[k].P;
      // -(-2^31) leaves 32 bits: the largest whole number stands for it.
      reversed.M = cases[k].M == INT32_MIN ? INT32_MAX : -cases[k].M;
      reversed.H = -cases[k].H + 0.0;  // no -0 for a zero H
      cases.push_back(std::move(reversed));
    }
  }
  const bool several = cases.size() > 1;

  if (auto f = ReadSoil(soil, texts, sep, in, outcome)) return f;
  AxialCapacity& axial = rec.axial;
  ComputeAxialCapacity(in.pileDiameter, in.pileDepth, rec.soil, in.alphaShaft,
                       in.alphaPoint, axial);
  res.shaftArea = axial.shaftArea;
  res.pointArea = axial.pointArea;
  res.shaftCohesion = axial.shaftCohesion;
  res.pointCohesion = axial.pointCohesion;
  res.shaftCapacity = axial.shaftCapacity;
  res.pointCapacity = axial.pointCapacity;
  res.allowableCapacity = axial.allowable;

  // The analysis along the pile: its settings, and whether it runs. A
  // setting given asks for it, and a host that shows it. Where it has no
  // answer, a design from it (py, envelope) stops; beside the program's
  // rule that is said, and the rule designs.
  PileRecord& pr = rec.pile;
  {
    LateralReading reading = ReadLateralSettings(lateralTexts, sep);
    if (!reading.refusal.empty()) {
      outcome.errorSetting = reading.field;
      return Refused(RunError::LateralSetting,
                     LateralRefusal(reading, naming));
    }
    pr.settings = reading.settings;
  }
  const LateralMethod method = pr.settings.method;
  const bool analysisAsked =
      method != LateralMethod::Program || pr.settings.given;
  std::string analysisLost;  // why the analysis shown beside has no answer
  const auto caseIndex = [&](std::size_t k) {
    // A reversed case stands after all the named ones: an error of it is
    // about the named case it reverses.
    const std::size_t named =
        loadCases.eitherDirection ? cases.size() / 2 : cases.size();
    return static_cast<int>(cases[k].reversed ? k - named : k);
  };
  pile::PileModel pileModel;
  // The pile meshed and given its springs once for every analysis of the
  // run.
  std::optional<pile::PreparedPile> preparedPile;
  // Every case along the pile, each with the stiffness `stiffnessOf` gives
  // it at its factored and its characteristic loads.
  const auto analyseAll = [&](const auto& stiffnessOf) -> Failure {
    for (std::size_t k = 0; k < cases.size(); ++k) {
      const auto [factored, characteristic] = stiffnessOf(cases[k]);
      std::string why =
          AnalyseCase(*preparedPile, factored, characteristic, pileModel.EI,
                      in.gammaF, sep, cases[k]);
      if (why.empty()) continue;
      const std::string named =
          several ? LoadCaseCaption(cases[k].name) + ": " : std::string();
      // A sentence of its own where no case is named.
      if (!several && !why.empty() && why[0] >= 'a' && why[0] <= 'z') {
        why[0] = static_cast<char>(why[0] - 'a' + 'A');
      }
      // Only a design from the analysis stops for it; beside the
      // program's rule it is said.
      if (method != LateralMethod::Program) {
        if (several) outcome.errorCase = caseIndex(k);
        return Refused(RunError::PileAnalysis, named + why);
      }
      analysisLost = named + why;
      pr.analysed = false;
      for (CaseDesign& c : cases) c.pile = PileCaseAnalysis{};
      break;
    }
    return std::nullopt;
  };
  const auto gross = [](const CaseDesign&) {
    return std::array<pile::SectionStiffness, 2>{};
  };
  if (analysisAsked || options.pileAnalysis) {
    SetPileSprings(rec.soil, in.alphaShaft, pr);
    pileModel = PileModelOf(in, pr);
    preparedPile.emplace(pileModel);
    pr.tolerance = pile::SolveOptions{}.tolerance;
    pr.analysed = true;
    if (auto f = analyseAll(gross)) return f;
    if (pr.analysed && !cases.empty()) {
      pr.elements = static_cast<int>(cases[0].pile.factored.z.size()) - 1;
    }
  }

  // Each case designed on the same section; a case that cannot be designed
  // stops the run, named where there are several.
  SectionModel model;
  const auto inCase = [&](std::size_t k, Failure f) -> Failure {
    outcome.evaluations = model.evaluations;
    if (f && several) {
      f->text = LoadCaseCaption(cases[k].name) + ": " + f->text;
      outcome.errorCase = caseIndex(k);
    }
    return f;
  };
  const auto designAll = [&]() -> Failure {
    for (std::size_t k = 0; k < cases.size(); ++k) {
      if (auto f = DesignCaseOf(in, axial, method, sep, false, model,
                                cases[k])) {
        return inCase(k, std::move(f));
      }
    }
    // The section as provided, with the governing case's steel, checked
    // under every case; MRd of the governing case. A governing ratio that
    // the stepped searches left short of its load by more than half the
    // design's tolerance is solved again by the scan, to the precision of
    // the numbers, once: its steel, and so the governing case, may change.
    std::vector<bool>& refined = rec.refined;
    refined.assign(cases.size(), false);
    for (bool again = true; again;) {
      again = false;
      const Envelope envelope = rec.envelope = EnvelopeOf(cases);
      const CaseDesign& governing = cases[envelope.steel];
      outcome.designCase = governing.designCase;
      warn.momentNeglected = false;
      for (std::size_t k = 0; k < cases.size() && !again; ++k) {
        const bool isGoverning = k == envelope.steel;
        Failure f = CheckSection(in, governing.section, cases[k].section,
                                 isGoverning, options, model,
                                 cases[k].utilisation,
                                 isGoverning ? &rec.check.MRd : nullptr,
                                 cases[k].momentNeglected);
        if (!(cases[k].utilisation <= 1.0 + kSolveAgainAbove) &&
            isGoverning && !refined[k] &&
            governing.section.ratio.basis == RatioBasis::Steps) {
          refined[k] = true;
          if (auto g = DesignCaseOf(in, axial, method, sep, true, model,
                                    cases[k])) {
            return inCase(k, std::move(g));
          }
          again = true;
          continue;
        }
        if (f) return inCase(k, std::move(f));
        warn.momentNeglected =
            warn.momentNeglected || cases[k].momentNeglected;
      }
    }
    return std::nullopt;
  };
  if (auto f = designAll()) return f;
  // The cracked pile: its stiffness is the secant of the section as
  // provided, which the design's steel sets; analysis and design in turn
  // until the steel settles, a few rounds at most.
  if (pr.analysed && pr.settings.stiffness == PileStiffness::Cracked) {
    for (int round = 0; round < kCrackedRounds; ++round) {
      const double As = cases[rec.envelope.steel].section.areas.As;
      std::string lost;
      const auto cracked = [&](const CaseDesign& c) {
        std::array<pile::SectionStiffness, 2> both;
        const double N[2] = {c.P * in.gammaF, c.P};
        for (int i = 0; i < 2; ++i) {
          const MomentCurvature mk =
              ComputeMomentCurvature(SectionOfPile(in, As, pr.Ec), N[i]);
          if (!mk.ok) {
            if (lost.empty()) lost = mk.message;
            continue;  // the gross section's stiffness
          }
          both[i].secantEI = [mk](double M) { return mk.secantEI(M); };
          both[i].momentCapacity = mk.Mu;
        }
        return both;
      };
      if (auto f = analyseAll(cracked)) return f;
      if (!pr.analysed) break;
      if (auto f = designAll()) return f;
      const double now = cases[rec.envelope.steel].section.areas.As;
      if (std::fabs(now - As) <= kCrackedSteelTolerance * As) break;
    }
  }
  const Envelope& envelope = rec.envelope;
  const CaseDesign& governing = cases[envelope.steel];
  rec.check.utilisation = governing.utilisation;

  // The section as provided at every depth of every case. Designed from
  // the analysis, a depth it does not carry is refused as any design that
  // fails its check; beside the program's rule, it is said.
  if (pr.analysed) {
    SetUpSectionModel(in, model);
    const double rho = governing.section.areas.rhoShown;
    const double Mm = governing.designMoment * in.gammaF / 100.0;  // kN.m
    std::size_t deepest = 0;  // the case of the largest moment
    for (std::size_t k = 0; k < cases.size(); ++k) {
      CaseDesign& c = cases[k];
      // A case checked with the steel shown when it was designed is not
      // checked again.
      if (c.pile.checkedRatio != rho) {
        CheckAlongPile(axial, in.gammaF, rho, model, c);
      }
      if (std::fabs(c.pile.factored.maxMoment) >
          std::fabs(cases[deepest].pile.factored.maxMoment)) {
        deepest = k;
      }
      const PileCaseAnalysis& a = c.pile;
      // The cracked pile's moment reached the section's capacity: a
      // plastic hinge, never passed in silence.
      if (!a.factored.hinges.empty()) {
        const std::string hinge =
            "a plastic hinge forms" +
            (several ? " in " + LoadCaseCaption(c.name) : std::string()) +
            " at " + Fmt(a.factored.hinges.front(), "#0.00", sep) +
            " m: the moment reaches the capacity of the section as "
            "provided";
        if (method != LateralMethod::Program) {
          outcome.evaluations = model.evaluations;
          if (several) outcome.errorCase = caseIndex(k);
          return Refused(RunError::PileAnalysis,
                         "Along the pile " + hinge +
                             ". Use more steel or a larger pile");
        }
        pr.messages.push_back("The analysis along the pile finds that " +
                              hinge);
      }
      // The moment the design neglected is allowed its own margin.
      const bool neglected =
          c.section.ratio.basis == RatioBasis::MomentNeglected ||
          governing.section.ratio.basis == RatioBasis::MomentNeglected;
      if (a.maxUtilisation <=
          1.0 + (neglected ? kNeglectedMomentTolerance : kDesignTolerance)) {
        continue;
      }
      const std::string where =
          (several ? " in " + LoadCaseCaption(c.name) : std::string()) +
          " at " + Fmt(a.maxUtilisationDepth, "#0.00", sep) + " m";
      if (method != LateralMethod::Program) {
        outcome.evaluations = model.evaluations;
        return inCase(k, NoReinforcement(
                             in, governing.section, sep,
                             ": along the pile" + where +
                                 " the section with As = " +
                                 Fmt(governing.section.areas.As, "#0.00",
                                     sep) +
                                 " cm² has a utilisation of " +
                                 UtilisationText(a.maxUtilisation, sep)));
      }
      if (!warn.analysisExceeds) {
        warn.analysisExceeds = true;
        pr.messages.push_back(
            "The analysis along the pile finds a moment the section does "
            "not carry" +
            where + ": a plastic hinge, utilisation " +
            UtilisationText(a.maxUtilisation, sep) +
            ". The program's rule designs the section; choose the lateral "
            "method py or envelope to design it for the analysis");
      }
    }
    const CaseDesign& d = cases[deepest];
    if (method == LateralMethod::Program &&
        std::fabs(d.pile.factored.maxMoment) > std::fabs(Mm)) {
      pr.messages.push_back(
          "The analysis along the pile gives a largest moment of " +
          KiloNewtonMetres(std::fabs(d.pile.factored.maxMoment), sep) +
          (several ? " in " + LoadCaseCaption(d.name) : std::string()) +
          " at " + Fmt(d.pile.factored.maxMomentDepth, "#0.00", sep) +
          " m, above the program's design moment \u03b3f Mm = " +
          KiloNewtonMetres(std::fabs(Mm), sep) +
          ". The lateral method envelope designs for the larger of the two");
    }
    pr.analysisGoverns = governing.momentFromAnalysis;
  } else if (!analysisLost.empty()) {
    pr.messages.push_back(
        analysisLost + ". The program's rule designs the section; the "
                       "analysis along the pile is not shown");
  }
  outcome.evaluations = model.evaluations;

  res.designMoment = governing.designMoment;
  res.topDeflection = governing.topDeflection;
  res.steelArea = governing.section.areas.As;
  res.minSteelArea = governing.section.areas.AsMin;
  res.stirrupArea = governing.section.areas.AswPerS;
  // Broms' deflection is in doubt on a long pile; the analysis's is not.
  warn.verifyDelta = governing.lateral.betaL > kShortPileLimit &&
                     !(governing.pile.analysed &&
                       method != LateralMethod::Program);
  warn.ratioAboveMax = governing.section.areas.ratioAboveMax;
  warn.shearAboveCrushing =
      cases[envelope.shear].section.areas.shearAboveCrushing;
  for (const ResultField& r : kResultFields) {
    if (!std::isfinite(res.*r.value)) return Overflow();
  }
  SuggestPileBars(static_cast<int>(in.barCount), res.steelArea,
                  BarRules(in, governing.section.Ac), sep, rec.check.bars);
  if (pr.analysed) {
    // The cage: down to where every case's moment stays below the gross
    // section's cracking moment, and the bars' anchorage beyond.
    const double D = in.pileDiameter / 100.0;
    pr.crackingMoment = ConcreteMeanValuesOf(in.fck).fctm * 1000.0 *
                        std::numbers::pi * D * D * D / 32.0;
    std::vector<const pile::PileResponse*> responses;
    for (const CaseDesign& c : cases) responses.push_back(&c.pile.factored);
    pr.crackedDepth = CrackedDepth(responses, pr.crackingMoment);
    pr.anchorage = AnchorageLength(rec.check.bars.diameter, in.fck, in.fyk,
                                   in.gammaC, in.gammaS);
    pr.cageLength = std::min(in.pileDepth / 100.0,
                             pr.crackedDepth + pr.anchorage);
    // The governing case's head, load step by load step.
    if (options.resistance) {
      const CaseDesign& g = governing;
      const pile::PileLoads factored{g.H * in.gammaF,
                                     g.M / 100.0 * in.gammaF,
                                     g.P * in.gammaF};
      for (const auto& [fraction, y] :
           preparedPile->LoadDeflection(factored, 10)) {
        pr.loadDeflection.push_back({fraction * factored.H, y * 1000.0});
      }
    }
  }
  return std::nullopt;
}

// Puts `text` in the next message slot, reusing its capacity.
void AddMessage(std::vector<std::string>& messages, std::size_t& used,
                std::string_view text) {
  if (used == messages.size()) messages.emplace_back();
  messages[used++].assign(text);
}

}  // namespace

const CaseDesign& RunRecord::governing() const {
  static const CaseDesign kNone;
  return envelope.steel < cases.size() ? cases[envelope.steel] : kNone;
}

const char* RunErrorName(RunError error) {
  switch (error) {
    case RunError::None:
      return "None";
    case RunError::NotANumber:
      return "NotANumber";
    case RunError::TooLarge:
      return "TooLarge";
    case RunError::OutOfRange:
      return "OutOfRange";
    case RunError::Overflow:
      return "Overflow";
    case RunError::MomentTooLarge:
      return "MomentTooLarge";
    case RunError::NoReinforcement:
      return "NoReinforcement";
    case RunError::RepeatedCaseName:
      return "RepeatedCaseName";
    case RunError::SoilProfile:
      return "SoilProfile";
    case RunError::LateralSetting:
      return "LateralSetting";
    case RunError::PileAnalysis:
      return "PileAnalysis";
    case RunError::SoilGivenTwice:
      return "SoilGivenTwice";
  }
  return "?";
}

void SetDefaultTexts(InputTexts& texts) {
  for (std::size_t i = kTypedInputCount; i < kInputFields.size(); ++i) {
    texts[i] = kInputFields[i].defaultText;
  }
}

void SetDefaultTexts(InputTexts& texts, char sep) {
  for (std::size_t i = kTypedInputCount; i < kInputFields.size(); ++i) {
    texts[i] = DefaultTextShown(kInputFields[i], sep);
  }
}

std::string LateralCaption(const LateralField& field, InputNaming naming) {
  switch (naming) {
    case InputNaming::Label:
      return field.label;
    case InputNaming::Option:
      return std::string("--") + field.option;
    case InputNaming::Column:
      return field.name;
  }
  return field.label;
}

std::string LateralRefusal(const LateralReading& reading, InputNaming naming) {
  if (reading.refusal.empty() || reading.field < 0) return reading.refusal;
  return LateralCaption(kLateralFields[static_cast<std::size_t>(reading.field)],
                        naming) +
         ": " + reading.refusal;
}

std::string InputCaption(const InputField& field, InputNaming naming) {
  switch (naming) {
    case InputNaming::Label:
      break;
    case InputNaming::Option:
      return std::string("--") + field.name;
    case InputNaming::Column:
      return field.name;
  }
  return field.label;
}

void SetUpSectionModel(const DesignInputs& in, SectionModel& m) {
  m.D = in.pileDiameter;
  m.fcd = in.alphaCC * in.fck / in.gammaC / 10.0;
  SetSteelDesignValues(m, in.fyk, in.gammaS, in.steelModulus);
  m.eps_ud = in.epsUd;
  LayOutBars(m, in.barCount, in.cover / in.pileDiameter);
}

void ComputeRun(const InputTexts& texts, const ComputeOptions& options,
                RunOutcome& outcome, const LoadCases& cases,
                const SoilTexts& soil, const LateralTexts& lateral) {
  const char sep = options.sep;
  // Every member starts afresh; the strings keep their capacity, so a table
  // of cases that reuses one outcome allocates little per row.
  outcome.completed = false;
  outcome.error = RunError::None;
  outcome.errorText.clear();
  outcome.errorField.clear();
  outcome.errorCase = -1;
  outcome.errorLayer = -1;
  outcome.errorSetting = -1;
  outcome.fileError.clear();
  outcome.shownNsh.clear();
  outcome.shownNp.clear();
  // A design-data text the same as the last run's into this outcome reads
  // as the same number: a table need not read its design data row by row.
  std::array<double, kDesignDataCount> known;
  known.fill(std::numeric_limits<double>::quiet_NaN());
  const bool reuse = outcome.inputsRead && outcome.sep == sep;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::string& kept = outcome.inputTexts[i];
    if (i >= kTypedInputCount && kept == texts[i]) {
      if (reuse) known[i - kTypedInputCount] = outcome.inputs.*kInputFields[i].number;
      continue;
    }
    kept.assign(texts[i]);
  }
  outcome.inputsRead = false;
  outcome.sep = sep;
  outcome.inputs = DesignInputs{};
  outcome.results = DesignResults{};
  outcome.designCase = DesignCase::None;
  {
    // The layer vectors keep their capacity from run to run.
    std::vector<LayerShaft> layers = std::move(outcome.record.axial.layers);
    layers.clear();
    outcome.record.axial = AxialCapacity{};
    outcome.record.axial.layers = std::move(layers);
    outcome.record.soil.layers.clear();
    outcome.record.soil.waterTable = 0.0;
    outcome.record.soil.programs = false;
  }
  outcome.record.check.utilisation = 0.0;
  outcome.record.check.MRd.reset();
  outcome.record.check.bars.count = 0;
  outcome.record.check.bars.diameter = 0;
  outcome.record.check.bars.area = 0.0;
  outcome.record.check.bars.enough = false;
  outcome.record.check.bars.text.clear();
  outcome.record.check.bars.passes = false;
  outcome.record.check.bars.unmet.clear();
  outcome.checks.clear();
  outcome.record.warnings = RunWarnings{};
  outcome.record.cases.clear();
  outcome.record.envelope = Envelope{};
  outcome.record.pile = PileRecord{};
  outcome.evaluations = 0;
  std::vector<std::string>& messages = outcome.messages;
  ResultTexts& display = outcome.display;

  const Failure failure =
      Compute(outcome.inputTexts, cases, soil, lateral, options, known,
              outcome);
  std::size_t used = 0;
  if (failure) {
    outcome.error = failure->error;
    outcome.errorText.assign(failure->text);
    outcome.errorField.assign(failure->field);
    outcome.designCase = DesignCase::None;
    for (std::string& d : display) d.clear();
  } else {
    outcome.completed = true;
    const RunWarnings& warn = outcome.record.warnings;
    if (warn.verifyDelta) AddMessage(messages, used, kMsgVerifyDelta);
    if (warn.ratioAboveMax) AddMessage(messages, used, kMsgRatioAboveMax);
    if (warn.shearAboveCrushing) {
      AddMessage(messages, used, kMsgShearAboveCrushing);
    }
    const std::vector<CaseDesign>& cases = outcome.record.cases;
    const SectionRecord& shown = outcome.record.section();
    for (const CaseDesign& c : cases) {
      if (c.momentNeglected) {
        AddMessage(messages, used,
                   MomentNeglectedMessage(c, shown, cases.size() > 1, sep));
      }
    }
    // What the analysis along the pile says beside the program's rule.
    for (const std::string& m : outcome.record.pile.messages) {
      AddMessage(messages, used, m);
    }
    for (std::size_t i = 0; i < kResultFields.size(); ++i) {
      display[i] = FormatPattern(outcome.results.*kResultFields[i].value,
                                 kResultTexts[i].pattern, sep);
    }
    outcome.checks = RunChecks(outcome, sep);
    ShowBlowCounts(outcome);
  }
  messages.resize(used);
}

RunOutcome ComputeRun(const InputTexts& texts, const ComputeOptions& options,
                      const LoadCases& cases, const SoilTexts& soil,
                      const LateralTexts& lateral) {
  RunOutcome outcome;
  ComputeRun(texts, options, outcome, cases, soil, lateral);
  return outcome;
}

DrawingLines RunDrawingLines(
    const RunOutcome& outcome,
    const std::function<std::string(const std::string&)>& encode) {
  const auto text = [&](std::size_t i) {
    const std::string& typed = outcome.inputTexts[i];
    return encode ? encode(typed) : typed;
  };
  return {text(Input("txtH")),  text(Input("txtDp")), text(Input("txtDc")),
          text(Input("txtBc")), text(Input("txta")),  text(Input("txtb"))};
}

std::string WriteRunDrawingFile(
    const RunOutcome& outcome, const std::filesystem::path& path,
    const std::function<std::string(const std::string&)>& encode,
    bool& failed) {
  const std::string reason =
      WriteDrawingFile(path, RunDrawingLines(outcome, encode));
  failed = !reason.empty();
  if (failed) {
    std::error_code ec;
    const auto dir = std::filesystem::absolute(path, ec).parent_path();
    return "The drawing file " + path.filename().string() +
           " could not be written in the folder " + dir.string() + ": " +
           reason + ". The results are shown, but the file was not written";
  }
  return path == kDrawingFileName ? std::string(kMsgFileWritten)
                                  : FileWrittenMessage(path);
}

RunOutcome DesignRun(RunHost& host) {
  FieldTexts texts;
  ReadFieldTexts(host, texts);
  ComputeOptions options{host.decimalSeparator(), host.inputNaming()};
  options.pileAnalysis = host.showsPileAnalysis();
  RunOutcome outcome = ComputeRun(texts, options, host.loadCases(),
                                  host.soilTexts(), host.lateralTexts());
  if (!outcome.completed) {
    host.showMessage(outcome.errorText, MessageIcon::None);
    return outcome;
  }
  for (const std::string& message : outcome.messages) {
    host.showMessage(message, MessageIcon::None);
  }
  for (std::size_t i = 0; i < kResultFields.size(); ++i) {
    host.setFieldText(kResultTexts[i].field, outcome.display[i]);
  }
  if (const auto path = host.drawingFilePath()) {
    bool failed = false;
    const std::string message = WriteRunDrawingFile(
        outcome, *path,
        [&host](const std::string& utf8) { return host.toFileEncoding(utf8); },
        failed);
    if (failed) outcome.fileError = message;
    host.showMessage(message,
                     failed ? MessageIcon::None : MessageIcon::Information);
  }
  return outcome;
}

const std::string* SoilProfileText(const RunOutcome& outcome,
                                   const InputField& field) {
  if (!outcome.completed || outcome.record.soil.programs) return nullptr;
  const std::string_view name(field.field);
  if (name == "txtNsh") return &outcome.shownNsh;
  if (name == "txtNp") return &outcome.shownNp;
  return nullptr;
}

std::vector<NMPoint> ProvidedBoundary(const RunOutcome& outcome,
                                      int minPoints) {
  if (!outcome.completed) return {};
  SectionModel m;
  SetUpSectionModel(outcome.inputs, m);
  return InteractionBoundary(m, outcome.record.section().areas.rhoShown,
                             minPoints);
}

std::string FileWrittenMessage(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::path where = std::filesystem::absolute(path, ec);
  return "The drawing file was written to " + (ec ? path : where).string();
}

}  // namespace korven
