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

// The texts of the input fields, in the order of kInputFields, read once
// at the start of a run.
using FieldTexts = std::array<std::string, kInputFields.size()>;

FieldTexts ReadFieldTexts(const RunHost& host) {
  FieldTexts t;
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    if (kInputFields[i].kind != InputKind::FixedShown) {
      t[i] = host.fieldText(kInputFields[i].field);
    }
  }
  return t;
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

Failure NotANumber(const std::string& caption, const std::string& text) {
  if (text.find_first_not_of(" \t") == std::string::npos) {
    return caption + ": the field is empty; type a number";
  }
  return caption + ": \"" + text + "\" is not a number";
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

Failure OutOfRange(const std::string& caption, const std::string& text,
                   const std::string& rule) {
  return caption + ": \"" + text + "\" is outside the allowed range: " + rule;
}

// Reads every input into its record member, in the order of the table.
// A text it cannot read names its field in `errorField`.
Failure ReadInputs(const RunHost& host, const FieldTexts& t, char sep,
                   DesignInputs& in, std::string& errorField) {
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    const InputField& f = kInputFields[i];
    if (f.kind == InputKind::FixedShown) continue;
    if (f.kind == InputKind::Text) {
      in.*f.text = t[i];
      continue;
    }
    auto v = ParseNumber(t[i], sep);
    // A read-only field shows its fixed text with the host's separator, or
    // as written, with a comma: either reads in every locale.
    if (!v && f.kind == InputKind::FixedNumber) v = ParseNumber(t[i], ',');
    if (!v) {
      errorField = f.field;
      return NotANumber(host.fieldCaption(f), t[i]);
    }
    if (f.whole == nullptr) {
      in.*f.number = *v;
      continue;
    }
    const auto whole = WholeNumber(*v);
    if (!whole) {
      errorField = f.field;
      return host.fieldCaption(f) + ": \"" + t[i] +
             "\" is too large; it must lie between -2147483648 and "
             "2147483647 " + f.unit;
    }
    in.*f.whole = *whole;
  }
  return std::nullopt;
}

// Inputs the analyses cannot compute with, refused before any step runs;
// the refused input names its field in `errorField`.
Failure CheckInputs(const RunHost& host, const DesignInputs& in,
                    const FieldTexts& t, char sep, std::string& errorField) {
  const auto refuse = [&](std::size_t i, const std::string& rule) -> Failure {
    errorField = kInputFields[i].field;
    return OutOfRange(host.fieldCaption(kInputFields[i]), t[i], rule);
  };
  const double D = in.pileDiameter;
  if (!(D > 0.0)) {
    return refuse(Input("txtH"), "the pile diameter must be greater than 0 cm");
  }
  if (!(in.pileDepth > 0.0)) {
    return refuse(Input("txtDp"), "the pile depth must be greater than 0 cm");
  }
  const double Sb = in.barCount;
  if (!(Sb >= 1.0 && Sb <= 39.0) || Sb != std::floor(Sb)) {
    return refuse(Input("txtSb"),
                  "the number of bars must be a whole number from 1 to 39");
  }
  if (!(in.cover >= 0.0 && in.cover < D / 2.0)) {
    return refuse(Input("txtdl"),
                  "the cover must be at least 0 cm and less than half the "
                  "pile diameter (" + Fmt(D / 2.0, "#0.00", sep) + " cm)");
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
  if (!(in.blowsShaft > 0.0)) {
    return refuse(Input("txtNsh"), "the SPT blow count must be greater than 0");
  }
  if (!(in.blowsPoint > 0.0)) {
    return refuse(Input("txtNp"), "the SPT blow count must be greater than 0");
  }
  if (!(in.gammaF > 0.0)) {
    return refuse(Input("txtGamaf"), "the partial factor must be greater than 0");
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
    if (auto f = ReadInputs(host, texts, sep, in, outcome.errorField)) {
      return f;
    }
    if (auto f = CheckInputs(host, in, texts, sep, outcome.errorField)) {
      return f;
    }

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
    if (!WholeNumber(lateral.designMoment)) {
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
    const DrawingLines lines{host.toFileEncoding(texts[Input("txtH")]),
                             host.toFileEncoding(texts[Input("txtDp")]),
                             host.toFileEncoding(texts[Input("txtDc")]),
                             host.toFileEncoding(texts[Input("txtBc")]),
                             host.toFileEncoding(texts[Input("txta")]),
                             host.toFileEncoding(texts[Input("txtb")])};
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
    host.showMessage(*path == kDrawingFileName ? std::string(kMsgFileWritten)
                                               : FileWrittenMessage(*path),
                     MessageIcon::Information);
  }
  return outcome;
}

std::string FileWrittenMessage(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::path where = std::filesystem::absolute(path, ec);
  return "The drawing file was written to " + (ec ? path : where).string();
}

}  // namespace korven
