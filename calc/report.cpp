/*
 * Turns the outcome of a case's run into three report forms: text listings for the window,
 * nlohmann ordered_json objects, and the computed fields of a CSV header and row. Small helpers
 * (Provided, Analysed, HeadValuesOf, Shares) gather the values each form reads from CaseResult and
 * RunRecord, so the listing, JSON and CSV of one value are taken from the same place. CaseJson
 * builds a case's object from these helpers and from SoilJson, PileJson, AddPileCaseJson,
 * ChecksJson and the optional parts that JsonParts selects. Numbers written to JSON or CSV pass
 * through WithoutNegativeZero at most sites, and most listings return an empty string for a run
 * that did not complete, so callers can join them without tests.
 */
#include "calc/report.h"

#include <cmath>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "analysis/code_checks.h"
#include "analysis/number_text.h"

#include "calc/csv.h"
#include "calc/message.h"

namespace korven::calc {
namespace {

// Columns a UTF-8 text takes on a terminal (every character one column).
std::size_t Columns(std::string_view text) {
  // Counts every byte that is not a UTF-8 continuation byte (bit pattern 10xxxxxx), so each code
  // point counts once: "δ(mm)" is 6 bytes but 5 columns. This keeps padded tables aligned when
  // headers hold δ or ².
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(),
      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A zero of either sign as +0: a result that rounds to nothing is no
// quantity with a direction.
double WithoutNegativeZero(double value) { return value == 0.0 ? 0.0 : value; }

// NumberText appended to `out`.
void AppendNumberText(std::string& out, double value, char sep) {
  // Appends in place, where NumberText builds a new string; the CSV writer uses it to avoid a
  // temporary per field.
  AppendShortestNumber(out, value, sep);
}

// The section as provided, as the run of a case gave it: the one place
// that knows where the case holds its utilisation and its bars.
struct ProvidedSection {
  double utilisation;  // NaN when the run failed
  // A reference into the CaseResult: a ProvidedSection must not outlive the result it was taken
  // from.
  const std::string& bars;
};
ProvidedSection Provided(const CaseResult& r) {
  return {r.utilisation(), r.bars()};
}

// The analysis of a case along the pile, where it ran.
const PileCaseAnalysis* Analysed(const CaseDesign& c) {
  // A null return is how callers tell that the lateral analysis did not run for this case, and so
  // skip or null its members.
  return c.pile.analysed ? &c.pile : nullptr;
}

// The head of a case's analysis as the outputs give it, in their units.
struct HeadValues {
  double deflection = 0.0;   // mm, characteristic loads
  double rotation = 0.0;     // rad, characteristic loads
  double moment = 0.0;       // kN.m, the largest, factored loads
  double momentDepth = 0.0;  // m below the ground
};
HeadValues HeadValuesOf(const PileCaseAnalysis& a) {
  // Deflection is scaled by 1000 (0.0042 becomes 4.2 mm), while deflection and rotation come from
  // the characteristic response and the moment and its depth from the factored one.
  return {a.characteristic.headDeflection * 1000.0,
          a.characteristic.headRotation, a.factored.maxMoment,
          a.factored.maxMomentDepth};
}

// "designData" and "designDataChanged" of a case's JSON.
void AddDesignData(nlohmann::ordered_json& j, const RunOutcome& outcome) {
  // Both stay JSON null unless every input was read, so a reader can tell "not read" from "nothing
  // changed" (an empty array).
  nlohmann::ordered_json values;  // null when they were not all read
  nlohmann::ordered_json changed;
  if (outcome.inputsRead) {
    values = nlohmann::ordered_json::object();
    changed = nlohmann::ordered_json::array();
    // Only the entries from kTypedInputCount on are design data; the typed inputs before them go
    // to "inputs" in CaseJson.
    for (std::size_t i = kTypedInputCount; i < kInputFields.size(); ++i) {
      const InputField& f = kInputFields[i];
      const double value = outcome.inputs.*f.number;
      values[f.name] = WithoutNegativeZero(value);
      // Names are listed in kInputFields order, only where the value differs from the field's
      // default.
      if (!IsDefaultValue(f, value)) changed.push_back(f.name);
    }
  }
  j["designData"] = std::move(values);
  j["designDataChanged"] = std::move(changed);
}

// "titleBlock" of a case's JSON, each member named by CamelName:
// "project", "pileMark", ...
nlohmann::ordered_json TitleBlockJson(const TitleBlock& block) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const TitleBlockField& f : kTitleBlockFields) {
    const std::string& text = block.*f.member;
    // An empty text is written as null rather than "", so a reader need not test for empty
    // strings.
    j[CamelName(f)] =
        text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
  }
  return j;
}

// "governingCase", "loadCases" and "envelope" of a case's JSON.
void AddLoadCases(nlohmann::ordered_json& j, const CaseResult& r) {
  // All three are left null when the run failed; otherwise they become a name, an array and an
  // object.
  nlohmann::ordered_json governing;  // all three null when the run failed
  nlohmann::ordered_json cases;
  nlohmann::ordered_json envelope;
  const RunRecord& rec = r.outcome.record;
  if (!r.failed()) {
    governing = rec.governing().name;
    cases = nlohmann::ordered_json::array();
    for (const CaseDesign& c : rec.cases) {
      const SectionRecord& s = c.section;
      nlohmann::ordered_json one;
      one["name"] = c.name;
      one["reversed"] = c.reversed;
      one["P"] = WithoutNegativeZero(c.P);
      one["M"] = c.M;
      one["H"] = WithoutNegativeZero(c.H);
      one["NSd"] = WithoutNegativeZero(s.NSd);
      one["MSd"] = WithoutNegativeZero(s.MSd);
      one["designMoment"] = WithoutNegativeZero(c.designMoment);
      one["topDeflection"] = WithoutNegativeZero(c.topDeflection);
      one[ColumnName(ColumnKind::Case)] = std::string(1, CaseLetter(c.designCase));
      one["steelArea"] = WithoutNegativeZero(s.areas.As);
      one["requiredSteelArea"] = WithoutNegativeZero(s.areas.AsRequired);
      one["stirrupArea"] = WithoutNegativeZero(s.areas.AswPerS);
      one["Hd"] = WithoutNegativeZero(s.areas.Hd);
      // JSON has no NaN or infinity, so a non-finite utilisation is written as null.
      one[ColumnName(ColumnKind::Utilisation)] =
          std::isfinite(c.utilisation) ? nlohmann::ordered_json(c.utilisation)
                                       : nullptr;
      one["momentNeglected"] = c.momentNeglected;
      // Adds this case's own analysis members and profile, or nothing when it was not analysed.
      AddPileCaseJson(one, c);
      cases.push_back(std::move(one));
    }
    const Envelope& e = rec.envelope;
    envelope = nlohmann::ordered_json::object();
    for (const auto& [name, at] :
         {std::pair{"steel", e.steel}, std::pair{"stirrups", e.stirrups},
          std::pair{"moment", e.moment}, std::pair{"deflection", e.deflection},
          std::pair{"shear", e.shear}, std::pair{"compression", e.compression},
          std::pair{"tension", e.tension}}) {
      // Each envelope entry is an index into rec.cases and is written as that case's name, so
      // every index must be within the cases.
      envelope[name] = rec.cases[at].name;
    }
  }
  j[ColumnName(ColumnKind::GoverningCase)] = std::move(governing);
  j["loadCases"] = std::move(cases);
  j["envelope"] = std::move(envelope);
}

// A number of a check, null where it has none.
nlohmann::ordered_json NumberOrNull(double value) {
  // NaN or infinity (no number to compare) becomes null; a finite value has its zero sign cleared.
  return std::isfinite(value)
             ? nlohmann::ordered_json(WithoutNegativeZero(value))
             : nlohmann::ordered_json();
}

}  // namespace

nlohmann::ordered_json ChecksJson(const std::vector<CodeCheck>& checks) {
  // One object per check in the given order; an empty vector gives [] rather than null.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const CodeCheck& c : checks) {
    nlohmann::ordered_json one;
    one["name"] = c.what;
    one["clause"] = c.clause;
    one["demand"] = NumberOrNull(c.demand);
    one["capacity"] = NumberOrNull(c.capacity);
    one["pass"] = c.pass;
    one["status"] = CheckStatusWord(c.status);
    one["values"] = c.values;
    one["remark"] = c.remark;
    list.push_back(std::move(one));
  }
  return list;
}

std::string ChecksListing(const RunOutcome& outcome) {
  // An incomplete run gives an empty string so the caller can append it unconditionally.
  if (!outcome.completed) return std::string();
  const std::vector<CodeCheck>& checks = outcome.checks;
  std::string out = "Checks:\n";
  for (const CodeCheck& c : checks) {
    out += "  ";
    // A failing check shows FAIL whatever its status; only a passing check of status Note shows
    // "note".
    out += c.pass ? (c.status == CheckStatus::Note ? "note" : "pass") : "FAIL";
    // The check's own texts go through EscapedText, the clause and condition are written as given.
    out += "  " + EscapedText(c.what) + " (" + c.clause;
    if (!c.condition.empty()) out += ": " + c.condition;
    out += "): " + EscapedText(c.values);
    if (!c.remark.empty()) out += "; " + EscapedText(c.remark);
    out += '\n';
  }
  // The verdict counts FailingCheckNames: 0 gives the passing line, 1 "1 check fails.", 3 "3
  // checks fail.".
  const std::size_t failing = FailingCheckNames(checks).size();
  out += failing == 0 ? std::string("The design passes every check.\n")
                      : std::to_string(failing) +
                            (failing == 1 ? " check fails.\n"
                                          : " checks fail.\n");
  return out;
}

namespace {

const char* SourceWord(CohesionSource source) {
  // Every source other than Measured is written as "N".
  return source == CohesionSource::Measured ? "measured" : "N";
}

// The metres of shaft in each layer of the run's profile and its share of
// the shaft's resistance, kN, from the axial capacity's records.
struct LayerShares {
  std::vector<double> length;    // m
  std::vector<double> capacity;  // kN
  std::vector<const LayerShaft*> shaft;
};
LayerShares Shares(const RunRecord& rec) {
  // The vectors are sized to the profile's layers, so layers the shaft never reaches keep 0 m, 0
  // kN and a null shaft pointer.
  const std::size_t n = rec.soil.layers.size();
  LayerShares s{std::vector<double>(n, 0.0), std::vector<double>(n, 0.0),
                std::vector<const LayerShaft*>(n, nullptr)};
  for (const LayerShaft& l : rec.axial.layers) {
    // A record whose layer index lies beyond the profile is skipped rather than written out of
    // range.
    if (l.layer >= n) continue;
    // Lengths are divided by 100 to give metres, and several records for one layer add up: 150 and
    // 250 in layer 2 give 4 m there; shaft keeps the last record seen.
    s.length[l.layer] += l.length / 100.0;
    s.capacity[l.layer] += l.capacity;
    s.shaft[l.layer] = &l;
  }
  return s;
}

}  // namespace

nlohmann::ordered_json SoilJson(const RunOutcome& outcome) {
  // Null, not an empty object, for a run that did not complete.
  if (!outcome.completed) return nlohmann::ordered_json();
  const RunRecord& rec = outcome.record;
  const SoilProfile& soil = rec.soil;
  const double alpha = outcome.inputs.alphaShaft;
  const LayerShares shares = Shares(rec);
  nlohmann::ordered_json layers = nlohmann::ordered_json::array();
  for (std::size_t k = 0; k < soil.layers.size(); ++k) {
    const SoilLayer& l = soil.layers[k];
    nlohmann::ordered_json one;
    one["name"] = l.name;
    one["top"] = WithoutNegativeZero(l.top);
    // A layer's bottom is the next layer's top; the last layer has none and gets null.
    one["bottom"] = k + 1 < soil.layers.size()
                        ? nlohmann::ordered_json(soil.layers[k + 1].top)
                        : nlohmann::ordered_json();
    one["N"] = l.N;
    const LayerShaft* shaft = shares.shaft[k];
    // The cohesion the axial capacity used is preferred; a layer the shaft does not reach gets
    // LayerStrength with alphaShaft.
    one["cu"] = shaft != nullptr ? shaft->cohesion : LayerStrength(l, alpha);
    one["cuSource"] = SourceWord(l.su ? CohesionSource::Measured
                                      : CohesionSource::FromN);
    one["gamma"] = l.gamma;
    one["eps50"] = LayerEps50(l, alpha);
    one["shaftLength"] = shares.length[k];
    one["shaftResistance"] = shares.capacity[k];
    layers.push_back(std::move(one));
  }
  nlohmann::ordered_json j;
  j["programs"] = soil.programs;
  j["waterTable"] = WithoutNegativeZero(soil.waterTable);
  // Stored from 0, written from 1 to match the header's description.
  j["toeLayer"] = rec.axial.toeLayer + 1;
  j["pointCu"] = rec.axial.pointCohesion;
  j["pointCuSource"] = SourceWord(rec.axial.pointSource);
  j["layers"] = std::move(layers);
  return j;
}

std::string SoilListing(const RunOutcome& outcome) {
  // Also empty when the profile is the program's own, which the listing does not describe.
  if (!outcome.completed || outcome.record.soil.programs) return std::string();
  const RunRecord& rec = outcome.record;
  const SoilProfile& soil = rec.soil;
  const char sep = outcome.sep;
  const double alpha = outcome.inputs.alphaShaft;
  const LayerShares shares = Shares(rec);
  // Rounds to 1/scale before formatting: scale 1000 turns 2.34567 into 2.346, scale 100 into 2.35.
  const auto number = [sep](double v, double scale) {
    return ShortestNumber(std::round(v * scale) / scale, sep);
  };
  std::string out = "Soil profile (water table " +
                    number(soil.waterTable, 1000.0) +
                    " m below the ground):\n";
  for (std::size_t k = 0; k < soil.layers.size(); ++k) {
    const SoilLayer& l = soil.layers[k];
    // Layers are numbered from 1; the last one has no lower bound and reads "m down".
    out += "  " + std::to_string(k + 1) + "  " + number(l.top, 1000.0) +
           (k + 1 < soil.layers.size()
                ? " to " + number(soil.layers[k + 1].top, 1000.0) + " m"
                : " m down");
    if (!l.name.empty()) out += "  " + EscapedText(l.name);
    const LayerShaft* shaft = shares.shaft[k];
    const double cu =
        shaft != nullptr ? shaft->cohesion : LayerStrength(l, alpha);
    out += "  N " + number(l.N, 100.0) + "  cu " + number(cu, 100.0) +
           " kPa " + (l.su ? "(measured)" : "(from N)");
    // The shaft's share is shown only for layers the shaft passes through.
    if (shares.length[k] > 0.0) {
      out += "  shaft " + number(shares.length[k], 1000.0) + " m, " +
             number(shares.capacity[k], 100.0) + " kN";
    }
    // Compares the zero-based index with toeLayer, which is stored from 0.
    if (k == rec.axial.toeLayer) out += "  (the toe)";
    out += '\n';
  }
  return out;
}

std::string NumberText(double value, char sep) {
  return ShortestNumber(value, sep);
}

std::string ResultListing(const CaseResult& r, std::string_view more) {
  std::size_t symbolWidth = 0;
  std::size_t valueWidth = 0;
  // A first pass finds the widest symbol and value so that every "=" lines up; symbols are
  // measured in columns because they may hold non-ASCII characters. display() must have an entry
  // for each result field.
  for (std::size_t i = 0; i < kResultFields.size(); ++i) {
    symbolWidth = std::max(symbolWidth, Columns(kResultFields[i].symbol));
    valueWidth = std::max(valueWidth, r.display()[i].size());
  }
  std::string out;
  for (std::size_t i = 0; i < kResultFields.size(); ++i) {
    const ResultField& f = kResultFields[i];
    out += f.symbol;
    // Symbols are padded on the right and values on the left, so values end flush before their
    // units.
    out.append(symbolWidth - Columns(f.symbol), ' ');
    out += " = ";
    out.append(valueWidth - r.display()[i].size(), ' ');
    out += r.display()[i];
    out += ' ';
    out += f.unit;
    out += '\n';
  }
  // The caller's extra text sits between the results and the run's messages.
  out += more;
  for (const std::string& m : r.messages()) {
    // A message may name a file (the drawing file's), whatever it holds.
    out += EscapedText(m);
    out += '\n';
  }
  return out;
}

nlohmann::ordered_json CaseJson(const CaseTexts& texts, const CaseResult& r,
                                const JsonParts& parts) {
  // Members are built apart and moved in: a reference into an ordered_json
  // does not survive the insertion of a sibling.
  nlohmann::ordered_json inputs = nlohmann::ordered_json::object();
  // Only the typed inputs are written, keyed by kCaseFields names and taken from texts by the same
  // index.
  for (std::size_t i = 0; i < kTypedInputCount; ++i) {
    inputs[kCaseFields[i].name] = texts[i];
  }
  nlohmann::ordered_json results;  // null when the run failed
  nlohmann::ordered_json display;
  // results and display stay null on failure; otherwise each becomes an object keyed by the result
  // names.
  if (!r.failed()) {
    for (std::size_t i = 0; i < kResultFields.size(); ++i) {
      // results carry the full-precision number, display the text the window shows for it.
      results[kResultFields[i].name] =
          WithoutNegativeZero(r.outcome.results.*kResultFields[i].value);
      display[kResultFields[i].name] = r.display()[i];
    }
  }
  auto textOrNull = [](const std::string& s) {
    return s.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(s);
  };
  nlohmann::ordered_json j;
  j["inputs"] = std::move(inputs);
  if (parts.titleBlock) j["titleBlock"] = TitleBlockJson(*parts.titleBlock);
  if (const ExtraColumns* extra = parts.extra) {
    nlohmann::ordered_json columns = nlohmann::ordered_json::object();
    // Names and texts are paired by index, so texts must hold at least as many entries as names.
    for (std::size_t i = 0; i < extra->names.size(); ++i) {
      columns[extra->names[i]] = extra->texts[i];
    }
    j["extra"] = std::move(columns);
  }
  j["results"] = std::move(results);
  j["display"] = std::move(display);
  // The case tag is written even for a failed run.
  j[ColumnName(ColumnKind::Case)] = r.caseTag();
  const RatioResult& ratio = r.outcome.record.section().ratio;
  // xi is given only for a successful run whose ratio basis has a strain state; otherwise null.
  const bool state = !r.failed() && HasStrainState(ratio.basis);
  j["xi"] = state ? nlohmann::ordered_json(ratio.xi) : nullptr;
  const ProvidedSection provided = Provided(r);
  j[ColumnName(ColumnKind::Utilisation)] =
      !r.failed() && std::isfinite(provided.utilisation)
          ? nlohmann::ordered_json(provided.utilisation)
          : nullptr;
  // The resisting moment at NSd, kN.cm; null where NSd lies outside the
  // axial forces the section carries.
  const std::optional<double>& MRd = r.outcome.record.check.MRd;
  j["MRd"] = !r.failed() && MRd ? nlohmann::ordered_json(WithoutNegativeZero(*MRd))
                                : nullptr;
  j[ColumnName(ColumnKind::Bars)] = textOrNull(provided.bars);
  // Every check of the run, the program's and the code's; null when the
  // run failed.
  j["checks"] = r.failed() ? nlohmann::ordered_json()
                           : ChecksJson(r.outcome.checks);
  j[ColumnName(ColumnKind::Messages)] = r.messages();
  j[ColumnName(ColumnKind::Error)] =
      r.failed() ? nlohmann::ordered_json(r.outcome.errorText) : nullptr;
  j["fileError"] = textOrNull(r.outcome.fileError);
  // SoilJson gives null by itself for an incomplete run.
  j["soil"] = SoilJson(r.outcome);
  // The analysis along the pile, where it ran: the governing case's here,
  // each case's in loadCases.
  if (!r.failed() && r.outcome.record.pile.analysed) {
    j["lateral"] = PileJson(r.outcome);
    AddPileCaseJson(j, r.outcome.record.governing());
  }
  // The optional parts go after every fixed member, so their keys come last in the object.
  if (parts.designData) AddDesignData(j, r.outcome);
  if (parts.loadCases) AddLoadCases(j, r);
  return j;
}

void AddPileCaseJson(nlohmann::ordered_json& j, const CaseDesign& c) {
  const PileCaseAnalysis* a = Analysed(c);
  // Nothing is added for a case whose analysis did not run, so its object lacks these keys
  // entirely.
  if (a == nullptr) return;
  const HeadValues v = HeadValuesOf(*a);
  j["headDeflection_mm"] = WithoutNegativeZero(v.deflection);
  j["headRotation_rad"] = WithoutNegativeZero(v.rotation);
  j["maxMoment_kNm"] = WithoutNegativeZero(v.moment);
  j["maxMomentDepth_m"] = WithoutNegativeZero(v.momentDepth);
  const pile::PileResponse& f = a->factored;
  // The node arrays as one length: a shorter one would leave its column
  // short, so all are cut to the shortest.
  const std::size_t n = std::min({f.z.size(), f.y.size(), f.theta.size(),
                                  f.M.size(), f.V.size(), f.p.size()});
  // Each column reads only the first n entries, so no array is indexed beyond its end and all come
  // out the same length.
  const auto column = [n](const std::vector<double>& values, double scale) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < n; ++i) {
      list.push_back(WithoutNegativeZero(values[i] * scale));
    }
    return list;
  };
  nlohmann::ordered_json profile = nlohmann::ordered_json::object();
  profile["depth_m"] = column(f.z, 1.0);
  // Deflections are scaled to millimetres as at the head; the other columns are written unscaled.
  profile["deflection_mm"] = column(f.y, 1000.0);
  profile["rotation_rad"] = column(f.theta, 1.0);
  profile["moment_kNm"] = column(f.M, 1.0);
  profile["shear_kN"] = column(f.V, 1.0);
  profile["soilReaction_kN_per_m"] = column(f.p, 1.0);
  j["profile"] = std::move(profile);
}

namespace {

// The head of the pile as the settings in force hold it: the choice
// names of the head, and "spring" for a rotational spring.
const char* HeadWord(pile::HeadFixity head) {
  // Maps each head fixity to its setting name; the return after the switch covers a value outside
  // the enumerators.
  switch (head) {
    case pile::HeadFixity::Free: return "free";
    case pile::HeadFixity::Fixed: return "fixed";
    case pile::HeadFixity::RotationalSpring: return "spring";
  }
  return "free";
}

const char* StiffnessWord(PileStiffness stiffness) {
  // Only Cracked gives "cracked"; PileJson writes the factor case as a number before this is
  // reached.
  return stiffness == PileStiffness::Cracked ? "cracked" : "gross";
}

}  // namespace

nlohmann::ordered_json PileJson(const RunOutcome& outcome) {
  const PileRecord& p = outcome.record.pile;
  // Null when the run did not complete or the lateral analysis did not run.
  if (!outcome.completed || !p.analysed) return nlohmann::ordered_json();
  const LateralSettings& s = p.settings;
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // Member names come from kLateralFields, so the JSON uses the same names as the settings.
  j[kLateralFields[kLateralMethod].name] = std::string(MethodName(s.method));
  j[kLateralFields[kLateralHead].name] = HeadWord(s.head);
  // The rotational stiffness means something only for a spring head; other heads get null.
  j[kLateralFields[kLateralRotationStiffness].name] =
      s.head == pile::HeadFixity::RotationalSpring
          ? nlohmann::ordered_json(s.rotationalStiffness)
          : nlohmann::ordered_json();
  j[kLateralFields[kLateralStickUp].name] = WithoutNegativeZero(s.stickUp);
  // A stiffness given by factor is written as the factor itself, otherwise as the word.
  j[kLateralFields[kLateralStiffness].name] =
      s.stiffness == PileStiffness::Factor
          ? nlohmann::ordered_json(s.stiffnessFactor)
          : nlohmann::ordered_json(StiffnessWord(s.stiffness));
  j[kLateralFields[kLateralEc].name] = p.Ec;
  j["elements"] = p.elements;
  j["tolerance"] = p.tolerance;
  j["EIgross_kNm2"] = p.EIgross;
  const PileCaseAnalysis* governing = Analysed(outcome.record.governing());
  // EI is the governing case's; null when that case was not analysed.
  j["EI_kNm2"] = governing != nullptr ? nlohmann::ordered_json(governing->EI)
                                      : nlohmann::ordered_json();
  j["cageLength_m"] = p.cageLength;
  j["crackingMoment_kNm"] = p.crackingMoment;
  j["governs"] = p.analysisGoverns ? "py" : "program";
  return j;
}

std::string PileListing(const RunOutcome& outcome) {
  const PileRecord& p = outcome.record.pile;
  if (!outcome.completed || !p.analysed) return std::string();
  const char sep = outcome.sep;
  // Rounds to 1/scale and clears the sign of zero: -0.001 at scale 100 rounds to -0 and is printed
  // 0.
  const auto number = [sep](double v, double scale) {
    return ShortestNumber(WithoutNegativeZero(std::round(v * scale) / scale),
                          sep);
  };
  std::string out = "Lateral analysis (p-y, " +
                    std::string(MethodName(p.settings.method)) +
                    " method): " +
                    (p.analysisGoverns ? "its largest moment designs the section"
                                       : "the program's rule designs the section") +
                    '\n';
  // Head values appear only when the governing case was analysed; the cage line is written either
  // way.
  if (const PileCaseAnalysis* a = Analysed(outcome.record.governing())) {
    const HeadValues v = HeadValuesOf(*a);
    out += "  Head deflection = " + number(v.deflection, 100.0) +
           " mm (characteristic loads)\n";
    out += "  Largest moment  = " + number(v.moment, 100.0) + " kN.m at " +
           number(v.momentDepth, 100.0) + " m (factored loads)\n";
  }
  out += "  Cage length     = " + number(p.cageLength, 100.0) + " m\n";
  return out;
}

std::string DesignDataListing(const RunOutcome& outcome) {
  // Empty when the inputs were not all read.
  if (!outcome.inputsRead) return std::string();
  const char sep = outcome.sep;
  std::size_t width = 0;
  // The first pass only measures the longest changed name; a width of 0 means no datum differs
  // from its default and nothing is listed.
  for (std::size_t i = kTypedInputCount; i < kInputFields.size(); ++i) {
    const InputField& f = kInputFields[i];
    if (!IsDefaultValue(f, outcome.inputs.*f.number)) {
      width = std::max(width, std::string_view(f.name).size());
    }
  }
  if (width == 0) return std::string();
  std::string out = "Design data other than the program's values:\n";
  for (std::size_t i = kTypedInputCount; i < kInputFields.size(); ++i) {
    const InputField& f = kInputFields[i];
    const double value = outcome.inputs.*f.number;
    if (IsDefaultValue(f, value)) continue;
    // A unit is preceded by a space, and omitted when the field has none.
    const std::string unit =
        f.unit[0] != '\0' ? std::string(" ") + f.unit : std::string();
    out += "  ";
    out += f.name;
    out.append(width - std::string_view(f.name).size(), ' ');
    // The default is shown through DefaultTextShown, with the same unit, e.g. "fck = 30 MPa (the
    // program's value: 12 MPa)".
    out += " = " + NumberText(value, sep) + unit + " (the program's value: " +
           DefaultTextShown(f, sep) + unit + ")\n";
  }
  return out;
}

std::string LoadCaseListing(const RunOutcome& outcome) {
  const RunRecord& rec = outcome.record;
  // Empty for an incomplete run or one with no load cases.
  if (!outcome.completed || rec.cases.empty()) return std::string();
  const char sep = outcome.sep;
  const auto number = [sep](double v, const char* pattern) {
    // Each column has its own pattern, e.g. "#0.00" for forces and areas, "####0" for moments.
    return FormatNumber(v, pattern, sep);
  };
  // The table: a header, then a line a case; names to the left, numbers to
  // the right of their columns.
  std::vector<std::array<std::string, 9>> rows;
  // The header is the first row, so it is measured with the cases and padded like them; all rows
  // have nine cells.
  rows.push_back({"load case", "NSd(kN)", "MSd(kN.cm)", "Mm(kN.cm)", "δ(mm)",
                  "case", "As(cm²)", "u", "Asw/s(cm²/cm)"});
  for (const CaseDesign& c : rec.cases) {
    const SectionRecord& s = c.section;
    rows.push_back({EscapedText(c.name), number(s.NSd, "#0.00"),
                    number(s.MSd, "####0"),
                    number(c.designMoment, "####0"),
                    number(c.topDeflection, "#0.00"),
                    std::string(1, CaseLetter(c.designCase)),
                    number(s.areas.As, "#0.00"),
                    std::isinf(c.utilisation) ? std::string("infinite")
                                              : number(c.utilisation, "#0.000"),
                    number(s.areas.AswPerS, "#0.0000")});
  }
  // Widths are in columns, not bytes, because headers hold δ and ².
  std::array<std::size_t, 9> width{};
  for (const auto& row : rows) {
    for (std::size_t k = 0; k < row.size(); ++k) {
      width[k] = std::max(width[k], Columns(row[k]));
    }
  }
  // The title quotes the As of the section the run shows, against which each u is computed.
  const SectionRecord& shown = rec.section();
  std::string out = "Load cases (As: the steel each asks for; u: the "
                    "utilisation of the section with As = " +
                    number(shown.areas.As, "#0.00") + " cm²):\n";
  for (const auto& row : rows) {
    for (std::size_t k = 0; k < row.size(); ++k) {
      // The first column is left-aligned and padded after; the rest are right-aligned with two
      // spaces of gap.
      const std::size_t pad = width[k] - Columns(row[k]);
      if (k == 0) {
        out += row[k];
        out.append(pad, ' ');
      } else {
        out.append(pad + 2, ' ');
        out += row[k];
      }
    }
    out += '\n';
  }
  const Envelope& e = rec.envelope;
  // Each envelope entry is an index into rec.cases and must be within it.
  const std::pair<const char*, std::size_t> lines[] = {
      {"Governing case (the most steel)", e.steel},
      {"Largest Asw/s", e.stirrups},
      {"Largest |Mm|", e.moment},
      {"Largest |δ|", e.deflection},
      {"Largest |Hd|", e.shear},
      {"Largest P", e.compression},
      {"Smallest P", e.tension},
  };
  std::size_t labelWidth = 0;
  for (const auto& [label, at] : lines) {
    labelWidth = std::max(labelWidth, Columns(label));
  }
  for (const auto& [label, at] : lines) {
    out += label;
    out += ':';
    // One extra space so the longest label still has a space after its colon.
    out.append(labelWidth - Columns(label) + 1, ' ');
    out += EscapedText(rec.cases[at].name);
    out += '\n';
  }
  return out;
}

void AppendCsvResultHeader(std::string& out, char delimiter, bool piles,
                           bool analysis) {
  // With piles the list starts at governingCase, otherwise one column later.
  const std::span<const OutputColumn> columns = OutputColumns(piles);
  for (const OutputColumn& c : columns) {
    // A delimiter goes before every column but the first, so the line has no leading or trailing
    // delimiter.
    if (&c != &columns.front()) out += delimiter;
    out += c.name;
  }
  // The analysis columns follow the computed ones, matching the order AppendCsvResults writes
  // them.
  if (analysis) {
    for (const std::string_view c : kPileColumns) {
      out += delimiter;
      out += c;
    }
  }
  out += '\n';
}

void AppendCsvResults(std::string& out, const CaseResult& r, char delimiter,
                      char sep, bool piles, bool analysis) {
  const ProvidedSection provided = Provided(r);
  const std::span<const OutputColumn> columns = OutputColumns(piles);
  // The columns are walked in the same order as AppendCsvResultHeader, so each field falls under
  // its header.
  for (const OutputColumn& c : columns) {
    if (&c != &columns.front()) out += delimiter;
    switch (c.kind) {
      case ColumnKind::GoverningCase:
        // Left empty on failure; the delimiter before it is still written, keeping the column
        // count.
        if (!r.failed()) {
          AppendCsvField(out, r.outcome.record.governing().name, delimiter);
        }
        break;
      case ColumnKind::Result:
        if (!r.failed()) {
          // Written at full precision, not as the window displays it.
          AppendNumberText(out, r.outcome.results.*kResultFields[c.result].value,
                           sep);
        }
        break;
      case ColumnKind::Utilisation:
        if (!r.failed() && std::isfinite(provided.utilisation)) {
          AppendNumberText(out, provided.utilisation, sep);
        }
        break;
      case ColumnKind::Bars:
        // Bars are written whatever the run's outcome, from what the result holds.
        AppendCsvField(out, provided.bars, delimiter);
        break;
      case ColumnKind::Case:
        // The case tag is appended as is, without CSV quoting.
        out += r.caseTag();
        break;
      case ColumnKind::Messages: {
        // The messages are joined with kMessageJoin first and then quoted as one field from the
        // recorded start offset.
        const std::size_t start = out.size();
        r.AppendMessages(out, kMessageJoin);
        QuoteCsvField(out, start, delimiter);
        break;
      }
      case ColumnKind::Error:
        // The error text appears only for a failed run.
        if (r.failed()) AppendCsvField(out, r.outcome.errorText, delimiter);
        break;
    }
  }
  if (analysis) {
    // a is null for a failed run or an unanalysed governing case; the four fields are then left
    // empty but their delimiters are still written.
    const PileCaseAnalysis* a =
        r.failed() ? nullptr : Analysed(r.outcome.record.governing());
    const HeadValues v = a != nullptr ? HeadValuesOf(*a) : HeadValues{};
    for (const double value :
         {v.deflection, v.rotation, v.moment, v.momentDepth}) {
      out += delimiter;
      if (a != nullptr) AppendNumberText(out, WithoutNegativeZero(value), sep);
    }
  }
  out += '\n';
}

}  // namespace korven::calc
