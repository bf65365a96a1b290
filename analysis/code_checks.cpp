#include "analysis/code_checks.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "analysis/number_text.h"
#include "section/design_code.h"
#include "section/interaction_diagram.h"

namespace korven {
namespace {

std::string Two(double v, char sep) { return FormatNumber(v, "#0.00", sep); }
std::string Whole(double v, char sep) { return FormatNumber(v, "####0", sep); }
std::string Three(double v, char sep) {
  if (std::isinf(v)) return "infinite";
  return FormatNumber(v, "#0.000", sep);
}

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

std::vector<CodeCheck> CodeChecks(const RunOutcome& out, char sep) {
  std::vector<CodeCheck> checks;
  if (!out.completed) return checks;
  const DesignInputs& in = out.inputs;
  const SectionRecord& s = out.record.section();
  const BarChoice& bars = out.record.check.bars;
  const double As = out.results.steelArea;
  const double D = in.pileDiameter;

  const double AsMin = BoredPileMinimumSteel(s.Ac);
  const bool enoughSteel = As >= AsMin;
  checks.push_back({"Minimum longitudinal steel of a bored pile",
                    "EN 1992-1-1 9.8.5(3), Table 9.6N",
                    AtLeast("As = " + Two(As, sep) + " cm²", Two(AsMin, sep) + " cm²",
                            enoughSteel) +
                        " (Ac = " + FormatNumber(s.Ac / 1e4, "#0.0000", sep) + " m²)",
                    enoughSteel});

  const int count = static_cast<int>(in.barCount);
  const bool enoughBars = count >= kPileMinBars;
  checks.push_back({"Number of longitudinal bars", "EN 1992-1-1 9.8.5(3)",
                    AtLeast("Sb = " + std::to_string(count),
                            std::to_string(kPileMinBars), enoughBars),
                    enoughBars});

  checks.push_back({"The suggested bars provide As", "the bar series 10 to 40 mm",
                    bars.text, bars.enough});
  const int phi = bars.enough ? bars.diameter : 0;
  const bool bigEnough = bars.enough && phi >= kPileMinBarSize;
  checks.push_back({"Diameter of the longitudinal bars", "EN 1992-1-1 9.8.5(3)",
                    bars.enough ? AtLeast("Ø " + std::to_string(phi) + " mm",
                                          std::to_string(kPileMinBarSize) + " mm",
                                          bigEnough)
                                : std::string("no bars of the series provide As"),
                    bigEnough});

  // Clear spacing along the circle of the bar centres, mm.
  const double perimeter = kPi * (D - 2.0 * in.cover) * 10.0;
  const double clear = perimeter / std::max(count, 1) - phi;
  const double minClear =
      std::max({static_cast<double>(phi), kAggregateSize + 5.0, 20.0});
  const bool spaced = bars.enough && clear <= kPileMaxClearSpacing &&
                      clear >= minClear;
  checks.push_back({"Clear spacing of the bars along the periphery",
                    "EN 1992-1-1 9.8.5(3) and 8.2(2)",
                    Whole(minClear, sep) + " mm ≤ " + Whole(clear, sep) +
                        " mm ≤ " + Whole(kPileMaxClearSpacing, sep) +
                        " mm" + (spaced ? "" : ": not met"),
                    spaced});

  // The section with the bars actually suggested, under every case.
  if (bars.area > 0.0) {
    SectionModel m;
    SetUpSectionModel(in, m);
    double worst = 0.0;
    for (const CaseDesign& c : out.record.cases) {
      worst = std::max(worst, Utilisation(m, bars.area / s.Ac, c.section.NSd,
                                          c.section.MSd));
    }
    const bool carries = worst <= 1.0;
    checks.push_back({"Section with the suggested bars carries the load",
                      "EN 1992-1-1 6.1",
                      AtMost("utilisation = " + Three(worst, sep), "1", carries),
                      carries});
  }

  // Crushing of the struts, (6.9) with cot θ = 1, αcw = 1, the width bw = D
  // and the program's lever arm z = 0.9 d with d = 0.8 D.
  const double fck = in.fck;
  const double nu1 = 0.6 * (1.0 - fck / 250.0);
  const double bw = D * 10.0;         // mm
  const double z = kLeverArm * kEffectiveDepth * D * 10.0;  // mm
  const double fcd = s.fcd * 10.0;    // MPa
  const double VRdmax = bw * z * nu1 * fcd / 2.0 / 1000.0;  // kN
  double Hd = 0.0;
  for (const CaseDesign& c : out.record.cases) {
    Hd = std::max(Hd, std::fabs(c.section.areas.Hd));
  }
  const bool struts = Hd <= VRdmax;
  checks.push_back({"Shear: crushing of the struts (bw = D, z = 0.72 D)",
                    "EN 1992-1-1 6.2.3(3), (6.9)",
                    AtMost("|Hd| = " + Two(Hd, sep) + " kN",
                           "VRd,max = " + Two(VRdmax, sep) + " kN", struts),
                    struts});

  // The least links, (9.5N): rho_w,min = 0.08 sqrt(fck) / fyk over bw = D.
  const double AswMin = MinimumLinkArea(fck, in.fyk, D);  // cm2 per cm
  const double Asw = out.results.stirrupArea;
  const bool links = Asw >= AswMin;
  checks.push_back({"Minimum shear reinforcement", "EN 1992-1-1 9.2.2(5), (9.5N)",
                    AtLeast("Asw/s = " + FormatNumber(Asw, "#0.0000", sep) + " cm²/cm",
                            FormatNumber(AswMin, "#0.0000", sep) + " cm²/cm", links),
                    links});

  // Links that provide the largest Asw/s of the cases and the least links.
  const LinkChoice chosen = SuggestedLinks(out, sep);
  checks.push_back({"Suggested links (2 legs of a circular link)",
                    "EN 1992-1-1 9.5.3(1), 9.5.3(3), (9.5N)", chosen.text,
                    chosen.enough});

  // The clear cover is to the outermost steel, the links: d' is to the bar
  // centres. Where no link of the series will do, any that would is at
  // least the largest of the series.
  const int phiW = chosen.diameter > 0
                       ? chosen.diameter
                       : kLinkDiameters[std::size(kLinkDiameters) - 1];
  const double c = in.cover * 10.0 - phi / 2.0 - phiW;  // mm
  const double cnom = in.requiredCover;                  // mm
  // Within rounding of d' in cm to mm.
  const bool covered = bars.enough && c >= cnom - 1e-9;
  const auto Sig = [sep](double v) { return FormatSignificant(v, 7, sep); };
  checks.push_back(
      {"Clear cover of the bars", "EN 1992-1-1 4.4.1.2, 4.4.1.3(4)",
       bars.enough ? AtLeast("c = " + Sig(in.cover) + " · 10 − " + Sig(phi) +
                                 " / 2 − " + std::to_string(phiW) + " = " +
                                 Sig(c) + " mm",
                             Sig(cnom) + " mm", covered)
                   : std::string("no bars of the series provide As"),
       covered});
  return checks;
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
