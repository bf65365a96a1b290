#include "report/report.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "analysis/input_fields.h"
#include "analysis/number_text.h"

namespace korven {
namespace {

// Display patterns of the values that are not among the twelve results.
constexpr const char* kWhole = "####0";
constexpr const char* kTwo = "#0.00";
constexpr const char* kFour = "#0.0000";
constexpr const char* kSix = "#0.000000";

// A utilisation is judged as it is printed, to two decimals: the ratio
// searches stop within their tolerance, so the section designed for the
// load lies on its boundary to within a few ten-thousandths.
constexpr const char* kUtilisationPattern = kTwo;

// The limit of the longitudinal steel ratio.
constexpr double kMaxSteelRatio = 0.04;
// Broms' rigid-pile analysis holds for a short pile: beta L at most 2.
constexpr double kShortPileLimit = 2.0;

// The numbers and the fixed decimals of a report in its separator.
class Text {
 public:
  explicit Text(char sep) : sep_(sep) {}
  char sep() const { return sep_; }
  std::string operator()(double v, const char* pattern) const {
    return FormatNumber(v, pattern, sep_);
  }
  // A formula or a constant written with '.' for its decimals.
  std::string operator()(std::string_view written) const {
    std::string s(written);
    for (char& c : s) {
      if (c == '.') c = sep_;
    }
    return s;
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

std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The text of an input as the run read it. The fixed texts of read-only
// fields are written with a comma in every locale; the report writes them
// with its own separator.
std::string InputText(const RunOutcome& out, std::size_t i, char sep) {
  const InputField& f = kInputFields[i];
  std::string text = Trimmed(f.kind == InputKind::FixedShown
                                 ? std::string(f.fixedText ? f.fixedText : "")
                                 : out.inputTexts[i]);
  const bool fixed =
      f.kind == InputKind::FixedNumber || f.kind == InputKind::FixedShown;
  if (fixed && sep != ',' && !ParseNumber(text, sep) &&
      ParseNumber(text, ',')) {
    for (char& c : text) {
      if (c == ',') c = sep;
    }
  }
  return text;
}

// A utilisation as printed: infinite where the section resists nothing in
// the direction of the load, none where it cannot be measured.
std::string UtilisationText(double u, const Text& t) {
  if (std::isinf(u)) return "∞";
  return std::isfinite(u) ? t(u, kUtilisationPattern) : std::string("none");
}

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

struct Builder {
  const RunOutcome& out;
  const Text t;
  Report& r;

  const DesignInputs& in() const { return out.inputs; }
  const DesignResults& res() const { return out.results; }
  const SectionRecord& sec() const { return out.record.section; }

  std::string In(std::string_view field) const {
    for (std::size_t i = 0; i < kInputFields.size(); ++i) {
      if (field == kInputFields[i].field) return InputText(out, i, t.sep());
    }
    return std::string();
  }
  std::string Result(double DesignResults::*value) const {
    return FormatPattern(res().*value, ResultPattern(value), t.sep());
  }
  std::string Pi() const { return t(kPi, kSix); }

  void Checks();
  void Results();
  void Inputs();
  void DesignData();
  void Axial();
  void Lateral();
  void Section();
  void Bars();
  void Shear();
  void Warnings();
};

void Builder::Checks() {
  const SectionRecord& s = sec();
  const ReinforcementResult& a = s.areas;
  r.checks.push_back({"Longitudinal steel ratio", "ρ = As / Ac ≤ " + t("0.04"),
                      "ρ = " + t(a.rhoShown, kFour),
                      a.ratioAboveMax ? CheckStatus::Fail : CheckStatus::Pass,
                      ""});
  const double shear = std::fabs(a.Hd);
  r.checks.push_back(
      {"Shear: crushing of the struts", "|Hd| ≤ VRdmax",
       t(shear, kTwo) + " kN " + (a.shearAboveCrushing ? ">" : "≤") + " " +
           t(a.VRdmax, kTwo) + " kN",
       a.shearAboveCrushing ? CheckStatus::Fail : CheckStatus::Pass, ""});

  const double u = r.diagram.utilisation;
  const std::string shown = UtilisationText(u, t);
  const auto printed =
      ParseNumber(FormatNumber(u, kUtilisationPattern, '.'), '.');
  const bool carries = printed && *printed <= 1.0;
  ReportCheck section{"Section carries the load (As provided)",
                      "utilisation ≤ 1", "utilisation = " + shown,
                      carries ? CheckStatus::Pass : CheckStatus::Fail, ""};
  if (!carries && s.momentNeglected) {
    section.remark = "the design neglected the moment: case \"A\" with |μ| = " +
                     t(std::fabs(s.mu), kFour) + " < " +
                     t(kNeglectedMoment, kFour) +
                     " is designed as pure compression";
  }
  r.checks.push_back(std::move(section));

  const double betaL = out.record.lateral.betaL;
  const bool shortPile = betaL <= kShortPileLimit;
  r.checks.push_back({"Broms' lateral analysis applies", "βL ≤ 2",
                      "βL = " + t(betaL, kTwo),
                      shortPile ? CheckStatus::Pass : CheckStatus::Note,
                      shortPile ? "" : "Broms' deflection needs verifying"});

  const bool bearing = res().allowableCapacity >= in().axialLoad;
  r.checks.push_back({"Axial capacity", "Pa ≥ P",
                      Result(&DesignResults::allowableCapacity) + " kN " +
                          (bearing ? "≥" : "<") + " " + In("txtP") + " kN",
                      bearing ? CheckStatus::Pass : CheckStatus::Fail, ""});
}

void Builder::Results() {
  for (const ResultField& f : kResultFields) {
    r.results.push_back({f.symbol, "", "", "", Result(f.value), f.unit});
  }
}

void Builder::Inputs() {
  ReportSection s{"Inputs", {}, {}};
  for (std::size_t i = 0; i < kTypedInputCount; ++i) {
    const InputField& f = kInputFields[i];
    s.rows.push_back(
        {f.label, f.description, "", "", InputText(out, i, t.sep()), f.unit});
  }
  s.notes.push_back("As typed. M is used as the whole number " +
                    t(in().moment, kWhole) +
                    " kN.cm; Bc, Dc, a and b go to the drawing file only.");
  r.sections.push_back(std::move(s));
}

void Builder::DesignData() {
  ReportSection s{"Fixed design data", {}, {}};
  for (std::size_t i = kTypedInputCount; i < kInputFields.size(); ++i) {
    const InputField& f = kInputFields[i];
    s.rows.push_back(
        {f.label, f.description, "", "", InputText(out, i, t.sep()), f.unit});
  }
  s.rows.push_back({"Es", "modulus of elasticity of the bars", "", "",
                    t(in().steelModulus, kWhole), "kN/cm²"});
  s.rows.push_back({"class", "ductility class of the bars", "", "",
                    std::string(1, in().steelClass), ""});
  s.notes.push_back(
      t("Concrete: parabola-rectangle diagram, 2 ‰ at the end of the parabola "
        "and 3.5 ‰ at crushing. Bars: elastic-perfectly plastic. "
        "π = ") +
      Pi() + " throughout.");
  r.sections.push_back(std::move(s));
}

void Builder::Axial() {
  const AxialCapacity& a = out.record.axial;
  const std::string D = In("txtH");
  const std::string L = In("txtDp");
  ReportSection s{"Axial capacity (Skempton, bored pile in clay)", {}, {}};
  s.rows = {
      {"Ash", "shaft area", "π · D · L / 10⁴",
       Pi() + " · " + D + " · " + L + " / 10⁴",
       Result(&DesignResults::shaftArea), "m²"},
      {"Ap", "point area", "π · D² / 4 / 10⁴", Pi() + " · " + D + "² / 4 / 10⁴",
       Result(&DesignResults::pointArea), "m²"},
      {"csh", "undrained cohesion along the shaft", t("97.6 · Nsh / αsh"),
       t("97.6") + " · " + In("txtNsh") + " / " + In("txtAlfash"),
       Result(&DesignResults::shaftCohesion), "kPa"},
      {"cp", "undrained cohesion at the point", t("97.6 · Np / αp"),
       t("97.6") + " · " + In("txtNp") + " / " + In("txtAlfap"),
       Result(&DesignResults::pointCohesion), "kPa"},
      {"Psh", "ultimate shaft capacity", t("0.45 · csh · Ash"),
       t("0.45") + " · " + t(a.shaftCohesion, kTwo) + " · " +
           t(a.shaftArea, kFour),
       Result(&DesignResults::shaftCapacity), "kN"},
      {"ω", "reduction of the point capacity",
       t("0.8 for D < 100 cm, else 0.74"), "D = " + D + " cm",
       t(a.pointFactor, kTwo), ""},
      {"Pp", "ultimate point capacity", "9 · ω · cp · Ap",
       "9 · " + t(a.pointFactor, kTwo) + " · " + t(a.pointCohesion, kTwo) +
           " · " + t(a.pointArea, kFour),
       Result(&DesignResults::pointCapacity), "kN"},
      {"Pa", "allowable capacity", "(Pp + Psh) / 2",
       "(" + t(a.pointCapacity, kTwo) + " + " + t(a.shaftCapacity, kTwo) +
           ") / 2",
       Result(&DesignResults::allowableCapacity), "kN"},
  };
  const bool bearing = res().allowableCapacity >= in().axialLoad;
  s.notes.push_back(
      "Pa = " + Result(&DesignResults::allowableCapacity) + " kN " +
      (bearing ? "≥" : "<") + " P = " + In("txtP") + " kN: " +
      CheckWord(bearing ? CheckStatus::Pass : CheckStatus::Fail) + ".");
  r.sections.push_back(std::move(s));
}

void Builder::Lateral() {
  const LateralResponse& l = out.record.lateral;
  const std::string D = In("txtH");
  const std::string L = In("txtDp");
  const std::string H = In("txtFh");
  const std::string gf = In("txtGamaf");
  const bool soft = in().blowsShaft <= 10.0;
  ReportSection s{"Lateral response (Broms, free head in clay)", {}, {}};
  s.rows = {
      {"cu", "undrained cohesion for the lateral load", t("0.75 · csh"),
       t("0.75") + " · " + t(res().shaftCohesion, kTwo), t(l.cu, kTwo), "kPa"},
      {"φ", "factor on H",
       soft ? t("1.33 · γf (Nsh ≤ 10)") : std::string("γf (Nsh > 10)"),
       soft ? t("1.33") + " · " + gf : gf, t(l.phi, kTwo), ""},
      {"Hr", "factored horizontal load", "H · φ", H + " · " + t(l.phi, kTwo),
       t(l.Hr, kTwo), "kN"},
      {"f", "depth term (cu in kPa, D in cm)", "Hr / (9 · cu · D)",
       t(l.Hr, kTwo) + " / (9 · " + t(l.cu, kTwo) + " · " + D + ")",
       t(l.f, kSix), ""},
      {"M1", "moment of H", t("H · (f / 2 + 1.5 · D)"),
       H + " · (" + t(l.f, kSix) + " / 2 + " + t("1.5") + " · " + D + ")",
       t(l.M1, kTwo), "kN.cm"},
      {"M2", "Broms' maximum moment", "M + M1 − 9 · cu · D · f² / 2",
       t(in().moment, kWhole) + " + " + t(l.M1, kTwo) + " − 9 · " +
           t(l.cu, kTwo) + " · " + D + " · " + t(l.f, kSix) + "² / 2",
       t(l.M2, kTwo), "kN.cm"},
      {"Mm", "design moment of the pile",
       "M2 to a whole number where M2 > M, else M",
       t(l.M2, kTwo) + (l.M2 > in().moment ? " > " : " ≤ ") +
           t(in().moment, kWhole),
       Result(&DesignResults::designMoment), "kN.cm"},
      {"k", "modulus of subgrade reaction", "360 · cp",
       "360 · " + t(res().pointCohesion, kTwo), t(l.k, kWhole), "kN/m³"},
      {"Ip", "moment of inertia of the pile", t("0.05 · (D / 100)⁴"),
       t("0.05") + " · (" + D + " / 100)⁴", t(l.Ip, kSix), "m⁴"},
      {"S", "stiffness term, in place of 4 E", "480 · Np",
       "480 · " + In("txtNp"), t(l.S, kWhole), "kN/m²"},
      {"β", "relative stiffness", "(k · (D / 100) / (S · Ip))^¼",
       "(" + t(l.k, kWhole) + " · (" + D + " / 100) / (" + t(l.S, kWhole) +
           " · " + t(l.Ip, kSix) + "))^¼",
       t(l.beta, kFour), "1/m"},
      {"βL", "β times the depth", "β · L / 100",
       t(l.beta, kFour) + " · " + L + " / 100", t(l.betaL, kTwo), ""},
      {"δ", "top horizontal deflection",
       "4000 · H / (k · (D / 100) · (L / 100))",
       "4000 · " + H + " / (" + t(l.k, kWhole) + " · (" + D + " / 100) · (" +
           L + " / 100))",
       Result(&DesignResults::topDeflection), "mm"},
  };
  if (l.betaL <= kShortPileLimit) {
    s.notes.push_back("βL = " + t(l.betaL, kTwo) +
                      " ≤ 2: a short pile, Broms' analysis applies.");
  } else {
    s.notes.push_back("βL = " + t(l.betaL, kTwo) +
                      " > 2: not a short pile; Broms' deflection needs "
                      "verifying by another method.");
  }
  r.sections.push_back(std::move(s));
}

void Builder::Section() {
  const SectionRecord& s = sec();
  const ReinforcementResult& a = s.areas;
  const std::string D = In("txtH");
  ReportSection x{"Section design (ultimate limit state)", {}, {}};
  const std::string As = Result(&DesignResults::steelArea);
  x.rows = {
      {"NSd", "design axial force, compression positive", "γf · P",
       In("txtGamaf") + " · " + In("txtP"), t(s.NSd, kTwo), "kN"},
      {"MSd", "design moment", "γf · Mm",
       In("txtGamaf") + " · " + Result(&DesignResults::designMoment),
       t(s.MSd, kTwo), "kN.cm"},
      {"Ac", "area of the section", "π · D² / 4", Pi() + " · " + D + "² / 4",
       t(s.Ac, kTwo), "cm²"},
      {"fcd", "design strength of the concrete", "fck / γc / 10",
       In("txtfck") + " / " + In("txtGamac") + " / 10", t(s.fcd, kFour),
       "kN/cm²"},
      {"fyd", "design yield strength of the bars", "fyk / γs / 10",
       In("txtfyk") + " / " + In("txtGamas") + " / 10", t(s.fyd, kFour),
       "kN/cm²"},
      {"εyd", "yield strain of the bars", "1000 · fyd / Es",
       "1000 · " + t(s.fyd, kFour) + " / " + t(in().steelModulus, kWhole),
       t(s.epsYd, kFour), "‰"},
      {"d'/D", "cover ratio", "d' / D", In("txtdl") + " / " + D,
       t(s.coverRatio, kFour), ""},
      {"ν", "reduced axial force", "NSd / (Ac · fcd)",
       t(s.NSd, kTwo) + " / (" + t(s.Ac, kTwo) + " · " + t(s.fcd, kFour) + ")",
       t(s.nu, kFour), ""},
      {"μ", "reduced moment", "MSd / (Ac · fcd · D)",
       t(s.MSd, kTwo) + " / (" + t(s.Ac, kTwo) + " · " + t(s.fcd, kFour) +
           " · " + D + ")",
       t(s.mu, kFour), ""},
      {"case", CaseMeaning(out.designCase), "", "",
       std::string(1, CaseLetter(out.designCase)), ""},
  };
  switch (s.basis) {
    case RatioBasis::StrainState:
      x.rows.push_back(
          {"ξ", "neutral-axis depth over D", "", "", t(s.xi, kFour), ""});
      x.rows.push_back({"εc", "strain of the compressed edge", "", "",
                        t(s.epsC, kTwo), "‰"});
      x.rows.push_back(
          {"εs", "strain of the far bars", "", "", t(s.epsFar, kTwo), "‰"});
      x.notes.push_back(
          std::string("Final strain state, compression positive, measured "
                      "from the edge the moment compresses") +
          (s.byScan ? "; found by the scan of the strain states." : "."));
      break;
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
  if (s.momentNeglected) {
    x.notes.push_back("Case \"A\" with |μ| = " + t(std::fabs(s.mu), kFour) +
                      " < " + t(kNeglectedMoment, kFour) +
                      ": designed as pure compression, the moment neglected.");
  }
  const bool minGoverns = a.AsRequired < a.AsMin;
  const bool byForce = a.AsMinByForce > a.AsMinByArea;
  x.rows.push_back(
      {"ρreq", "steel ratio the load asks for", "", "", t(s.rho, kFour), ""});
  x.rows.push_back({"As,req", "steel area the load asks for", "ρreq · Ac",
                    t(s.rho, kFour) + " · " + t(s.Ac, kTwo),
                    t(a.AsRequired, kTwo), "cm²"});
  x.rows.push_back({"As,min",
                    byForce ? "minimum steel: 0.10 NSd / fyd governs"
                            : "minimum steel: 0.002 Ac governs",
                    t("max(0.10 · NSd / fyd, 0.002 · Ac)"),
                    t("max(0.10 · ") + t(s.NSd, kTwo) + " / " +
                        t(s.fyd, kFour) + ", " + t("0.002 · ") + t(s.Ac, kTwo) +
                        ") = max(" + t(a.AsMinByForce, kTwo) + ", " +
                        t(a.AsMinByArea, kTwo) + ")",
                    Result(&DesignResults::minSteelArea), "cm²"});
  x.rows.push_back({"As",
                    minGoverns ? "longitudinal steel: As,min governs"
                               : "longitudinal steel: As,req governs",
                    "max(As,req, As,min)",
                    "max(" + t(a.AsRequired, kTwo) + ", " +
                        Result(&DesignResults::minSteelArea) + ")",
                    As, "cm²"});
  x.rows.push_back({"ρ", "steel ratio provided", "As / Ac",
                    As + " / " + t(s.Ac, kTwo), t(a.rhoShown, kFour), ""});
  const ReportDiagram& d = r.diagram;
  x.rows.push_back({"MRd", "resisting moment at NSd, section with As", "", "",
                    d.MRd ? t(*d.MRd, kTwo) : std::string("none"), "kN.cm"});
  x.rows.push_back({"η", "utilisation of the section with As",
                    "|(ν, μ)| over the boundary along the same ray", "",
                    UtilisationText(d.utilisation, t), ""});
  x.notes.push_back(
      "ρ = " + t(a.rhoShown, kFour) + (a.ratioAboveMax ? " > " : " ≤ ") +
      t("0.04") + ": " +
      CheckWord(a.ratioAboveMax ? CheckStatus::Fail : CheckStatus::Pass) + ".");
  if (!d.MRd) {
    x.notes.push_back(
        "NSd lies outside the axial forces the section with As "
        "can carry: no resisting moment.");
  }
  r.sections.push_back(std::move(x));
}

void Builder::Bars() {
  ReportSection s{"Suggested bars", {}, {}};
  const BarChoice& b = r.bars;
  s.notes.push_back(b.text);
  s.notes.push_back(
      "Sb bars of the smallest diameter of 10, 12, 14, 16, 18, 20, 22, 25, "
      "28, 32, 36 and 40 mm whose total area is at least As.");
  r.sections.push_back(std::move(s));
}

void Builder::Shear() {
  const SectionRecord& s = sec();
  const ReinforcementResult& a = s.areas;
  const std::string D = In("txtH");
  ReportSection x{"Shear", {}, {}};
  x.rows = {
      {"Hd", "design horizontal force", "γf · H",
       In("txtGamaf") + " · " + In("txtFh"), t(a.Hd, kTwo), "kN"},
      {"VRdmax", "crushing of the compression struts",
       t("0.8 · Ac · 0.6 · fcd"),
       t("0.8 · ") + t(s.Ac, kTwo) + t(" · 0.6 · ") + t(s.fcd, kFour),
       t(a.VRdmax, kTwo), "kN"},
      {"σcp", "mean axial stress, at most 2 fcd", "min(NSd / Ac, 2 · fcd)",
       "min(" + t(s.NSd, kTwo) + " / " + t(s.Ac, kTwo) + ", 2 · " +
           t(s.fcd, kFour) + ")",
       t(a.sigmaCp, kFour), "kN/cm²"},
      {"VRdc", "shear carried by the concrete", t("0.8 · Ac · 0.15 · σcp"),
       t("0.8 · ") + t(s.Ac, kTwo) + t(" · 0.15 · ") + t(a.sigmaCp, kFour),
       t(a.VRdc, kTwo), "kN"},
      {"Vd", "shear the stirrups take", "max(|Hd|, VRdc)",
       "max(" + t(std::fabs(a.Hd), kTwo) + ", " + t(a.VRdc, kTwo) + ")",
       t(a.Vd, kTwo), "kN"},
      {"Asw/s", "stirrups per cm of pile, z = 0.9 · 0.8 D, cot θ = 1",
       t("Vd / (0.9 · 0.8 · D · fyd)"),
       t(a.Vd, kTwo) + t(" / (0.9 · 0.8 · ") + D + " · " + t(s.fyd, kFour) +
           ")",
       Result(&DesignResults::stirrupArea), "cm²/cm"},
  };
  x.notes.push_back(
      "|Hd| = " + t(std::fabs(a.Hd), kTwo) + " kN " +
      (a.shearAboveCrushing ? ">" : "≤") + " VRdmax = " + t(a.VRdmax, kTwo) +
      " kN: " +
      CheckWord(a.shearAboveCrushing ? CheckStatus::Fail : CheckStatus::Pass) +
      ".");
  r.sections.push_back(std::move(x));
}

void Builder::Warnings() {
  const RunWarnings& w = out.record.warnings;
  if (w.verifyDelta) r.warnings.emplace_back(kMsgVerifyDelta);
  if (w.ratioAboveMax) r.warnings.emplace_back(kMsgRatioAboveMax);
  if (w.shearAboveCrushing) r.warnings.emplace_back(kMsgShearAboveCrushing);
  if (!out.fileError.empty()) r.warnings.push_back(out.fileError);
}

// The boundary of the section with the steel shown and the design point
// measured against it.
ReportDiagram Diagram(const RunOutcome& out, const Text& t) {
  const SectionRecord& s = out.record.section;
  ReportDiagram d;
  SectionModel m;
  SetUpSectionModel(out.inputs, m);
  const double rho = s.areas.rhoShown;
  d.boundary = InteractionBoundary(m, rho);
  d.design = {s.NSd, s.MSd};
  d.MRd = MomentResistance(m, rho, s.NSd, s.MSd >= 0.0 ? 1.0 : -1.0);
  d.utilisation = ProvidedUtilisation(out);
  const double Sb = out.inputs.barCount;
  d.caption = "Section with As = " +
              FormatPattern(out.results.steelArea,
                            ResultPattern(&DesignResults::steelArea), t.sep()) +
              " cm² in " + t(Sb, kWhole) + (Sb == 1.0 ? " bar" : " bars") +
              " (ρ = " + t(rho, kFour) + ")";
  return d;
}

}  // namespace

const char* CheckWord(CheckStatus status) {
  switch (status) {
    case CheckStatus::Pass:
      return "pass";
    case CheckStatus::Fail:
      return "fail";
    case CheckStatus::Note:
      return "note";
  }
  return "";
}

double ProvidedUtilisation(const RunOutcome& outcome) {
  if (!outcome.completed) return std::nan("");
  const SectionRecord& s = outcome.record.section;
  SectionModel m;
  SetUpSectionModel(outcome.inputs, m);
  return Utilisation(m, s.areas.rhoShown, s.NSd, s.MSd);
}

BarChoice SuggestBars(int count, double As, char sep) {
  BarChoice b;
  b.count = count;
  const Text t(sep);
  const std::string need =
      FormatPattern(As, ResultPattern(&DesignResults::steelArea), sep);
  if (count < 1) {
    b.text = "No bars to choose: the number of bars is " +
             std::to_string(count) + ".";
    return b;
  }
  if (!std::isfinite(As)) {
    b.text = "No bars to choose: the steel area is not a number.";
    return b;
  }
  // cm2 of count bars of a diameter in mm: the square of a whole number
  // of mm is exact, and one division brings it to cm2.
  const auto areaOf = [count](int diameter) {
    return count * kPi * (diameter * diameter) / 400.0;
  };
  const std::string n = std::to_string(count);
  for (const int diameter : kBarDiameters) {
    const double area = areaOf(diameter);
    if (area >= As) {
      b.diameter = diameter;
      b.area = area;
      b.enough = true;
      b.text = n + " Ø " + std::to_string(diameter) + " mm = " + t(area, kTwo) +
               " cm² ≥ " + need + " cm²";
      return b;
    }
  }
  const int largest = kBarDiameters[std::size(kBarDiameters) - 1];
  b.area = areaOf(largest);
  b.text = n + " Ø " + std::to_string(largest) + " mm = " + t(b.area, kTwo) +
           " cm² < " + need +
           " cm²: even the largest bars are not enough; use more bars or a "
           "larger pile";
  return b;
}

Report BuildReport(const RunOutcome& outcome, const ReportOptions& options) {
  Report r;
  r.version = options.version;
  r.dateTime = options.dateTime;
  r.title = options.title;
  r.sep = options.sep;
  r.completed = outcome.completed;
  if (!outcome.completed) {
    r.error = outcome.error.empty() ? std::string("The run did not complete.")
                                    : outcome.error;
    return r;
  }
  const Text t(options.sep);
  r.diagram = Diagram(outcome, t);
  r.bars = SuggestBars(static_cast<int>(outcome.inputs.barCount),
                       outcome.results.steelArea, options.sep);
  Builder b{outcome, t, r};
  b.Checks();
  b.Results();
  b.Inputs();
  b.DesignData();
  b.Axial();
  b.Lateral();
  b.Section();
  b.Bars();
  b.Shear();
  b.Warnings();
  return r;
}

}  // namespace korven
