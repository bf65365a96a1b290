#include "calc/batch.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "calc/calc_host.h"
#include "calc/csv.h"
#include "calc/report.h"

namespace korven::calc {
namespace {

constexpr std::size_t kOutputChunk = 1 << 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";


std::optional<std::size_t> InputIndex(std::string_view name) {
  for (std::size_t i = 0; i < kCaseFields.size(); ++i) {
    if (name == kCaseFields[i].name) return i;
  }
  return std::nullopt;
}

// Where a row holds the text of a column: an input or a copied column.
struct FieldAt {
  bool input = false;
  std::size_t index = 0;  // in Row::texts or Row::extras
};

// The columns of a table: the input each holds, or none for a column
// copied to the output as read.
struct Layout {
  static constexpr std::size_t kCopied = kCaseFields.size();
  // A soil column k is kSoil + k (SoilColumnName).
  static constexpr std::size_t kSoil = kCopied + 1;
  // The column of the setting k of the lateral analysis is kLateral + k.
  static constexpr std::size_t kLateral = kSoil + kSoilColumnCount;
  // per column: kCaseFields index, kCopied, kSoil + k or kLateral + k
  std::vector<std::size_t> input;
  std::vector<std::string> names;       // per column, as the header names it
  std::vector<std::string> extraNames;  // the copied columns, in table order
  bool designData = false;  // a column holds design data
  bool soil = false;        // a column gives the soil (SoilColumnName)
  bool lateral = false;     // a column gives a setting of the analysis
  // The output adds the columns of the analysis along the pile
  // (kPileColumns): a column or an option gives a setting.
  bool analysis = false;
  bool piles = false;       // the rows are the load cases of piles
  bool eitherDirection = false;
  std::optional<FieldAt> group;  // the column of --group-by
  std::optional<FieldAt> name;   // the name of a row's load case
  // The design data the table has no column of, and the program's values
  // of all, written with the separator in use.
  std::vector<std::size_t> absentDesignData;
  std::array<std::string, kDesignDataCount> defaults;
};

// The index of the soil column `name` (SoilColumnName), if it is one.
std::optional<std::size_t> SoilIndex(std::string_view name) {
  const std::string_view table = kSoilTable.name;
  if (name == kWaterTableColumn) return std::size(kSoilColumns);
  if (name.size() <= table.size() + 1 || !name.starts_with(table) ||
      name[table.size()] != '.') {
    return std::nullopt;
  }
  const std::size_t k = kSoilTable.columnIndex(name.substr(table.size() + 1));
  if (k >= std::size(kSoilColumns)) return std::nullopt;
  return k;
}

constexpr std::size_t kWaterTableCell = std::size(kSoilColumns);

// The index of the setting of the lateral analysis whose column is `name`.
std::optional<std::size_t> LateralIndex(std::string_view name) {
  for (std::size_t k = 0; k < kLateralFields.size(); ++k) {
    if (name == kLateralFields[k].name) return k;
  }
  return std::nullopt;
}

// A header of one field that holds `other` between names of inputs: a
// table separated by `other` read with the wrong delimiter.
bool LooksSeparatedBy(const std::vector<std::string>& header, char other) {
  if (header.size() != 1 || header[0].find(other) == std::string::npos) {
    return false;
  }
  std::string_view rest = header[0];
  for (;;) {
    const std::size_t cut = rest.find(other);
    if (InputIndex(TrimBlank(rest.substr(0, cut)))) return true;
    if (cut == std::string_view::npos) return false;
    rest.remove_prefix(cut + 1);
  }
}

// Why a header without the input `missing` cannot be used, with what may
// have been meant.
std::string MissingColumn(const std::vector<std::string>& header,
                          const Layout& layout, std::size_t missing,
                          char delimiter) {
  if (delimiter == ',' && LooksSeparatedBy(header, ';')) {
    return "the header looks like a ';'-separated table: use "
           "--decimal-separator ,";
  }
  if (delimiter == ';' && LooksSeparatedBy(header, ',')) {
    return "the header looks like a ','-separated table: leave out "
           "--decimal-separator , (or use --decimal-separator .)";
  }
  std::string why = std::string("the header has no column ") +
                    kCaseFields[missing].name +
                    "; the first row must name the columns";
  constexpr std::size_t kShown = 5;
  const std::vector<std::string>& others = layout.extraNames;
  for (std::size_t i = 0; i < others.size() && i < kShown; ++i) {
    why += i == 0 ? "; its columns that are not inputs: \"" : ", \"";
    why += others[i];
    why += '"';
  }
  if (others.size() > kShown) {
    why += " and " + std::to_string(others.size() - kShown) + " more";
  }
  return why;
}

// The layout of a table from its header. Empty string on success, else
// what is wrong with the header.
std::string ReadHeader(std::vector<std::string> header,
                       const BatchOptions& options, Layout& layout) {
  const char delimiter = CsvDelimiter(options.sep);
  layout.piles = options.piles();
  layout.eitherDirection = options.eitherDirection;
  if (!header.empty() && header[0].starts_with(kByteOrderMark)) {
    header[0].erase(0, kByteOrderMark.size());
  }
  std::array<bool, kCaseFields.size()> seen{};
  std::array<bool, kSoilColumnCount> seenSoil{};
  std::unordered_set<std::string_view> names;
  for (const std::string& h : header) {
    const std::string_view name = TrimBlank(h);
    if (!names.insert(name).second) {
      return "the header names the column \"" + std::string(name) + "\" twice";
    }
    if (IsOutputColumn(name, layout.piles)) {
      return "the header names the column \"" + std::string(name) +
             "\", which the output adds; rename it";
    }
    if (const auto soil = SoilIndex(name)) {
      seenSoil[*soil] = true;
      layout.soil = true;
      if (layout.piles && name == options.groupBy) {
        return "--group-by: the soil column \"" + std::string(name) +
               "\" cannot group the rows; each row gives its own layer";
      }
      layout.input.push_back(Layout::kSoil + *soil);
      layout.names.emplace_back(name);
      continue;
    }
    if (const auto setting = LateralIndex(name)) {
      layout.lateral = true;
      if (layout.piles && name == options.groupBy) {
        return "--group-by: the column \"" + std::string(name) +
               "\" of a setting of the lateral analysis cannot group the "
               "rows";
      }
      layout.input.push_back(Layout::kLateral + *setting);
      layout.names.emplace_back(name);
      continue;
    }
    const auto index = InputIndex(name);
    if (index) seen[*index] = true;
    if (index && *index >= kTypedInputCount) layout.designData = true;
    const FieldAt at = index ? FieldAt{true, *index}
                             : FieldAt{false, layout.extraNames.size()};
    if (layout.piles && name == options.groupBy) layout.group = at;
    if (layout.piles && name == kCaseNameColumn) layout.name = at;
    layout.input.push_back(index.value_or(Layout::kCopied));
    layout.names.emplace_back(name);
    if (!index) layout.extraNames.emplace_back(name);
  }
  for (std::size_t i = kTypedInputCount; i < kCaseFields.size(); ++i) {
    layout.defaults[i - kTypedInputCount] =
        DefaultTextShown(kCaseFields[i], options.sep);
    if (!seen[i]) layout.absentDesignData.push_back(i);
  }
  if (!options.groupBy.empty() && !layout.group) {
    return "the header has no column \"" + options.groupBy +
           "\" to group the rows by (--group-by)";
  }
  for (std::size_t i = 0; i < kNumericInputCount; ++i) {
    if (!seen[i]) return MissingColumn(header, layout, i, delimiter);
  }
  if (layout.lateral && !options.lateral.empty()) {
    return "the header has columns of the settings of the lateral analysis, "
           "and options give every pile its settings as well; give the "
           "settings one way";
  }
  layout.analysis = layout.lateral || !options.lateral.empty();
  if (layout.analysis) {
    for (const std::string& name : layout.names) {
      if (IsOutputColumn(name, layout.piles, true)) {
        return "the header names the column \"" + name +
               "\", which the output adds; rename it";
      }
    }
  }
  if (layout.soil && !options.soil.empty()) {
    return "the header has soil columns, and --soil or --water-table gives "
           "every pile its soil as well; give the soil one way";
  }
  // The layers need their top and N; the water table alone does not.
  bool layers = false;
  for (std::size_t k = 0; k < std::size(kSoilColumns); ++k) {
    layers = layers || seenSoil[k];
  }
  for (const SoilColumn k : {kSoilTop, kSoilN}) {
    if (layers && !seenSoil[k]) {
      return "the header has soil columns but no column " + SoilColumnName(k) +
             "; a layer needs its top and its N";
    }
  }
  return std::string();
}

// One row of the table as read.
struct Row {
  CaseTexts texts;
  std::vector<std::string> extras;  // the copied columns, in table order
  // The soil cells, one per SoilColumnName (blank where the table has no
  // such column); empty when the table has no soil column.
  std::vector<std::string> soil;
  // The settings of the lateral analysis (blank where the table has no
  // column of them).
  LateralTexts lateral;
  // Why the row cannot be read as a case ("line 6: 7 fields where the
  // header has 9"); empty when it can.
  std::string unreadable;
  long line = 0;  // of the input, where the row begins
  // Where the rows are the load cases of piles grouped by a column: the
  // other rows of this row's pile, in table order, and why the pile
  // cannot be designed whatever its rows hold (past the bounds).
  std::vector<Row> more;
  std::string pileError;

  std::size_t TextSize() const {
    std::size_t n = 0;
    for (const std::string& t : texts) n += t.size();
    for (const std::string& t : extras) n += t.size();
    for (const std::string& t : soil) n += t.size();
    for (const std::string& t : lateral.texts) n += t.size();
    for (const Row& r : more) n += r.TextSize();
    return n;
  }
  // Bytes of the strings held, used or not.
  std::size_t Capacity() const {
    std::size_t n = unreadable.capacity() + pileError.capacity();
    for (const std::string& t : texts) n += t.capacity();
    for (const std::string& t : extras) n += t.capacity();
    for (const std::string& t : soil) n += t.capacity();
    for (const std::string& t : lateral.texts) n += t.capacity();
    for (const Row& r : more) n += r.Capacity();
    return n;
  }
  const std::string& Field(FieldAt at) const {
    return at.input ? texts[at.index] : extras[at.index];
  }
  // The row gives a layer of its pile's soil: a soil cell other than the
  // water table's is not blank.
  bool GivesLayer() const {
    for (std::size_t k = 0; k < soil.size() && k < kWaterTableCell; ++k) {
      if (!IsBlankText(soil[k])) return true;
    }
    return false;
  }
  // The row gives a layer and no load case: its P, M and H are blank.
  bool LayerOnly() const {
    return GivesLayer() && IsBlankText(texts[kAxialLoad]) &&
           IsBlankText(texts[kMoment]) && IsBlankText(texts[kHorizontalLoad]);
  }
};

// The rows of a table after its header, one record at a time.
class RowReader {
 public:
  enum class Read { kRow, kBlank, kEnd };

  RowReader(CsvReader& reader, const Layout& layout)
      : reader_(reader), layout_(layout) {}

  // Reads the next record into `row` (untouched for a blank line). kEnd at
  // the end of the input, on a read error or a record past the bounds.
  Read Next(Row& row) {
    if (!reader_.Next(fields_)) return Read::kEnd;
    const std::string& problem = reader_.problem();
    const std::size_t columns = layout_.input.size();
    if (fields_.size() == 1 && fields_[0].empty() && columns > 1 &&
        problem.empty()) {
      return Read::kBlank;
    }
    // The inputs the table leaves out keep their texts: empty, or the
    // program's values of the design data, put in once.
    row.extras.resize(layout_.extraNames.size());
    if (layout_.soil) {
      row.soil.resize(kSoilColumnCount);
      for (std::string& cell : row.soil) cell.clear();
    }
    std::size_t extra = 0;
    for (std::size_t c = 0; c < columns; ++c) {
      const std::size_t input = layout_.input[c];
      std::string& text =
          input == Layout::kCopied ? row.extras[extra++]
          : input >= Layout::kLateral
              ? row.lateral.texts[input - Layout::kLateral]
          : input >= Layout::kSoil ? row.soil[input - Layout::kSoil]
                                   : row.texts[input];
      if (c < fields_.size()) {
        text = fields_[c];
      } else {
        text.clear();
      }
    }
    for (const std::size_t i : layout_.absentDesignData) {
      if (row.texts[i].empty()) row.texts[i] = layout_.defaults[i - kTypedInputCount];
    }
    row.unreadable.clear();
    row.line = reader_.line();
    if (!problem.empty() || fields_.size() != columns) {
      row.unreadable = "line " + std::to_string(reader_.line()) + ": ";
      if (!problem.empty()) {
        row.unreadable += problem;
      } else {
        row.unreadable += std::to_string(fields_.size()) +
                          (fields_.size() == 1 ? " field" : " fields") +
                          " where the header has " + std::to_string(columns);
      }
    }
    return Read::kRow;
  }

 private:
  CsvReader& reader_;
  const Layout& layout_;
  std::vector<std::string> fields_;
};

// The piles of a table grouped by a column, one at a time: consecutive
// rows with the same text in the column are one pile's load cases, handed
// as its first row with the others in Row::more. Without a column to group
// by, the rows as they are. Holds one pile, within the bounds of
// kMaxPileCases and kMaxPileText, and the row after it.
class PileReader {
 public:
  PileReader(RowReader& rows, const Layout& layout)
      : rows_(rows), layout_(layout) {}

  RowReader::Read Next(Row& pile) {
    if (!layout_.group) return rows_.Next(pile);
    for (;;) {
      const RowReader::Read read = rows_.Next(next_);
      // The record may have held a pile before (the rows are swapped round
      // to keep their strings): a row as read carries no other rows, or
      // they would count against, and be added to, the pile it joins.
      next_.more.clear();
      next_.pileError.clear();
      if (read == RowReader::Read::kBlank) continue;
      if (read == RowReader::Read::kEnd) {
        if (!pending_) return read;
        pending_ = false;
        std::swap(pile, first_);
        return RowReader::Read::kRow;
      }
      if (pending_ &&
          next_.Field(*layout_.group) == first_.Field(*layout_.group)) {
        Add();
        continue;
      }
      const bool done = pending_;
      if (done) std::swap(pile, first_);
      std::swap(first_, next_);
      first_.more.clear();
      first_.pileError.clear();
      text_ = first_.TextSize();
      pending_ = true;
      if (done) return RowReader::Read::kRow;
    }
  }

 private:
  // Adds the row read to the pile; past the bounds the pile keeps its
  // first row and its error, and the rest of its rows are read and let go.
  void Add() {
    if (!first_.pileError.empty()) return;
    text_ += next_.TextSize();
    std::string past;
    if (first_.more.size() + 1 >= kMaxPileCases) {
      past = "more than " + std::to_string(kMaxPileCases) + " load cases";
    } else if (text_ > kMaxPileText) {
      past = "more than " + std::to_string(kMaxPileText) + " bytes of text";
    }
    if (past.empty()) {
      first_.more.push_back(std::move(next_));
      return;
    }
    first_.pileError = "line " + std::to_string(first_.line) +
                       ": the rows of the pile hold " + past;
    std::vector<Row>().swap(first_.more);
  }

  RowReader& rows_;
  const Layout& layout_;
  Row first_;             // the pile being read, when pending_
  Row next_;              // the row read last
  bool pending_ = false;
  std::size_t text_ = 0;  // bytes of text of the pile being read
};

// Why the settings of the lateral analysis of `row`'s columns cannot be
// used, naming the column; empty when they can (or the table has none).
std::string SettingsError(const Row& row, const Layout& layout, char sep) {
  if (!layout.lateral) return std::string();
  const LateralReading reading = ReadLateralSettings(row.lateral, sep);
  if (reading.refusal.empty()) return std::string();
  return "line " + std::to_string(row.line) + ": " +
         LateralRefusal(reading, InputNaming::Column);
}

// Why the pile of `rows` (in table order) cannot be designed before it is
// computed, with the index of the row the error is about; empty when it
// can. Its rows hold the same pile data: every input but the loads (and
// the column they are grouped by) the same text; each case a name of its
// own.
std::string PileError(const std::vector<const Row*>& rows,
                      const Layout& layout, char sep,
                      std::vector<std::string>& names, std::size_t& at) {
  at = 0;
  if (!rows[0]->pileError.empty()) return rows[0]->pileError;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    at = k;
    if (!rows[k]->unreadable.empty()) return rows[k]->unreadable;
  }
  const Row& first = *rows[0];
  for (std::size_t k = 1; k < rows.size(); ++k) {
    at = k;
    for (std::size_t i = 0; i < kCaseFields.size(); ++i) {
      if (i == kAxialLoad || i == kMoment || i == kHorizontalLoad ||
          (layout.group && layout.group->input && layout.group->index == i)) {
        continue;
      }
      if (rows[k]->texts[i] != first.texts[i]) {
        return "line " + std::to_string(rows[k]->line) + ": " +
               kCaseFields[i].name + " \"" + rows[k]->texts[i] +
               "\" differs from \"" + first.texts[i] +
               "\" of the pile's first row, line " +
               std::to_string(first.line) +
               "; the rows of a pile differ only in their loads" +
               (layout.soil ? " and soil layers" : "");
      }
    }
    for (std::size_t i = 0; layout.lateral && i < kLateralFields.size(); ++i) {
      if (rows[k]->lateral.texts[i] != first.lateral.texts[i]) {
        return "line " + std::to_string(rows[k]->line) + ": " +
               kLateralFields[i].name + " \"" + rows[k]->lateral.texts[i] +
               "\" differs from \"" + first.lateral.texts[i] +
               "\" of the pile's first row, line " +
               std::to_string(first.line) +
               "; a pile is analysed with one set of settings";
      }
    }
    if (layout.soil &&
        rows[k]->soil[kWaterTableCell] != first.soil[kWaterTableCell]) {
      return "line " + std::to_string(rows[k]->line) + ": " +
             std::string(kWaterTableColumn) + " \"" +
             rows[k]->soil[kWaterTableCell] + "\" differs from \"" +
             first.soil[kWaterTableCell] + "\" of the pile's first row, line " +
             std::to_string(first.line) +
             "; a pile stands in one ground water";
    }
  }
  at = 0;
  if (const std::string why = SettingsError(first, layout, sep); !why.empty()) {
    return why;
  }
  // The load cases: the rows that are not a layer alone.
  std::vector<std::size_t> cases;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (!rows[k]->LayerOnly()) cases.push_back(k);
  }
  if (cases.empty()) {
    at = 0;
    return "line " + std::to_string(first.line) +
           (rows.size() == 1 ? ": the row gives" : ": the rows give") +
           " soil layers and no load case (P, M and H blank); a pile needs "
           "a row with its loads";
  }
  names.clear();
  for (const std::size_t k : cases) {
    const Row* row = rows[k];
    const std::string* name = layout.name ? &row->Field(*layout.name) : nullptr;
    names.push_back(name != nullptr && !name->empty()
                        ? *name
                        : std::to_string(row->line));
  }
  if (const auto repeated = RepeatedCaseName(names, layout.eitherDirection)) {
    at = cases[repeated->index];
    return "line " + std::to_string(rows[at]->line) +
           ": two load cases of the pile go by the name \"" + repeated->name +
           "\"";
  }
  at = 0;
  return std::string();
}

// Appends the output line of `row` (its columns, then those computed) for
// the result `r`.
void AppendRow(const Row& row, const CaseResult& r, const Layout& layout,
               const BatchOptions& options, std::string& out) {
  if (options.json) {
    const ExtraColumns extra{layout.extraNames, row.extras};
    std::string line =
        CaseJson(row.texts, r, {&extra, layout.designData, layout.piles})
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A row near the reader's bounds makes a line of megabytes: taken as it
    // is when it starts the output, not copied.
    if (out.empty()) {
      out = std::move(line);
    } else {
      out += line;
    }
    out += '\n';
  } else {
    const char delimiter = CsvDelimiter(options.sep);
    std::size_t extra = 0;
    for (const std::size_t input : layout.input) {
      AppendCsvField(out,
                     input == Layout::kCopied ? row.extras[extra++]
                     : input >= Layout::kLateral
                         ? row.lateral.texts[input - Layout::kLateral]
                     : input >= Layout::kSoil ? row.soil[input - Layout::kSoil]
                                              : row.texts[input],
                     delimiter);
      out += delimiter;
    }
    AppendCsvResults(out, r, delimiter, options.sep, layout.piles,
                     layout.analysis);
  }
}

// How a row (or pile) of a table ended.
enum class RowEnd {
  Designed,    // designed, and every check passes
  CheckFails,  // designed, but a check of the design fails
  Failed,      // could not be designed
};

RowEnd EndOf(const CaseResult& r) {
  if (r.failed()) return RowEnd::Failed;
  for (const CodeCheck& c : r.outcome.checks) {
    if (!c.pass) return RowEnd::CheckFails;
  }
  return RowEnd::Designed;
}

// Designs the pile whose first row is `pile` with `host` and appends its
// line of output: the row of its governing case, or of the case its error
// is about. How it ended; `refusal` is set to the error of a pile refused
// before its run.
RowEnd AppendPileResult(CalcHost& host, const Row& pile, const Layout& layout,
                      const BatchOptions& options, std::string& out,
                      std::string& refusal) {
  std::vector<const Row*> rows{&pile};
  for (const Row& r : pile.more) rows.push_back(&r);
  std::vector<std::string> names;
  std::size_t at = 0;
  std::string error = PileError(rows, layout, options.sep, names, at);
  if (!error.empty()) {
    CaseResult refused;
    refused.outcome.errorText = std::move(error);
    AppendRow(*rows[at], refused, layout, options, out);
    refusal = refused.outcome.errorText;
    return RowEnd::Failed;
  }
  // The rows of the load cases, and those of the layers, in table order.
  std::vector<const Row*> loaded;
  std::vector<const Row*> layers;
  for (const Row* row : rows) {
    if (!row->LayerOnly()) loaded.push_back(row);
    if (row->GivesLayer()) layers.push_back(row);
  }
  PileCases cases;
  cases.cases.firstName = names[0];
  cases.cases.eitherDirection = layout.eitherDirection;
  for (std::size_t k = 1; k < loaded.size(); ++k) {
    const CaseTexts& t = loaded[k]->texts;
    cases.cases.more.push_back(
        {names[k], t[kAxialLoad], t[kMoment], t[kHorizontalLoad]});
  }
  for (const Row* row : loaded) cases.lines.push_back(row->line);
  SoilTexts soil;
  if (layout.soil) {
    soil.waterTable = pile.soil[kWaterTableCell];
    for (const Row* row : layers) {
      soil.layers.rows.emplace_back(row->soil.begin(),
                                    row->soil.begin() + kWaterTableCell);
      cases.layerLines.push_back(row->line);
    }
  }
  if (layout.lateral) host.SetLateralTexts(pile.lateral);
  const CaseResult& r = host.Run(loaded[0]->texts, cases,
                                 layout.soil ? soil : options.soil);
  const Row* written = loaded[0];
  if (r.failed()) {
    const int k = NamedCaseOfError(r.outcome);
    const int layer = r.outcome.errorLayer;
    if (k > 0) {
      written = loaded[static_cast<std::size_t>(k)];
    } else if (layer >= 0 && static_cast<std::size_t>(layer) < layers.size()) {
      written = layers[static_cast<std::size_t>(layer)];
    }
  } else {
    // The reversed cases follow the named ones in their order.
    written = loaded[r.outcome.record.envelope.steel % loaded.size()];
  }
  AppendRow(*written, r, layout, options, out);
  return EndOf(r);
}

// Computes one row with `host` and appends its line of output. How it
// ended; `refusal` is set to the error of a row (or pile) refused before
// its run, and left as it is otherwise.
RowEnd AppendResult(CalcHost& host, const Row& row, const Layout& layout,
                  const BatchOptions& options, std::string& out,
                  std::string& refusal) {
  if (layout.piles) {
    return AppendPileResult(host, row, layout, options, out, refusal);
  }
  // A row that could not be read as a case, or whose run failed; made only
  // then, a whole case result being no small thing to make for every row.
  std::optional<CaseResult> unread;
  const CaseResult* result = nullptr;
  std::string settings;
  if (row.unreadable.empty()) settings = SettingsError(row, layout, options.sep);
  if (!settings.empty()) {
    unread.emplace();
    unread->outcome.errorText = std::move(settings);
    result = &*unread;
    refusal = unread->outcome.errorText;
  } else if (row.unreadable.empty() && row.LayerOnly()) {
    unread.emplace();
    unread->outcome.errorText =
        "line " + std::to_string(row.line) +
        ": the row gives a soil layer and no load case (P, M and H blank); "
        "without --group-by each row is a pile of its own";
    result = &*unread;
    refusal = unread->outcome.errorText;
  } else if (row.unreadable.empty()) {
    // The run names the column; the table's user also needs the line.
    if (layout.lateral) host.SetLateralTexts(row.lateral);
    if (layout.soil) {
      // The row's one layer, if it gives one, from the ground surface.
      SoilTexts soil;
      soil.waterTable = row.soil[kWaterTableCell];
      if (row.GivesLayer()) {
        soil.layers.rows.emplace_back(row.soil.begin(),
                                      row.soil.begin() + kWaterTableCell);
      }
      result = &host.Run(row.texts, row.line, soil);
    } else {
      result = &host.Run(row.texts, row.line, options.soil);
    }
  } else {
    unread.emplace();
    unread->outcome.errorText = row.unreadable;
    result = &*unread;
    refusal = row.unreadable;
  }
  AppendRow(row, *result, layout, options, out);
  return EndOf(*result);
}

std::string WriteError() { return ResultsWriteError(errno); }

// Output written in chunks; flushed whenever the input has nothing more
// buffered, so rows piped in one by one come out one by one.
class Output {
 public:
  explicit Output(std::FILE* f) : f_(f) { text.reserve(2 * kOutputChunk); }
  bool Write(bool flush) {
    if (!text.empty()) {
      if (std::fwrite(text.data(), 1, text.size(), f_) != text.size()) {
        return false;
      }
      text.clear();
    }
    return !flush || std::fflush(f_) == 0;
  }
  bool WriteIfFull() { return text.size() < kOutputChunk || Write(false); }

  std::string text;

 private:
  std::FILE* f_;
};

// Every row on the calling thread, written in chunks of output.
void RunRows(PileReader& rows, CsvReader& reader, const Layout& layout,
             const std::string& header, std::FILE* out,
             const BatchOptions& options, BatchSummary& summary) {
  Output output(out);
  output.text += header;
  // A table's CSV rows show no MRd; its JSON objects and reports do.
  CalcHost host(options.sep, std::nullopt, InputNaming::Column,
                options.json || options.onRun != nullptr);
  host.SetLateralTexts(options.lateral);
  Row row;
  std::string refusal;   // why the row read last was refused before its run
  RunOutcome refused;    // the outcome of such a row, for its page
  for (;;) {
    if (reader.drained() && !output.Write(true)) {
      summary.writeError = WriteError();
      return;
    }
    const RowReader::Read read = rows.Next(row);
    if (read == RowReader::Read::kEnd) break;
    if (read == RowReader::Read::kBlank) continue;
    ++summary.rows;
    const long runs = host.runs();
    refusal.clear();
    const RowEnd end =
        AppendResult(host, row, layout, options, output.text, refusal);
    if (end == RowEnd::Failed) ++summary.failed;
    if (end == RowEnd::CheckFails) ++summary.checksFailed;
    // A row or pile refused before its run (unreadable, its rows differing
    // in more than their loads, past the bounds) gets its page too, saying
    // why.
    const bool ran = host.runs() != runs;
    if (options.onRun && (ran || !refusal.empty())) {
      const bool named = layout.group && row.unreadable.empty();
      const std::string* group =
          !named ? nullptr
          : layout.group->input ? &row.texts[layout.group->index]
                                : &row.extras[layout.group->index];
      const std::string name =
          group ? *group : "line " + std::to_string(row.line);
      if (ran) {
        options.onRun(host.result().outcome, name);
      } else {
        refused.errorText = refusal;
        options.onRun(refused, name);
      }
    }
    if (!output.WriteIfFull()) {
      summary.writeError = WriteError();
      return;
    }
  }
  if (!output.Write(true)) {
    summary.writeError = WriteError();
  } else {
    summary.tableError = reader.error();
  }
}

// Rows computed by several workers, each with its own host. The reader
// hands them over in chunks of consecutive rows; a chunk's output is
// written, in table order, by the worker that completes the next chunk to
// be written. A fixed ring of chunks and a budget of input text bound the
// rows in flight, and the chunks keep their strings (up to a bound), so a
// long table allocates nothing once the ring has gone round.
class ParallelRun {
 public:
  struct Chunk {
    std::vector<Row> rows;  // the first `count` are the chunk's rows
    std::size_t count = 0;
    std::size_t textSize = 0;  // bytes of input text held
    std::string out;           // the output, written and cleared in turn
    long failed = 0;
    long checksFailed = 0;  // designed, but failing a check
    bool flush = false;  // flush `out` once written
    bool done = false;   // computed, waiting to be written
  };

  // A chunk is handed over when it holds this many rows or bytes of input
  // text (or when the input has nothing more buffered).
  static constexpr std::size_t kChunkRows = 64;
  static constexpr std::size_t kChunkText = 1 << 16;
  // No chunk is filled while the chunks handed over and not yet written
  // hold this much input text: one or two records at the reader's bound.
  static constexpr std::size_t kTextInFlight = 1 << 20;
  // A written chunk whose strings hold more than this lets them go.
  static constexpr std::size_t kChunkKept = 2 * kChunkText;

  ParallelRun(std::FILE* out, const BatchOptions& options, const Layout& layout)
      : out_(out), options_(options), layout_(layout),
        ring_(4 * static_cast<std::size_t>(options.jobs)) {
    workers_.reserve(static_cast<std::size_t>(options.jobs));
    for (int i = 0; i < options.jobs; ++i) {
      try {
        workers_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        if (workers_.empty()) throw;
        break;  // as many workers as the system gives
      }
    }
  }
  ~ParallelRun() { Finish(); }

  // The chunk to fill next, once one is free; nullptr once the run has
  // stopped (a write error or a worker's failure).
  Chunk* Fill() {
    std::unique_lock lock(mutex_);
    progress_.wait(lock, [&] {
      return (filled_ - written_ < ring_.size() &&
              textInFlight_ < kTextInFlight) ||
             Stopped();
    });
    return Stopped() ? nullptr : &Slot(filled_);
  }

  // Hands the chunk being filled to the workers.
  void Hand(bool flush) {
    {
      std::lock_guard lock(mutex_);
      Chunk& chunk = Slot(filled_);
      chunk.flush = flush;
      textInFlight_ += chunk.textSize;
      ++filled_;
    }
    work_.notify_one();
  }

  // Waits until every chunk handed over is written and ends the workers.
  // The rows that could not be computed; `writeError` is set (to why) when
  // a write failed.
  long Finish(std::string* writeError = nullptr) {
    std::unique_lock lock(mutex_);
    progress_.wait(lock, [&] { return written_ == filled_; });
    stop_ = true;
    lock.unlock();
    work_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    if (writeError != nullptr) *writeError = writeError_;
    return failed_;
  }
  // After Finish: the rows designed whose design fails a check.
  long checksFailed() const { return checksFailed_; }

  // After Finish: what a worker could not get past (out of memory), thrown
  // on this thread.
  void RethrowFailure() {
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  Chunk& Slot(std::size_t sequence) { return ring_[sequence % ring_.size()]; }
  bool Stopped() const { return !writeError_.empty() || failure_ != nullptr; }

  void Work() {
    std::optional<CalcHost> host;
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return stop_ || taken_ < filled_; });
      if (taken_ == filled_) return;
      Chunk& chunk = Slot(taken_++);
      const bool skip = Stopped();
      lock.unlock();
      std::exception_ptr failure;
      chunk.failed = 0;
      chunk.checksFailed = 0;
      try {
        if (!host) {
          host.emplace(options_.sep, std::nullopt, InputNaming::Column,
                       options_.json);
          host->SetLateralTexts(options_.lateral);
        }
        std::string refusal;  // no pages here: not needed
        for (std::size_t i = 0; i < chunk.count && !skip; ++i) {
          const RowEnd end = AppendResult(*host, chunk.rows[i], layout_,
                                          options_, chunk.out, refusal);
          if (end == RowEnd::Failed) ++chunk.failed;
          if (end == RowEnd::CheckFails) ++chunk.checksFailed;
        }
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      if (failure && !failure_) failure_ = failure;
      chunk.done = true;
      WriteDone(lock);
    }
  }

  // Lets go of a written chunk's strings when they hold more than a chunk
  // of ordinary rows would (a record near the reader's bounds passed by).
  static void Trim(Chunk& chunk) {
    std::size_t held = chunk.out.capacity();
    for (const Row& row : chunk.rows) held += row.Capacity();
    if (held > kChunkKept) {
      std::vector<Row>().swap(chunk.rows);
      std::string().swap(chunk.out);
    }
  }

  // Writes the computed chunks that are next in table order, unless another
  // worker is at it. Once the run has stopped the rest are dropped
  // unwritten.
  void WriteDone(std::unique_lock<std::mutex>& lock) {
    while (!writing_ && written_ < filled_ && Slot(written_).done) {
      writing_ = true;
      Chunk& chunk = Slot(written_);
      const bool writable = !Stopped();
      lock.unlock();
      std::string error;
      if (writable &&
          ((!chunk.out.empty() &&
            std::fwrite(chunk.out.data(), 1, chunk.out.size(), out_) !=
                chunk.out.size()) ||
           (chunk.flush && std::fflush(out_) != 0))) {
        error = WriteError();
      }
      const std::size_t text = chunk.textSize;
      chunk.out.clear();
      chunk.count = 0;
      chunk.textSize = 0;
      Trim(chunk);
      lock.lock();
      if (writeError_.empty()) writeError_ = std::move(error);
      failed_ += chunk.failed;
      checksFailed_ += chunk.checksFailed;
      textInFlight_ -= text;
      chunk.done = false;
      ++written_;
      writing_ = false;
      progress_.notify_one();
    }
  }

  std::FILE* out_;
  const BatchOptions options_;
  const Layout& layout_;
  std::vector<Chunk> ring_;
  std::vector<std::thread> workers_;

  std::mutex mutex_;
  std::condition_variable work_;      // a chunk handed over, or stop
  std::condition_variable progress_;  // a chunk written
  // Chunks handed over, taken by a worker and written since the start; the
  // chunk of sequence number s is ring_[s % ring_.size()].
  std::size_t filled_ = 0;
  std::size_t taken_ = 0;
  std::size_t written_ = 0;
  std::size_t textInFlight_ = 0;  // input text of the chunks handed, unwritten
  bool writing_ = false;
  bool stop_ = false;
  long failed_ = 0;
  long checksFailed_ = 0;
  std::string writeError_;
  std::exception_ptr failure_;
};

// The rows read on the calling thread and computed by options.jobs workers.
void RunRowsInParallel(PileReader& rows, CsvReader& reader, const Layout& layout,
                       std::string header, std::FILE* out,
                       const BatchOptions& options, BatchSummary& summary) {
  ParallelRun run(out, options, layout);
  ParallelRun::Chunk* chunk = run.Fill();  // the first: nothing has stopped
  chunk->out = std::move(header);
  bool unflushed = false;  // output handed over since the last flush
  // Hands the chunk over and takes the next; false once the run stopped.
  auto hand = [&](bool flush) {
    run.Hand(flush);
    unflushed = !flush;
    chunk = run.Fill();
    return chunk != nullptr;
  };
  for (;;) {
    if (reader.drained() &&
        (chunk->count > 0 || !chunk->out.empty() || unflushed) && !hand(true)) {
      break;
    }
    if (chunk->rows.size() == chunk->count) chunk->rows.emplace_back();
    Row& row = chunk->rows[chunk->count];
    const RowReader::Read read = rows.Next(row);
    if (read == RowReader::Read::kEnd) break;
    if (read == RowReader::Read::kBlank) continue;
    ++summary.rows;
    ++chunk->count;
    chunk->textSize += row.TextSize();
    if ((chunk->count == ParallelRun::kChunkRows ||
         chunk->textSize >= ParallelRun::kChunkText) &&
        !hand(false)) {
      break;
    }
  }
  if (chunk != nullptr) run.Hand(true);
  std::string writeError;
  summary.failed = run.Finish(&writeError);
  summary.checksFailed = run.checksFailed();
  run.RethrowFailure();
  if (!writeError.empty()) {
    summary.writeError = writeError;
  } else {
    summary.tableError = reader.error();
  }
}

}  // namespace

std::string SoilColumnName(std::size_t k) {
  if (k >= std::size(kSoilColumns)) return std::string(kWaterTableColumn);
  return std::string(kSoilTable.name) + "." + kSoilColumns[k].name;
}

std::string ResultsWriteError(int error) {
  return std::string("cannot write the results: ") + std::strerror(error);
}

int AvailableCores() {
  int cores = 0;
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
#endif
  if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, kMaxJobs);
}

std::string ReadLoadCases(int in, char sep, std::vector<LoadCaseTexts>& cases) {
  TableTexts table;
  std::vector<long> lines;
  std::string why =
      ReadTableCsv(kLoadCaseTable, in, CsvDelimiter(sep), table, &lines);
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    std::vector<std::string>& row = table.rows[r];
    LoadCaseTexts& c = cases.emplace_back();
    c.name = std::move(row[kCaseName]);
    if (c.name.empty()) c.name = std::to_string(lines[r]);
    c.P = std::move(row[kCaseP]);
    c.M = std::move(row[kCaseM]);
    c.H = std::move(row[kCaseH]);
  }
  return why;
}

BatchSummary RunBatch(int in, std::FILE* out, const BatchOptions& options) {
  BatchSummary summary;
  const char delimiter = CsvDelimiter(options.sep);
  CsvReader reader(in, delimiter);

  std::vector<std::string> fields;
  if (!reader.Next(fields)) {
    summary.tableError =
        reader.error().empty()
            ? "the table is empty; its first row must name the columns"
            : reader.error();
    return summary;
  }
  if (!reader.problem().empty()) {
    summary.tableError = "the header is not valid CSV: " + reader.problem();
    return summary;
  }
  Layout layout;
  summary.tableError = ReadHeader(std::move(fields), options, layout);
  if (!summary.tableError.empty()) return summary;
  std::string header;
  if (!options.json) {
    for (const std::string& name : layout.names) {
      AppendCsvField(header, name, delimiter);
      header += delimiter;
    }
    AppendCsvResultHeader(header, delimiter, layout.piles, layout.analysis);
  }

  RowReader cases(reader, layout);
  PileReader rows(cases, layout);
  if (options.jobs <= 1 || options.onRun) {
    RunRows(rows, reader, layout, header, out, options, summary);
  } else {
    RunRowsInParallel(rows, reader, layout, std::move(header), out, options,
                      summary);
  }
  return summary;
}

}  // namespace korven::calc
