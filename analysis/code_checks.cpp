#include "analysis/code_checks.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

#include "analysis/number_text.h"
#include "analysis/soil_rules.h"
#include "section/design_code.h"
#include "section/interaction_diagram.h"

namespace korven {
namespace {

std::string Two(double v, char sep) { return FormatNumber(v, "#0.00", sep); }
std::string Whole(double v, char sep) { return FormatNumber(v, "####0", sep); }

// "a < b" or "a ≥ b" as the check came out.
std::string AtLeast(const std::string& a, const std::string& b, bool pass) {
  return a + (pass ? " ≥ " : " < ") + b;
}
std::string AtMost(const std::string& a, const std::string& b, bool pass) {
  return a + (pass ? " ≤ " : " > ") + b;
}

}  // namespace

double MinimumLinkArea(double fck, double fyk, double D) {
  return 0.08 * std::sqrt(fck) / fyk * D;
}

LinkChoice SuggestedLinks(const RunOutcome& out, char sep) {
  if (!out.completed || out.record.cases.empty()) return LinkChoice{};
  const DesignInputs& in = out.inputs;
  const BarChoice& bars = out.record.check.bars;
  double Asw = 0.0;
  for (const CaseDesign& c : out.record.cases) {
    Asw = std::max(Asw, c.section.areas.AswPerS);
  }
  return SuggestLinks(bars.enough ? bars.diameter : 0, in.pileDiameter, Asw,
                      MinimumLinkArea(in.fck, in.fyk, in.pileDiameter), sep);
}

double BoredPileMinimumSteel(double Ac) {
  const double m2 = Ac / 1e4;
  if (m2 <= 0.5) return 0.005 * Ac;
  if (m2 <= 1.0) return 25.0;
  return 0.0025 * Ac;
}

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A check from its numbers: it passes when the demand is at most the
// capacity.
CodeCheck Compared(std::string what, std::string clause, std::string values,
                   double demand, double capacity, bool pass) {
  CodeCheck c;
  c.what = std::move(what);
  c.clause = std::move(clause);
  c.values = std::move(values);
  c.demand = demand;
  c.capacity = capacity;
  c.pass = pass;
  c.status = pass ? CheckStatus::Pass : CheckStatus::Fail;
  return c;
}

// The program's rule, its condition in symbols.
CodeCheck Program(std::string what, std::string condition,
                  std::string values, double demand, double capacity,
                  bool pass) {
  CodeCheck c = Compared(std::move(what), kProgramRule, std::move(values),
                         demand, capacity, pass);
  c.program = true;
  c.condition = std::move(condition);
  return c;
}

std::string Four(double v, char sep) { return FormatNumber(v, "#0.0000", sep); }

// A utilisation as the checks write it: infinite where the section resists
// nothing in the direction of the load, none where it cannot be measured.
std::string UtilisationShown(double u, char sep) {
  if (std::isinf(u)) return "∞";
  return std::isfinite(u) ? FormatNumber(u, "#0.000", sep) : std::string("none");
}

// The limit of a section's utilisation: 1 and the design's tolerance, the
// unbalance the searches of the design may leave.
double UtilisationLimit() { return 1.0 + kDesignTolerance; }
std::string UtilisationCondition(char sep) {
  return "utilisation ≤ " + ShortestNumber(UtilisationLimit(), sep);
}
std::string ToleranceRemark(char sep) {
  return "the limit is 1 and the design's tolerance " +
         ShortestNumber(kDesignTolerance, sep);
}

// Which of the two strut-crushing resistances governs, and why: a design
// is held to both, so the smaller decides; `detailed`, with why the two
// differ (said once, with the code's check).
std::string StrutsRemark(double program, double code, char sep,
                         bool detailed) {
  const std::string p = Two(program, sep) + " kN";
  const std::string c = Two(code, sep) + " kN";
  if (code <= program) {
    if (!detailed) return "VRd,max of (6.9), " + c + ", governs";
    return "VRd,max of (6.9), " + c + ", governs; the program's: " + p;
  }
  return "the program's VRdmax, " + p + ", governs: less than the " + c +
         " of (6.9)";
}

// VRd,max of (6.9) with cot θ = 1, αcw = 1, bw = D and the program's
// lever arm z = 0.9 d with d = 0.8 D, kN.
double StrutsByCode(const DesignInputs& in, const SectionRecord& s) {
  const double D = in.pileDiameter;
  const double nu1 = 0.6 * (1.0 - in.fck / 250.0);
  const double bw = D * 10.0;                                // mm
  const double z = kLeverArm * kEffectiveDepth * D * 10.0;  // mm
  const double fcd = s.fcd * 10.0;                           // MPa
  return bw * z * nu1 * fcd / 2.0 / 1000.0;
}

// The largest |Hd| of the cases, kN.
double LargestShear(const RunOutcome& out) {
  const std::vector<CaseDesign>& cases = out.record.cases;
  return std::fabs(cases[out.record.envelope.shear].section.areas.Hd);
}

// The text of an input as the run read it, without its spaces.
std::string TypedText(const RunOutcome& out, std::string_view field) {
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    if (field != kInputFields[i].field) continue;
    return std::string(TrimBlank(out.inputTexts[i]));
  }
  return std::string();
}

// The display text of a result.
std::string Shown(const RunOutcome& out, double DesignResults::*value) {
  for (std::size_t i = 0; i < kResultFields.size(); ++i) {
    if (kResultFields[i].value == value) return out.display[i];
  }
  return std::string();
}

// " (case W2)" where there are several load cases, else nothing.
std::string OfCase(const RunOutcome& out, std::size_t k) {
  if (out.record.cases.size() < 2) return std::string();
  return " (case " + out.record.cases[k].name + ")";
}

}  // namespace

CodeCheck AxialCapacityCheck(const RunOutcome& out, std::size_t k, char sep) {
  const double P = out.record.cases[k].P;
  const bool typed = out.record.cases.size() == 1;
  const std::string load = typed ? TypedText(out, "txtP") : Two(P, sep);
  if (P >= 0.0) {
    const double Pa = out.results.allowableCapacity;
    const bool bearing = Pa >= P;
    return Program("Axial capacity", "Pa ≥ P",
                   Shown(out, &DesignResults::allowableCapacity) + " kN " +
                       (bearing ? "≥" : "<") + " " + load + " kN" + OfCase(out, k),
                   P, Pa, bearing);
  }
  const double shaft = out.record.axial.shaftCapacity / kAxialSafetyFactor;
  const double tension = -P;
  const bool holds = shaft >= tension;
  CodeCheck c = Program(
      "Axial capacity in tension (uplift)",
      "Psh / " + ShortestNumber(kAxialSafetyFactor, sep) + " ≥ |P|",
      Whole(shaft, sep) + " kN " + (holds ? "≥" : "<") + " " +
          Two(tension, sep) + " kN" + OfCase(out, k),
      tension, shaft, holds);
  c.remark = "in tension only the shaft works";
  return c;
}

std::vector<CodeCheck> ProgramChecks(const RunOutcome& out, char sep) {
  std::vector<CodeCheck> checks;
  if (!out.completed || out.record.cases.empty()) return checks;
  const std::vector<CaseDesign>& cases = out.record.cases;
  const Envelope& e = out.record.envelope;
  const ReinforcementResult& a = out.record.section().areas;
  checks.push_back(Program(
      "Longitudinal steel ratio",
      "ρ = As / Ac ≤ " + ShortestNumber(kMaxSteelRatio, sep),
      "ρ = " + Four(a.rhoShown, sep), a.rhoShown, kMaxSteelRatio,
      !a.ratioAboveMax));

  // Every case has the same VRdmax: the largest |Hd| decides.
  const ReinforcementResult& sheared = cases[e.shear].section.areas;
  const double shear = std::fabs(sheared.Hd);
  CodeCheck struts = Program(
      "Shear: crushing of the struts", "|Hd| ≤ VRdmax",
      Two(shear, sep) + " kN " + (sheared.shearAboveCrushing ? ">" : "≤") +
          " " + Two(sheared.VRdmax, sep) + " kN" + OfCase(out, e.shear),
      shear, sheared.VRdmax, !sheared.shearAboveCrushing);
  struts.remark = StrutsRemark(
      sheared.VRdmax, StrutsByCode(out.inputs, out.record.section()), sep,
      false);
  checks.push_back(std::move(struts));

  // The run refuses a design above its tolerance, so a shown one is at most
  // a search's own unbalance above 1, or a neglected moment it said. With
  // several cases the most utilised one decides.
  std::size_t worst = e.steel;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    if (cases[k].utilisation > cases[worst].utilisation) worst = k;
  }
  const CaseDesign& w = cases[worst];
  const double u = w.utilisation;
  const bool within = u <= UtilisationLimit();
  CodeCheck section = Program(
      "Section with As carries the load",
      UtilisationCondition(sep),
      "utilisation with As = " + UtilisationShown(u, sep) +
          (within ? " ≤ " : " > ") + ShortestNumber(UtilisationLimit(), sep) +
          OfCase(out, worst),
      u, UtilisationLimit(), within);
  section.remark = ToleranceRemark(sep);
  // A neglected moment is said by the run's warning; the section answers
  // for it within that warning's tolerance.
  if (u > 1.0 && w.section.ratio.basis == RatioBasis::MomentNeglected) {
    section.status = CheckStatus::Note;
    section.pass = true;
    section.remark = "the design neglected the moment: case \"A\" with |μ| = " +
                     Four(std::fabs(w.section.mu), sep) + " < " +
                     ShortestNumber(kNeglectedMoment, sep) +
                     " is designed as pure compression";
  }
  checks.push_back(std::move(section));

  const double betaL = out.record.lateral().betaL;
  const bool shortPile = betaL <= kShortPileLimit;
  CodeCheck broms = Program("Broms' lateral analysis applies",
                            "βL ≤ " + ShortestNumber(kShortPileLimit, sep),
                            "βL = " + Two(betaL, sep), betaL, kShortPileLimit,
                            true);
  if (!shortPile) {
    broms.status = CheckStatus::Note;
    broms.remark = "Broms' deflection needs verifying";
  }
  checks.push_back(std::move(broms));
  // The largest compression against the allowable capacity, the largest
  // tension against the shaft; one case is one of the two.
  if (cases[e.compression].P >= 0.0) {
    checks.push_back(AxialCapacityCheck(out, e.compression, sep));
  }
  if (cases[e.tension].P < 0.0) checks.push_back(AxialCapacityCheck(out, e.tension, sep));
  return checks;
}

PileBarRules BarRules(const DesignInputs& in, double Ac) {
  PileBarRules rules;
  rules.leastCount = kPileMinBars;
  rules.leastDiameter = kPileMinBarSize;
  rules.leastArea = BoredPileMinimumSteel(Ac);
  rules.circle = kPi * (in.pileDiameter - 2.0 * in.cover) * 10.0;
  rules.leastClear = std::max(kAggregateSize + 5.0, 20.0);
  rules.largestClear = kPileMaxClearSpacing;
  return rules;
}

std::vector<CodeCheck> CodeChecks(const RunOutcome& out, char sep) {
  std::vector<CodeCheck> checks;
  if (!out.completed || out.record.cases.empty()) return checks;
  const DesignInputs& in = out.inputs;
  const SectionRecord& s = out.record.section();
  const BarChoice& bars = out.record.check.bars;
  const double As = out.results.steelArea;
  const double D = in.pileDiameter;
  // The bars provided: a diameter of the series, whatever it gives.
  const bool provided = bars.diameter > 0;
  const double area = provided ? bars.area : kNaN;
  const std::string barsShown =
      provided ? std::to_string(bars.count) + " Ø " +
                     std::to_string(bars.diameter) + " mm = " +
                     Two(bars.area, sep) + " cm²"
               : std::string();
  const std::string noBars = "no bars of the series provide As";

  const double AsMin = BoredPileMinimumSteel(s.Ac);
  const bool enoughSteel = provided && area >= AsMin;
  checks.push_back(Compared(
      "Minimum longitudinal steel of a bored pile",
      "EN 1992-1-1 9.8.5(3), Table 9.6N",
      provided ? AtLeast(barsShown, Two(AsMin, sep) + " cm²", enoughSteel) +
                     " (Ac = " + FormatNumber(s.Ac / 1e4, "#0.0000", sep) +
                     " m²)"
               : noBars,
      AsMin, area, enoughSteel));

  const int count = static_cast<int>(in.barCount);
  const bool enoughBars = count >= kPileMinBars;
  checks.push_back(Compared("Number of longitudinal bars", "EN 1992-1-1 9.8.5(3)",
                            AtLeast("Sb = " + std::to_string(count),
                                    std::to_string(kPileMinBars), enoughBars),
                            kPileMinBars, count, enoughBars));

  checks.push_back(Compared("The suggested bars provide As",
                            "the bar series 10 to 40 mm", bars.text, As, area,
                            bars.enough));
  const int phi = provided ? bars.diameter : 0;
  const bool bigEnough = provided && phi >= kPileMinBarSize;
  checks.push_back(Compared(
      "Diameter of the longitudinal bars", "EN 1992-1-1 9.8.5(3)",
      provided ? AtLeast("Ø " + std::to_string(phi) + " mm",
                         std::to_string(kPileMinBarSize) + " mm", bigEnough)
               : noBars,
      kPileMinBarSize, provided ? phi : kNaN, bigEnough));

  // Clear spacing along the circle of the bar centres, mm.
  const PileBarRules rules = BarRules(in, s.Ac);
  const double clear = provided ? rules.circle / std::max(count, 1) - phi : kNaN;
  const double minClear = std::max(static_cast<double>(phi), rules.leastClear);
  const bool wide = provided && clear >= minClear;
  checks.push_back(Compared(
      "Bar spacing, least", "EN 1992-1-1 8.2(2)",
      provided ? AtLeast("s = " + Whole(clear, sep) + " mm",
                         Whole(minClear, sep) + " mm", wide)
               : noBars,
      minClear, clear, wide));
  const bool close = provided && clear <= kPileMaxClearSpacing;
  checks.push_back(Compared(
      "Bar spacing, largest", "EN 1992-1-1 9.8.5(3)",
      provided ? AtMost("s = " + Whole(clear, sep) + " mm",
                        Whole(kPileMaxClearSpacing, sep) + " mm", close)
               : noBars,
      clear, kPileMaxClearSpacing, close));

  // The section with the bars actually suggested, under every case.
  if (provided) {
    SectionModel m;
    SetUpSectionModel(in, m);
    double worst = 0.0;
    for (const CaseDesign& c : out.record.cases) {
      worst = std::max(worst, Utilisation(m, bars.area / s.Ac, c.section.NSd,
                                          c.section.MSd));
    }
    const bool carries = worst <= UtilisationLimit();
    CodeCheck c = Compared(
        "Section with the suggested bars carries the load", "EN 1992-1-1 6.1",
        "utilisation with the bars (" + std::to_string(bars.count) + " Ø " +
            std::to_string(bars.diameter) + " mm) = " +
            UtilisationShown(worst, sep) + (carries ? " ≤ " : " > ") +
            ShortestNumber(UtilisationLimit(), sep),
        worst, UtilisationLimit(), carries);
    c.condition = UtilisationCondition(sep);
    checks.push_back(std::move(c));
  }

  // Crushing of the struts, (6.9) with cot θ = 1, αcw = 1, the width bw = D
  // and the program's lever arm z = 0.9 d with d = 0.8 D.
  const double VRdmax = StrutsByCode(in, s);
  const double Hd = LargestShear(out);
  const bool struts = Hd <= VRdmax;
  CodeCheck crushing = Compared(
      "Shear: crushing of the struts (bw = D, z = 0.72 D)",
      "EN 1992-1-1 6.2.3(3), (6.9)",
      AtMost("|Hd| = " + Two(Hd, sep) + " kN",
             "VRd,max = " + Two(VRdmax, sep) + " kN", struts),
      Hd, VRdmax, struts);
  crushing.remark = StrutsRemark(
      out.record.cases[out.record.envelope.shear].section.areas.VRdmax, VRdmax,
      sep, true);
  checks.push_back(std::move(crushing));

  // The least links, (9.5N): rho_w,min = 0.08 sqrt(fck) / fyk over bw = D,
  // against the links suggested.
  const double AswMin = MinimumLinkArea(in.fck, in.fyk, D);  // cm2 per cm
  const LinkChoice chosen = SuggestedLinks(out, sep);
  const bool links = chosen.enough && chosen.area >= AswMin;
  checks.push_back(Compared(
      "Minimum shear reinforcement", "EN 1992-1-1 9.2.2(5), (9.5N)",
      chosen.enough
          ? AtLeast("links Ø " + std::to_string(chosen.diameter) + " at " +
                        std::to_string(chosen.pitch) + " mm: " +
                        Four(chosen.area, sep),
                    Four(AswMin, sep) + " cm²/cm", links)
          : "no links suggested; Asw,min = " + Four(AswMin, sep) + " cm²/cm",
      AswMin, chosen.enough ? chosen.area : kNaN, links));

  // Links that provide the largest Asw/s of the cases and the least links.
  checks.push_back(Compared("Suggested links (2 legs of a circular link)",
                            "EN 1992-1-1 9.5.3(1), (3), (4), (9.5N)",
                            chosen.text, chosen.required,
                            chosen.enough ? chosen.area : kNaN, chosen.enough));

  // The clear cover is to the outermost steel, the links: d' is to the bar
  // centres. Where no link of the series will do, any that would is at
  // least the largest of the series.
  const int phiW = chosen.diameter > 0
                       ? chosen.diameter
                       : kLinkDiameters[std::size(kLinkDiameters) - 1];
  const double c = in.cover * 10.0 - phi / 2.0 - phiW;  // mm
  const double cnom = in.requiredCover;                  // mm
  // Within rounding of d' in cm to mm.
  const bool covered = provided && c >= cnom - 1e-9;
  const auto Sig = [sep](double v) { return FormatSignificant(v, 7, sep); };
  checks.push_back(Compared(
      "Clear cover of the bars", "EN 1992-1-1 4.4.1.2, 4.4.1.3(4)",
      provided ? AtLeast("c = " + Sig(in.cover) + " · 10 − " + Sig(phi) +
                             " / 2 − " + std::to_string(phiW) + " = " + Sig(c) +
                             " mm",
                         Sig(cnom) + " mm", covered)
               : noBars,
      cnom, provided ? c : kNaN, covered));
  return checks;
}

std::vector<CodeCheck> RunChecks(const RunOutcome& out, char sep) {
  std::vector<CodeCheck> checks = ProgramChecks(out, sep);
  std::vector<CodeCheck> code = CodeChecks(out, sep);
  checks.insert(checks.end(), std::make_move_iterator(code.begin()),
                std::make_move_iterator(code.end()));
  return checks;
}

std::vector<std::string> FailingCheckNames(const std::vector<CodeCheck>& checks) {
  std::vector<std::string> names;
  for (const CodeCheck& c : checks) {
    if (c.pass) continue;
    names.push_back(c.program ? c.what : c.what + " (" + c.clause + ")");
  }
  return names;
}

std::string FailingChecksText(const std::vector<CodeCheck>& checks,
                              std::string_view openReport) {
  const auto failing = std::count_if(
      checks.begin(), checks.end(), [](const CodeCheck& c) { return !c.pass; });
  if (failing == 0) return {};
  std::string text = std::to_string(failing) +
                     (failing == 1 ? " code check fails" : " code checks fail") +
                     ": see the report";
  if (!openReport.empty()) text += " (" + std::string(openReport) + ')';
  return text;
}

}  // namespace korven
