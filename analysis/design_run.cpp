#include "analysis/design_run.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analysis/axial_capacity.h"
#include "analysis/drawing_file.h"
#include "analysis/lateral_response.h"
#include "analysis/number_text.h"

namespace korven {
namespace {

// A step that cannot go on gives the one message the user sees.
using Failure = std::optional<std::string>;

// The texts of the fields a run reads, read once at its start.
struct FieldTexts {
  std::string D, L, Dc, Bc, a, b;
  std::string P, M, H, Sb, epsUd, cover;
  std::string Nsh, Np, gammaF;
};

FieldTexts ReadFieldTexts(const RunHost& host) {
  return FieldTexts{
      host.fieldText("txtH"),   host.fieldText("txtDp"),
      host.fieldText("txtDc"),  host.fieldText("txtBc"),
      host.fieldText("txta"),   host.fieldText("txtb"),
      host.fieldText("txtP"),   host.fieldText("txtM"),
      host.fieldText("txtFh"),  host.fieldText("txtSb"),
      host.fieldText("txtEUD"), host.fieldText("txtdl"),
      host.fieldText("txtNsh"), host.fieldText("txtNp"),
      host.fieldText("txtGamaf")};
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

Failure NotANumber(std::string_view label, const std::string& text) {
  if (text.find_first_not_of(" \t") == std::string::npos) {
    return std::string(label) + ": the field is empty; type a number";
  }
  return std::string(label) + ": \"" + text + "\" is not a number";
}

Failure ReadNumber(std::string_view label, const std::string& text, char sep,
                   double& out) {
  const auto v = ParseNumber(text, sep);
  if (!v) return NotANumber(label, text);
  out = *v;
  return std::nullopt;
}

// The fixed texts of the read-only fields are written with a comma; they
// read the same in every locale.
Failure ReadFixedNumber(std::string_view label, const std::string& text,
                        char sep, double& out) {
  auto v = ParseNumber(text, sep);
  if (!v) v = ParseNumber(text, ',');
  if (!v) return NotANumber(label, text);
  out = *v;
  return std::nullopt;
}

// A moment is held as a whole number of kN.cm, halves to the even
// neighbour, in 32 bits.
std::optional<std::int32_t> WholeMoment(double value) {
  const double r = RoundHalfEven(value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

// Numbers in messages: the display pattern, or six significant digits
// with an exponent where the pattern would run to many digits.
std::string Fmt(double v, const char* pattern, char sep) {
  if (std::fabs(v) < 1e12) return FormatPattern(v, pattern, sep);
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v,
                                 std::chars_format::scientific, 5);
  std::string text(buf, res.ptr);
  // Trailing zeros of the mantissa say nothing: 9.00000e+303 reads 9E+303.
  const auto e = text.find('e');
  std::string mantissa = text.substr(0, e);
  std::string exponent = text.substr(e + 1);
  mantissa.erase(mantissa.find_last_not_of('0') + 1);
  if (mantissa.back() == '.') mantissa.pop_back();
  for (char& c : mantissa) {
    if (c == '.') c = sep;
  }
  return mantissa + "E" + exponent;
}

Failure ReadInputs(const FieldTexts& t, char sep, DesignInputs& in) {
  double M = 0.0;
  if (auto f = ReadNumber("Bp(cm)", t.D, sep, in.pileDiameter)) return f;
  if (auto f = ReadNumber("Dp(cm)", t.L, sep, in.pileDepth)) return f;
  if (auto f = ReadNumber("P(kN)", t.P, sep, in.axialLoad)) return f;
  if (auto f = ReadNumber("M(kN.cm)", t.M, sep, M)) return f;
  if (auto f = ReadNumber("H(kN)", t.H, sep, in.horizontalLoad)) return f;
  if (auto f = ReadNumber("Sb", t.Sb, sep, in.barCount)) return f;
  if (auto f = ReadNumber("εud(%)", t.epsUd, sep, in.epsUd)) return f;
  if (auto f = ReadNumber("d'(cm)", t.cover, sep, in.cover)) return f;
  if (auto f = ReadFixedNumber("Nsh(bpf)", t.Nsh, sep, in.blowsShaft)) return f;
  if (auto f = ReadFixedNumber("Np(bpf)", t.Np, sep, in.blowsPoint)) return f;
  if (auto f = ReadFixedNumber("γf", t.gammaF, sep, in.gammaF)) return f;
  in.capSide = t.Bc;
  in.capDepth = t.Dc;
  in.earthLevel = t.a;
  in.capPenetration = t.b;

  const auto m = WholeMoment(M);
  if (!m) {
    return "M(kN.cm): \"" + t.M +
           "\" is too large; the moment must lie between -2147483648 and "
           "2147483647 kN.cm";
  }
  in.moment = *m;
  return std::nullopt;
}

Failure OutOfRange(std::string_view label, const std::string& text,
                   const std::string& rule) {
  return std::string(label) + ": \"" + text +
         "\" is outside the allowed range: " + rule;
}

// Inputs the analyses cannot compute with, refused before any step runs.
Failure CheckInputs(const DesignInputs& in, const FieldTexts& t, char sep) {
  const double D = in.pileDiameter;
  if (!(D > 0.0)) {
    return OutOfRange("Bp(cm)", t.D, "the pile diameter must be greater than 0 cm");
  }
  if (in.pileDepth == 0.0) {
    return OutOfRange("Dp(cm)", t.L, "the pile depth must not be 0 cm");
  }
  const double Sb = in.barCount;
  if (!(Sb >= 1.0 && Sb <= 39.0) || Sb != std::floor(Sb)) {
    return OutOfRange("Sb", t.Sb,
                      "the number of bars must be a whole number from 1 to 39");
  }
  if (!(in.cover >= 0.0 && in.cover < D / 2.0)) {
    return OutOfRange("d'(cm)", t.cover,
                      "the cover must be at least 0 cm and less than half the "
                      "pile diameter (" + Fmt(D / 2.0, "#0.00", sep) + " cm)");
  }
  // At or below a tenth of the yield strain the steel pivot of domains 1-2
  // lies in the elastic range: no bar could yield in tension.
  const double epsYdPercent = in.fyk / in.gammaS / 10.0 * 1000.0 /
                              in.steelModulus / 10.0;
  if (!(in.epsUd > epsYdPercent)) {
    return OutOfRange("εud(%)", t.epsUd,
                      "the design strain limit of the bars must exceed " +
                          Fmt(epsYdPercent, "#0.0000", sep) +
                          " % (a tenth of the yield strain)");
  }
  if (!(in.blowsShaft > 0.0)) {
    return OutOfRange("Nsh(bpf)", t.Nsh, "the SPT blow count must be greater than 0");
  }
  if (!(in.blowsPoint > 0.0)) {
    return OutOfRange("Np(bpf)", t.Np, "the SPT blow count must be greater than 0");
  }
  if (!(in.gammaF > 0.0)) {
    return OutOfRange("γf", t.gammaF, "the partial factor must be greater than 0");
  }
  return std::nullopt;
}

bool AllFinite(std::initializer_list<double> values) {
  for (const double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

const char* kOverflow =
    "These inputs give numbers too large or too small to compute with "
    "(a value left the range of the arithmetic); check the units and the "
    "size of the loads and dimensions";

// The warnings of a completed run, in the order they are shown.
struct Warnings {
  bool verifyDelta = false;
  bool ratioAboveMax = false;
  bool shearAboveCrushing = false;
};

struct SectionDesign {
  DesignCase designCase = DesignCase::None;
  double rho = 0.0;
  ReinforcementResult areas;
};

// Reinforcement of the circular section for NSd and MSd.
Failure DesignSection(const DesignInputs& in, double Mm, char sep,
                      SectionModel& m, SectionDesign& out) {
  const double D = in.pileDiameter;
  const double NSd = in.axialLoad * in.gammaF;
  const double MSd = Mm * in.gammaF;
  m.D = D;
  m.fcd = in.fck / in.gammaC / 10.0;
  const double Ac = kPi * (D / 2.0) * (D / 2.0);
  SetSteelDesignValues(m, in.fyk, in.gammaS, in.steelModulus);
  m.eps_ud = in.epsUd;
  LayOutBars(m, in.barCount, in.cover / D);
  m.nu = NSd / (Ac * m.fcd);
  m.mu = MSd / (Ac * m.fcd * D);
  if (!AllFinite({NSd, MSd, Ac, m.nu, m.mu})) return std::string(kOverflow);

  MidDepthConcreteForce(m);
  const RatioResult ratio = DesignSectionRatio(m);
  out.designCase = m.designCase;
  if (ratio.status == RatioStatus::NoRatio) {
    return "No reinforcement can carry this load with " +
           Fmt(in.barCount, "####0", sep) +
           (in.barCount == 1.0 ? " bar" : " bars") + ": NSd = " +
           Fmt(NSd, "#0.00", sep) + " kN with MSd = " + Fmt(MSd, "####0", sep) +
           " kN.cm. Use more bars (at least 2), or change the loads or the "
           "pile diameter";
  }
  if (!std::isfinite(ratio.rho)) return std::string(kOverflow);
  out.rho = ratio.rho;
  out.areas = ReinforcementAreas(ratio.rho, Ac, D, NSd, m.fcd, m.fyd,
                                 in.horizontalLoad, in.gammaF);
  return std::nullopt;
}

}  // namespace

RunOutcome DesignRun(RunHost& host) {
  RunOutcome outcome;
  const char sep = host.decimalSeparator();
  const FieldTexts texts = ReadFieldTexts(host);
  DesignInputs& in = outcome.inputs;
  DesignResults& res = outcome.results;
  Warnings warn;
  SectionModel model;

  // Every step computes before anything is shown, so a run that cannot
  // complete shows its one message and changes no field and no file.
  const Failure failure = [&]() -> Failure {
    if (auto f = ReadInputs(texts, sep, in)) return f;
    if (auto f = CheckInputs(in, texts, sep)) return f;

    const AxialCapacity axial =
        ComputeAxialCapacity(in.pileDiameter, in.pileDepth, in.blowsShaft,
                             in.blowsPoint, in.alphaShaft, in.alphaPoint);
    res.shaftArea = axial.shaftArea;
    res.pointArea = axial.pointArea;
    res.shaftCohesion = axial.shaftCohesion;
    res.pointCohesion = axial.pointCohesion;
    res.shaftCapacity = axial.shaftCapacity;
    res.pointCapacity = axial.pointCapacity;
    res.allowableCapacity = axial.allowable;

    const LateralResponse lateral = ComputeLateralResponse(
        in.pileDiameter, in.pileDepth, in.moment, in.horizontalLoad, in.gammaF,
        in.blowsShaft, in.blowsPoint, axial.shaftCohesion, axial.pointCohesion);
    if (!AllFinite({lateral.M2, lateral.betaL, lateral.topDeflection})) {
      return std::string(kOverflow);
    }
    if (!WholeMoment(lateral.designMoment)) {
      return "Mm(kN.cm): the design moment of the pile, " +
             Fmt(lateral.M2, "####0", sep) +
             " kN.cm, is too large; it must lie between -2147483648 and "
             "2147483647 kN.cm. Reduce M or H";
    }
    res.designMoment = lateral.designMoment;
    res.topDeflection = lateral.topDeflection;
    warn.verifyDelta = lateral.betaL > 2.0;

    SectionDesign section;
    if (auto f = DesignSection(in, lateral.designMoment, sep, model, section)) {
      return f;
    }
    outcome.designCase = section.designCase;
    res.steelArea = section.areas.As;
    res.minSteelArea = section.areas.AsMin;
    res.stirrupArea = section.areas.AswPerS;
    warn.ratioAboveMax = section.areas.ratioAboveMax;
    warn.shearAboveCrushing = section.areas.shearAboveCrushing;

    for (const ResultField& f : kResultFields) {
      if (!std::isfinite(res.*f.value)) return std::string(kOverflow);
    }
    return std::nullopt;
  }();
  outcome.evaluations = model.evaluations;

  if (failure) {
    outcome.error = *failure;
    outcome.designCase = DesignCase::None;
    host.showMessage(outcome.error, MessageIcon::None);
    return outcome;
  }

  if (warn.verifyDelta) host.showMessage(kMsgVerifyDelta, MessageIcon::None);
  if (warn.ratioAboveMax) host.showMessage(kMsgRatioAboveMax, MessageIcon::None);
  if (warn.shearAboveCrushing) {
    host.showMessage(kMsgShearAboveCrushing, MessageIcon::None);
  }
  for (std::size_t i = 0; i < kResultFields.size(); ++i) {
    host.setFieldText(kResultTexts[i].field,
                      FormatPattern(res.*kResultFields[i].value,
                                    kResultTexts[i].pattern, sep));
  }
  outcome.completed = true;

  if (const auto path = host.drawingFilePath()) {
    const DrawingLines lines{
        host.toFileEncoding(texts.D),  host.toFileEncoding(texts.L),
        host.toFileEncoding(texts.Dc), host.toFileEncoding(texts.Bc),
        host.toFileEncoding(texts.a),  host.toFileEncoding(texts.b)};
    const std::string reason = WriteDrawingFile(*path, lines);
    if (!reason.empty()) {
      std::error_code ec;
      const auto dir = std::filesystem::absolute(*path, ec).parent_path();
      outcome.fileError = "The drawing file " + path->filename().string() +
                          " could not be written in the folder " +
                          dir.string() + ": " + reason +
                          ". The results are shown, but the file was not "
                          "written";
      host.showMessage(outcome.fileError, MessageIcon::None);
      return outcome;
    }
    host.showMessage(kMsgFileWritten, MessageIcon::Information);
  }
  return outcome;
}

}  // namespace korven
