#include "analysis/design_run.h"

#include <array>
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
// at the start of a run, straight into the outcome.
using FieldTexts = InputTexts;

void ReadFieldTexts(const RunHost& host, FieldTexts& t) {
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    if (kInputFields[i].kind != InputKind::FixedShown) {
      t[i] = host.fieldText(kInputFields[i].field);
    }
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
  return FormatNumber(v, pattern, sep);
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

// What the ratio of a designed section rests on, and its final strain
// state where one stands behind it.
void RecordStrainState(SectionModel& m, const RatioResult& ratio,
                       SectionRecord& rec) {
  rec.byScan = ratio.fallback;
  rec.momentNeglected = ratio.momentNeglected;
  if (m.nu == 0.0 && m.mu == 0.0) {
    rec.basis = RatioBasis::NoLoad;
    return;
  }
  if (ratio.formula) {
    // The closed formulas of the ratio search, in its order.
    if (m.mu == 0.0 && m.nu > 1.0) {
      rec.basis = RatioBasis::UniformCompression;
    } else if (m.mu == 0.0 && m.nu < 0.0) {
      rec.basis = RatioBasis::AllYielding;
    } else if (m.designCase == DesignCase::NoSteelNeeded) {
      rec.basis = RatioBasis::ConcreteAlone;
    } else {
      rec.basis = RatioBasis::UniformCompression;  // the moment neglected
    }
    return;
  }
  if (ratio.fallback) {
    // The scan gives no steel where only negative steel would balance the
    // load; otherwise it moved on from its best state: take that again
    // (not a trial of the searches).
    if (ratio.rho == 0.0) {
      rec.basis = RatioBasis::ConcreteAlone;
      return;
    }
    const long evaluations = m.evaluations;
    StateFromXi(m, ratio.xi);
    m.evaluations = evaluations;
  }
  // The stepped searches end on their final state. The strains do not
  // depend on the bar levels, so a mirrored design reads the same.
  rec.basis = RatioBasis::StrainState;
  rec.xi = ratio.xi;
  rec.epsC = m.eps_c;
  rec.epsFar = m.eps_c - m.kappa * (1.0 - m.delta);
}

// Reinforcement of the circular section for NSd and MSd.
Failure DesignSection(const DesignInputs& in, double Mm, char sep,
                      SectionModel& m, SectionRecord& rec) {
  const double D = in.pileDiameter;
  rec.NSd = in.axialLoad * in.gammaF;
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
  if (!AllFinite({rec.NSd, rec.MSd, rec.Ac, m.nu, m.mu})) {
    return std::string(kOverflow);
  }

  MidDepthConcreteForce(m);
  const RatioResult ratio = DesignSectionRatio(m);
  if (ratio.status == RatioStatus::NoRatio) {
    return "No reinforcement can carry this load with " +
           Fmt(in.barCount, "####0", sep) +
           (in.barCount == 1.0 ? " bar" : " bars") +
           ": NSd = " + Fmt(rec.NSd, "#0.00", sep) +
           " kN with MSd = " + Fmt(rec.MSd, "####0", sep) +
           " kN.cm. Use more bars (at least 2), or change the loads or the "
           "pile diameter";
  }
  if (!std::isfinite(ratio.rho)) return std::string(kOverflow);
  rec.rho = ratio.rho;
  RecordStrainState(m, ratio, rec);
  rec.areas = ReinforcementAreas(ratio.rho, rec.Ac, D, rec.NSd, m.fcd, m.fyd,
                                 in.horizontalLoad, in.gammaF);
  return std::nullopt;
}

}  // namespace

void SetUpSectionModel(const DesignInputs& in, SectionModel& m) {
  m.D = in.pileDiameter;
  m.fcd = in.fck / in.gammaC / 10.0;
  SetSteelDesignValues(m, in.fyk, in.gammaS, in.steelModulus);
  m.eps_ud = in.epsUd;
  LayOutBars(m, in.barCount, in.cover / in.pileDiameter);
}

RunOutcome DesignRun(RunHost& host) {
  RunOutcome outcome;
  const char sep = host.decimalSeparator();
  ReadFieldTexts(host, outcome.inputTexts);
  const FieldTexts& texts = outcome.inputTexts;
  DesignInputs& in = outcome.inputs;
  DesignResults& res = outcome.results;
  RunRecord& rec = outcome.record;
  RunWarnings& warn = rec.warnings;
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

    const AxialCapacity& axial = rec.axial =
        ComputeAxialCapacity(in.pileDiameter, in.pileDepth, in.blowsShaft,
                             in.blowsPoint, in.alphaShaft, in.alphaPoint);
    res.shaftArea = axial.shaftArea;
    res.pointArea = axial.pointArea;
    res.shaftCohesion = axial.shaftCohesion;
    res.pointCohesion = axial.pointCohesion;
    res.shaftCapacity = axial.shaftCapacity;
    res.pointCapacity = axial.pointCapacity;
    res.allowableCapacity = axial.allowable;

    const LateralResponse& lateral = rec.lateral = ComputeLateralResponse(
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

    SectionRecord& section = rec.section;
    if (auto f = DesignSection(in, lateral.designMoment, sep, model, section)) {
      return f;
    }
    outcome.designCase = model.designCase;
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
