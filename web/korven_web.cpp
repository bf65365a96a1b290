// The browser page's entry to the calculation: JSON texts in and out, so
// that the page holds no engineering of its own. The page lays its form
// out from the tables (korven_tables), runs a design through the same
// RunHost the window and korven-calc present it with (korven_run), and
// opens and saves design files through the same reader and writer
// (korven_open, korven_save). The soil profile beside the pile is the
// report's own drawing (korven_soil_svg), and so are the plots of the pile
// along its length a run answers with.
//
// Every function returns a text that stays valid until the next call.

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/code_checks.h"
#include "analysis/design_file.h"
#include "analysis/design_run.h"
#include "analysis/drawing_file.h"
#include "analysis/input_fields.h"
#include "analysis/input_tables.h"
#include "analysis/lateral_settings.h"
#include "analysis/number_text.h"
#include "analysis/results_text.h"
#include "analysis/soil_profile.h"
#include "analysis/title_block.h"
#include "report/report.h"
#include "report/soil_drawing.h"

namespace korven {
namespace {

using Json = nlohmann::ordered_json;

// The answer of the last call: the page copies it before the next one.
std::string& Answer() {
  static std::string answer;
  return answer;
}

const char* Give(const Json& j) {
  // A text that is not UTF-8 (a file's bad bytes) reads as U+FFFD.
  Answer() = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  return Answer().c_str();
}

const char* KindName(InputKind kind) {
  switch (kind) {
    case InputKind::Number: return "number";
    case InputKind::Text: return "text";
    case InputKind::DesignData: return "designData";
  }
  return "";
}

const char* CellKindName(CellKind kind) {
  switch (kind) {
    case CellKind::Text: return "text";
    case CellKind::Number: return "number";
    case CellKind::Whole: return "whole";
  }
  return "";
}

const char* SettingKindName(SettingKind kind) {
  switch (kind) {
    case SettingKind::Choice: return "choice";
    case SettingKind::Number: return "number";
    case SettingKind::ChoiceOrNumber: return "choiceOrNumber";
  }
  return "";
}

// The names of a list of choices "a|b" as a JSON list.
Json ChoiceList(const char* choices) {
  Json list = Json::array();
  if (choices == nullptr) return list;
  std::string_view rest = choices;
  for (;;) {
    const std::size_t bar = rest.find('|');
    list.push_back(std::string(rest.substr(0, bar)));
    if (bar == std::string_view::npos) return list;
    rest.remove_prefix(bar + 1);
  }
}

// A member's text, or "" where the request leaves it out or gives no text.
std::string TextOf(const Json& j, std::string_view key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>()
                                          : std::string();
}

char SeparatorOf(const Json& request) {
  const std::string sep = TextOf(request, "sep");
  return sep == "," ? ',' : '.';
}

// The field texts of a request: {"txtH": "60", ...}; a design datum left
// out is the program's value.
InputTexts TextsOf(const Json& request, char sep) {
  InputTexts texts;
  SetDefaultTexts(texts, sep);
  const auto fields = request.find("texts");
  if (fields == request.end() || !fields->is_object()) return texts;
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    const auto it = fields->find(kInputFields[i].field);
    if (it != fields->end() && it->is_string()) texts[i] = it->get<std::string>();
  }
  return texts;
}

// {"firstName": "", "more": [{"name", "P", "M", "H"}], "eitherDirection"}
LoadCases LoadCasesOf(const Json& request) {
  LoadCases cases;
  const auto it = request.find("loadCases");
  if (it == request.end() || !it->is_object()) return cases;
  cases.firstName = TextOf(*it, "firstName");
  const auto e = it->find("eitherDirection");
  cases.eitherDirection = e != it->end() && e->is_boolean() && e->get<bool>();
  const auto more = it->find("more");
  if (more == it->end() || !more->is_array()) return cases;
  for (const Json& c : *more) {
    if (!c.is_object()) continue;
    cases.more.push_back({TextOf(c, kLoadCaseColumns[kCaseName].name),
                          TextOf(c, kLoadCaseColumns[kCaseP].name),
                          TextOf(c, kLoadCaseColumns[kCaseM].name),
                          TextOf(c, kLoadCaseColumns[kCaseH].name)});
  }
  return cases;
}

// {"layers": [{"top", "name", "N", ...}], "waterTable": "3"}: each layer
// by the soil table's column names, a column left out a blank cell.
SoilTexts SoilOf(const Json& request) {
  SoilTexts soil;
  const auto it = request.find(kSoilTable.name);
  if (it == request.end() || !it->is_object()) return soil;
  soil.waterTable = TextOf(*it, "waterTable");
  const auto layers = it->find("layers");
  if (layers == it->end() || !layers->is_array()) return soil;
  for (const Json& layer : *layers) {
    if (!layer.is_object()) continue;
    std::vector<std::string>& row = soil.layers.rows.emplace_back();
    for (const TableColumn& column : kSoilTable.columns) {
      row.push_back(TextOf(layer, column.name));
    }
  }
  return soil;
}

Json SoilJson(const SoilTexts& soil) {
  Json layers = Json::array();
  for (const std::vector<std::string>& row : soil.layers.rows) {
    Json layer = Json::object();
    for (std::size_t c = 0; c < kSoilTable.columns.size(); ++c) {
      layer[kSoilTable.columns[c].name] = c < row.size() ? row[c] : "";
    }
    layers.push_back(std::move(layer));
  }
  return {{"layers", std::move(layers)}, {"waterTable", soil.waterTable}};
}

// The cell of a refused profile the cursor goes to: "waterTable" for the
// water table's field; in a refused layer, the first number cell that does
// not read (blank where required, not a number, out of range), else the
// layer's top, which the order of the layers and their thickness are
// about; "" for none.
std::string RefusedSoilColumn(const SoilTexts& soil, RunError error, int layer,
                              char sep) {
  if (error != RunError::SoilProfile) return {};
  const auto& rows = soil.layers.rows;
  if (layer < 0) {
    const bool water =
        !ReadSoilProfile(SoilTexts{{}, soil.waterTable}, sep).refusal.empty();
    return water ? "waterTable" : "";
  }
  if (static_cast<std::size_t>(layer) >= rows.size()) return {};
  const std::vector<std::string>& row = rows[static_cast<std::size_t>(layer)];
  for (std::size_t c = 0; c < kSoilTable.columns.size(); ++c) {
    const TableColumn& column = kSoilTable.columns[c];
    if (column.kind == CellKind::Text) continue;
    const std::string_view text = c < row.size() ? row[c] : std::string_view();
    if (IsBlankText(text)) {
      if (column.optional) continue;
      return column.name;
    }
    if (ReadCell(column, text, sep).problem != CellProblem::None) {
      return column.name;
    }
  }
  return kSoilTable.columns[kSoilTop].name;
}

// A text read as a number with the separator `sep`, or 0 where it is none.
// {"lateralMethod": "envelope", "stickUp": "1.5", ...}: each setting by
// its name, one left out blank (the program's choice).
LateralTexts LateralOf(const Json& request) {
  LateralTexts lateral;
  const auto it = request.find("lateral");
  if (it == request.end() || !it->is_object()) return lateral;
  for (std::size_t i = 0; i < kLateralFields.size(); ++i) {
    lateral.texts[i] = TextOf(*it, kLateralFields[i].name);
  }
  return lateral;
}

Json LateralJson(const LateralTexts& lateral) {
  Json j = Json::object();
  for (std::size_t i = 0; i < kLateralFields.size(); ++i) {
    j[kLateralFields[i].name] = lateral.texts[i];
  }
  return j;
}

double NumberOr0(std::string_view text, char sep) {
  const auto v = ParseNumber(TrimBlank(text), sep);
  return v && std::isfinite(*v) ? *v : 0.0;
}

TitleBlock TitleBlockOf(const Json& request) {
  TitleBlock block;
  const auto it = request.find("titleBlock");
  if (it == request.end() || !it->is_object()) return block;
  for (const TitleBlockField& f : kTitleBlockFields) {
    block.*f.member = TextOf(*it, CamelName(f));
  }
  return block;
}

Json TitleBlockJson(const TitleBlock& block) {
  Json j = Json::object();
  for (const TitleBlockField& f : kTitleBlockFields) {
    j[CamelName(f)] = block.*f.member;
  }
  return j;
}

Json LoadCasesJson(const LoadCases& cases) {
  Json more = Json::array();
  for (const LoadCaseTexts& c : cases.more) {
    more.push_back({{kLoadCaseColumns[kCaseName].name, c.name},
                    {kLoadCaseColumns[kCaseP].name, c.P},
                    {kLoadCaseColumns[kCaseM].name, c.M},
                    {kLoadCaseColumns[kCaseH].name, c.H}});
  }
  return {{"firstName", cases.firstName},
          {"more", std::move(more)},
          {"eitherDirection", cases.eitherDirection}};
}

Json TextsJson(const InputTexts& texts) {
  Json j = Json::object();
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    j[kInputFields[i].field] = texts[i];
  }
  return j;
}

// The page as the run's host: the fields are the request's texts, what the
// run shows and sets is collected in order for the page to present. The
// drawing-data file is not written anywhere: the page offers its bytes as
// a download.
class PageRunHost final : public RunHost {
 public:
  PageRunHost(const InputTexts& texts, char sep, InputNaming naming,
              LoadCases cases, SoilTexts soil, LateralTexts lateral)
      : texts_(texts),
        sep_(sep),
        naming_(naming),
        cases_(std::move(cases)),
        soil_(std::move(soil)),
        lateral_(std::move(lateral)) {}

  std::string fieldText(std::string_view name) const override {
    for (std::size_t i = 0; i < kInputFields.size(); ++i) {
      if (name == kInputFields[i].field) return texts_[i];
    }
    return {};
  }
  void setFieldText(std::string_view name, const std::string& text) override {
    shown_[std::string(name)] = text;
  }
  void showMessage(std::string_view text, MessageIcon) override {
    messages_.push_back(std::string(text));
  }
  char decimalSeparator() const override { return sep_; }
  std::optional<std::filesystem::path> drawingFilePath() const override {
    return std::nullopt;
  }
  InputNaming inputNaming() const override { return naming_; }
  LoadCases loadCases() const override { return cases_; }
  SoilTexts soilTexts() const override { return soil_; }
  LateralTexts lateralTexts() const override { return lateral_; }
  // The page shows the analysis along the pile after every run.
  bool showsPileAnalysis() const override { return true; }

  const Json& shown() const { return shown_; }
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  const InputTexts& texts_;
  char sep_;
  InputNaming naming_;
  LoadCases cases_;
  SoilTexts soil_;
  LateralTexts lateral_;
  Json shown_ = Json::object();
  std::vector<std::string> messages_;
};

Json CodeChecksJson(const std::vector<CodeCheck>& checks) {
  Json j = Json::array();
  for (const CodeCheck& c : checks) {
    j.push_back({{"what", c.what},
                 {"clause", c.clause},
                 {"values", c.values},
                 {"pass", c.pass},
                 {"status", CheckStatusWord(c.status)},
                 {"remark", c.remark}});
  }
  return j;
}

}  // namespace
}  // namespace korven

using korven::Json;

extern "C" {

// The tables the page lays its form out from: the input fields (the typed
// inputs, then the design data), the twelve results, the title block.
EMSCRIPTEN_KEEPALIVE const char* korven_tables() {
  using namespace korven;
  Json inputs = Json::array();
  for (const InputField& f : kInputFields) {
    Json row = {{"field", f.field},
                {"name", f.name},
                {"label", f.label},
                {"greekBytes", f.greekBytes},
                {"unit", f.unit},
                {"description", f.description},
                {"toolTip", f.toolTip},
                {"kind", KindName(f.kind)},
                {"row", f.row},
                {"column", f.column}};
    if (f.kind == InputKind::DesignData) {
      row["defaultPoint"] = DefaultTextShown(f, '.');
      row["defaultComma"] = DefaultTextShown(f, ',');
      row["rangePoint"] = DatumRange(f, '.', " to ");
      row["rangeComma"] = DatumRange(f, ',', " to ");
      row["rangeNote"] = f.rangeNote != nullptr ? f.rangeNote : "";
    }
    inputs.push_back(std::move(row));
  }
  Json results = Json::array();
  for (const ResultField& f : kResultFields) {
    results.push_back({{"field", f.field},
                       {"name", f.name},
                       {"symbol", f.symbol},
                       {"unit", f.unit},
                       {"label", f.label},
                       {"greekBytes", f.greekBytes},
                       {"toolTip", f.toolTip},
                       {"row", f.row},
                       {"column", f.column}});
  }
  Json titleBlock = Json::array();
  for (const TitleBlockField& f : kTitleBlockFields) {
    titleBlock.push_back({{"name", CamelName(f)}, {"caption", f.caption}});
  }
  // The table-valued inputs by their columns, from which the page builds
  // each table's editor.
  Json inputTables = Json::object();
  for (const InputTable* table : {&kLoadCaseTable, &kSoilTable}) {
    Json columns = Json::array();
    for (const TableColumn& c : table->columns) {
      Json column = {{"name", c.name},
                     {"label", c.label},
                     {"unit", c.unit},
                     {"description", c.description},
                     {"kind", CellKindName(c.kind)},
                     {"optional", c.optional}};
      if (c.kind != CellKind::Text) {
        column["minimum"] = c.minimum;
        column["maximum"] = c.maximum;
      }
      if (c.choices != nullptr) column["choices"] = ChoiceList(c.choices);
      columns.push_back(std::move(column));
    }
    inputTables[table->name] = {{"title", table->title},
                                {"maxRows", table->maxRows},
                                {"columns", std::move(columns)}};
  }
  // The settings of the lateral analysis, from which the page builds its
  // form of them.
  Json lateralFields = Json::array();
  for (const LateralField& f : kLateralFields) {
    Json field = {{"name", f.name},
                  {"option", f.option},
                  {"label", f.label},
                  {"unit", f.unit},
                  {"description", f.description},
                  {"kind", SettingKindName(f.kind)},
                  {"choices", ChoiceList(f.choices)},
                  {"defaultText", f.defaultText},
                  {"rangeNote", f.rangeNote != nullptr ? f.rangeNote : ""}};
    if (f.kind != SettingKind::Choice) {
      field["minimum"] = f.minimum;
      field["maximum"] = f.maximum;
      field["rangePoint"] = RangeText(f.minimum, f.maximum, f.unit, '.', " to ");
      field["rangeComma"] = RangeText(f.minimum, f.maximum, f.unit, ',', " to ");
    }
    lateralFields.push_back(std::move(field));
  }
  return Give({{"program", "KORVEN"},
               {"version", KORVEN_VERSION},
               {"drawingFileName", kDrawingFileName},
               {"inputs", std::move(inputs)},
               {"results", std::move(results)},
               {"titleBlock", std::move(titleBlock)},
               {"inputTables", std::move(inputTables)},
               {"lateralFields", std::move(lateralFields)}});
}

// A design run. The request:
//   {"sep": "." or ",", "texts": {"txtH": "60", ...},
//    "loadCases": {"firstName", "more": [{"name", "P", "M", "H"}],
//                  "eitherDirection"},
//    "soil": {"layers": [{"top", "name", "N", "su", "gamma", "eps50", "py",
//                         "k"}], "waterTable"},
//    "lateral": {"lateralMethod", "head", ...: the settings by name},
//    "titleBlock": {"project", ...}, "naming": "label" or "column",
//    "report": true, "dateTime": "2026-12-13 14:20", "openReport": "..."}
// The answer: "completed", "error" (RunError's name), "errorText",
// "errorField", "errorCase", "errorLayer" (the refused layer, 0 the first,
// or -1), "errorColumn" (the column of that layer's cell for the cursor,
// "waterTable" for the water table's field, "" for none), "messages" (what the run showed, in order),
// "display" {field: text}, "results" {name: shortest text}; for a completed
// run "derived" {"txtNsh", "txtNp"} (what the read-only Nsh and Np show:
// the design data's texts with the program's profile, else the profile's
// mean N along the shaft and its N at the toe), "soilSvg" (the profile the
// run used, drawn beside the pile), "pile" (where the pile was analysed
// along its length: "governing" (the case's name), "summary" (a line of
// its head deflection, largest moment and which moment designs),
// "profilesSvg", "loadDeflectionSvg", "pyCurvesSvg": <svg> elements, the
// last two "" where there is none), "case", "bars", "utilisation",
// "governing", "codeChecks",
// "failingChecks", "drawingFile" (the KORVEN.TXT bytes), "resultsText" (the
// inputs and results as tab-separated lines for a spreadsheet) and, where asked
// for, "reportHtml" and "diagramSvg".
EMSCRIPTEN_KEEPALIVE const char* korven_run(const char* requestText) {
  using namespace korven;
  const Json request = Json::parse(requestText, nullptr, false);
  if (!request.is_object()) return Give({{"badRequest", true}});
  const char sep = SeparatorOf(request);
  const InputTexts texts = TextsOf(request, sep);
  const InputNaming naming = TextOf(request, "naming") == "column"
                                 ? InputNaming::Column
                                 : InputNaming::Label;
  const SoilTexts soil = SoilOf(request);
  PageRunHost host(texts, sep, naming, LoadCasesOf(request), soil,
                   LateralOf(request));
  const RunOutcome outcome = DesignRun(host);

  Json answer = {{"completed", outcome.completed},
                 {"error", RunErrorName(outcome.error)},
                 {"errorText", outcome.errorText},
                 {"errorField", outcome.errorField},
                 {"errorCase", outcome.errorCase},
                 {"errorLayer", outcome.errorLayer},
                 {"errorSetting",
                  outcome.errorSetting >= 0
                      ? kLateralFields[static_cast<std::size_t>(
                                           outcome.errorSetting)]
                            .name
                      : ""},
                 {"errorColumn",
                  RefusedSoilColumn(soil, outcome.error, outcome.errorLayer,
                                    sep)},
                 {"messages", host.messages()},
                 {"display", host.shown()}};
  if (!outcome.completed) return Give(answer);

  answer["derived"] = {{"txtNsh", outcome.shownNsh},
                       {"txtNp", outcome.shownNp}};
  answer["soilSvg"] =
      SoilProfileSvg(outcome.record.soil, outcome.inputs.pileDiameter,
                     outcome.inputs.pileDepth, sep);
  // The pile along its length, the report's drawings made on their own.
  if (outcome.record.pile.analysed) {
    PileDrawings pile = PileDrawingsOf(outcome, sep);
    answer["pile"] = {{"governing", std::move(pile.governing)},
                      {"summary", std::move(pile.summary)},
                      {"profilesSvg", std::move(pile.profiles)},
                      {"loadDeflectionSvg", std::move(pile.loadDeflection)},
                      {"pyCurvesSvg", std::move(pile.pyCurves)}};
  }

  Json results = Json::object();
  for (const ResultField& f : kResultFields) {
    results[f.name] = ShortestNumber(outcome.results.*f.value, '.');
  }
  answer["results"] = std::move(results);
  answer["case"] = std::string(1, CaseLetter(outcome.designCase));
  answer["bars"] = outcome.record.check.bars.text;
  answer["utilisation"] = ShortestNumber(outcome.record.check.utilisation, '.');
  answer["governing"] = GoverningCaseText(outcome.record);
  // The table of every check of the run, the program's rules first, as the
  // failing line counts them.
  answer["codeChecks"] = CodeChecksJson(outcome.checks);
  answer["failingChecks"] =
      FailingChecksText(outcome.checks, TextOf(request, "openReport"));
  answer["drawingFile"] = DrawingFileContent(RunDrawingLines(outcome));
  answer["resultsText"] = ResultsText(outcome, sep);
  const auto report = request.find("report");
  if (report != request.end() && report->is_boolean() && report->get<bool>()) {
    ReportOptions options;
    options.version = KORVEN_VERSION;
    options.dateTime = TextOf(request, "dateTime");
    options.sep = sep;
    options.titleBlock = TitleBlockOf(request);
    const Report r = BuildReport(outcome, options);
    answer["reportHtml"] = ReportHtml(r, DiagramEmbedding::InlineSvg, {});
    answer["diagramSvg"] = DiagramSvg(r);
  }
  return Give(answer);
}

// The design file of the page's pile: the request as korven_run takes it
// (texts, loadCases, soil, lateral, titleBlock, sep). The answer: {"ok":
// true, "bytes"}
// or {"ok": false, "error"}.
EMSCRIPTEN_KEEPALIVE const char* korven_save(const char* requestText) {
  using namespace korven;
  const Json request = Json::parse(requestText, nullptr, false);
  if (!request.is_object()) return Give({{"ok", false}, {"error", "bad request"}});
  const char sep = SeparatorOf(request);
  DesignFile file;
  const std::string error = MakeDesignFile(
      TextsOf(request, sep), sep, TitleBlockOf(request), LoadCasesOf(request),
      SoilOf(request), LateralOf(request), file, InputNaming::Label);
  if (!error.empty()) return Give({{"ok", false}, {"error", error}});
  return Give({{"ok", true}, {"bytes", WriteDesignFile(file)}});
}

// A design file's bytes read for a page whose decimal separator is `sep`.
// The answer: {"ok": true, "texts", "titleBlock", "loadCases", "soil",
// "lateral"} or
// {"ok": false, "error"}.
EMSCRIPTEN_KEEPALIVE const char* korven_open(const char* bytes,
                                             std::size_t size, char sep) {
  using namespace korven;
  const DesignFileResult read =
      ReadDesignFile(std::string_view(bytes, bytes != nullptr ? size : 0));
  if (!read.ok) return Give({{"ok", false}, {"error", read.error}});
  const DesignTexts shown = ApplyDesignFile(read.file, sep == ',' ? ',' : '.');
  return Give({{"ok", true},
               {"texts", TextsJson(shown.texts)},
               {"titleBlock", TitleBlockJson(shown.titleBlock)},
               {"loadCases", LoadCasesJson(shown.loadCases)},
               {"soil", SoilJson(shown.soil)},
               {"lateral", LateralJson(shown.lateral)}});
}

// A design datum as typed in the page's design-data dialog, read as the
// window's dialog reads it: {"shown": "1.5"} or {"refusal": "..."}.
EMSCRIPTEN_KEEPALIVE const char* korven_design_datum(const char* field,
                                                     const char* text,
                                                     char sep) {
  using namespace korven;
  const InputField* f = FindInputField(field != nullptr ? field : "");
  if (f == nullptr || f->kind != InputKind::DesignData) {
    return Give({{"refusal", "not a design datum"}});
  }
  const DatumReading r =
      ReadDesignDatum(*f, text != nullptr ? text : "", sep == ',' ? ',' : '.');
  if (!r.refusal.empty()) return Give({{"refusal", r.refusal}});
  return Give({{"shown", r.shown}});
}

}  // extern "C"

extern "C" {

// Whether a text reads as a number with the separator `sep`, by the one
// reader of numbers: {"number": true} or {"number": false}. The page asks
// it of a pasted table's first line, which is a header when none of its
// load cells is a number.
// The settings of the lateral analysis as typed in the page's form, read as
// the run reads them: the request as korven_run takes it (sep, lateral).
// The answer: {"refusal": "" or why not, naming the setting by its label,
// "field": the name of the setting refused, or ""}.
EMSCRIPTEN_KEEPALIVE const char* korven_lateral(const char* requestText) {
  using namespace korven;
  const Json request = Json::parse(requestText, nullptr, false);
  if (!request.is_object()) return Give({{"badRequest", true}});
  const LateralReading reading =
      ReadLateralSettings(LateralOf(request), SeparatorOf(request));
  return Give(
      {{"refusal", LateralRefusal(reading, InputNaming::Label)},
       {"field", reading.field >= 0
                     ? kLateralFields[static_cast<std::size_t>(reading.field)].name
                     : ""}});
}

EMSCRIPTEN_KEEPALIVE const char* korven_is_number(const char* text, char sep) {
  using namespace korven;
  const bool number =
      ParseNumber(text != nullptr ? text : "", sep == ',' ? ',' : '.')
          .has_value();
  return Give({{"number", number}});
}

}  // extern "C"

extern "C" {

// The soil profile as typed, drawn beside the pile while the user types:
// the request as korven_run takes it (sep, texts, soil), the pile's D and
// L from its texts (0 where they are no number yet). No layers: the
// program's profile, of the design data Nsh and Np. The answer:
// {"svg": "<svg ...>", "programs": true or false}, or {"refusal": "...",
// "layer": the refused layer or -1} where the profile cannot be read.
EMSCRIPTEN_KEEPALIVE const char* korven_soil_svg(const char* requestText) {
  using namespace korven;
  const Json request = Json::parse(requestText, nullptr, false);
  if (!request.is_object()) return Give({{"badRequest", true}});
  const char sep = SeparatorOf(request);
  const InputTexts texts = TextsOf(request, sep);
  const auto text = [&texts](std::string_view field) -> const std::string& {
    const InputField* f = FindInputField(field);
    return texts[static_cast<std::size_t>(f - kInputFields.data())];
  };
  SoilReading reading = ReadSoilProfile(SoilOf(request), sep);
  if (!reading.refusal.empty()) {
    return Give({{"refusal", reading.refusal}, {"layer", reading.layer}});
  }
  SoilProfile& soil = reading.profile;
  const double L = NumberOr0(text("txtDp"), sep);
  if (soil.programs) {
    SetProgramsSoilProfile(soil, NumberOr0(text("txtNsh"), sep),
                           NumberOr0(text("txtNp"), sep), L, soil.waterTable);
  }
  return Give({{"svg", SoilProfileSvg(soil, NumberOr0(text("txtH"), sep), L,
                                      sep)},
               {"programs", soil.programs}});
}

}  // extern "C"
