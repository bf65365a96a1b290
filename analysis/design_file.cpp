/*
 * Reads and writes design files as JSON, and converts between the texts a user typed and the form
 * a file stores them in. Saving runs MakeDesignFile, which checks each typed text and stores
 * numbers with a decimal point, then WriteDesignFile, then CheckedDesignFile, which reads the
 * bytes back and requires an equal DesignFile before SaveDesignFile replaces the file on disk.
 * Opening runs ReadDesignFile, which limits the size, parses the JSON and turns parse errors into
 * a line and column. ReadFile then walks the parsed tree with a Reader that stops at the first
 * error, checking the format, the version and exactly the members of that version. ApplyDesignFile
 * turns stored numbers back into texts with the separator in force. DesignTextProblem is the one
 * rule for stored texts and is applied on both the writing and the reading side.
 */
#include "analysis/design_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/drawing_file.h"
#include "analysis/number_text.h"

namespace korven {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The members of each object, in the order written.
// The top members of each version, in the order written: version 2 added
// the soil profile, version 3 the settings of the lateral analysis.
constexpr const char* kLateralMember = "lateral";
// Each version's list is a superset of the one before, and ReadFile requires exactly this list. A
// version 1 file holding a soil member is therefore refused as having an unknown member, not read
// with the member ignored.
std::vector<std::string> TopMembers(int version) {
  std::vector<std::string> names = {"format", "version", "titleBlock",
                                    "inputs", "designData", kLoadCaseTable.name};
  if (version >= 2) names.emplace_back(kSoilTable.name);
  if (version >= 3) names.emplace_back(kLateralMember);
  names.emplace_back("options");
  return names;
}
// The columns of the soil table a file of `version` holds: version 3 added
// the p-y family and the modulus k, the last two.
std::size_t SoilColumnsOf(int version) {
  // A version 2 file's rows hold only the columns before index kSoilPy; the rows keep a cell for
  // every column, and the rest stay blank.
  return version >= 3 ? kSoilTable.columns.size() : kSoilPy;
}
// SoilColumnsOf relies on py and k being exactly the last two columns, so a column added after
// them would have to change this rule.
static_assert(kSoilPy + 2 == std::size(kSoilColumns),
              "a file of version 2 holds the soil columns before py and k");
// These fixed member lists are checked through the array overload of Reader::Object, which
// requires every name and allows no others.
constexpr const char* kLoadCasesMembers[] = {"firstName", "more"};
constexpr const char* kSoilMembers[] = {"layers", "waterTable"};
constexpr const char* kOptionsMembers[] = {"eitherDirection"};

// A table's rows are objects holding a text for each of its columns, keyed
// by the column's name: a name as typed, a number with a point. The first
// `count` columns (all where larger).
std::vector<std::string> ColumnNames(const InputTable& table,
                                     std::size_t count = std::size_t(-1)) {
  // The default count of size_t(-1) is never reached by names.size(), so every column is taken.
  std::vector<std::string> names;
  for (const TableColumn& column : table.columns) {
    if (names.size() == count) break;
    names.emplace_back(column.name);
  }
  return names;
}

// The names of the settings of the lateral analysis, in their order.
std::vector<std::string> LateralNames() {
  std::vector<std::string> names;
  for (const LateralField& f : kLateralFields) names.emplace_back(f.name);
  return names;
}

// A setting stored as a number with a point: of kind Number, or of kind
// ChoiceOrNumber given as anything but one of its choices.
bool StoredAsNumber(const LateralField& f, std::string_view text) {
  // A ChoiceOrNumber text that names one of its choices is stored as typed, not as a number, so
  // the same field can hold either form.
  if (f.kind == SettingKind::Number) return true;
  return f.kind == SettingKind::ChoiceOrNumber &&
         ChoiceIndex(f.choices, text) < 0;
}
TextKind CellTextKind(const TableColumn& column) {
  return column.kind == CellKind::Text ? TextKind::Text : TextKind::Number;
}

// A load case beyond the first as a row of the load-case table, and back.
std::vector<std::string> CaseRow(const LoadCaseTexts& c) {
  // The row has one cell for each column of the load-case table; a cell that none of the four
  // assignments fills stays empty.
  std::vector<std::string> row(kLoadCaseTable.columns.size());
  row[kCaseName] = c.name;
  row[kCaseP] = c.P;
  row[kCaseM] = c.M;
  row[kCaseH] = c.H;
  return row;
}
LoadCaseTexts CaseOfRow(const std::vector<std::string>& row) {
  return {row[kCaseName], row[kCaseP], row[kCaseM], row[kCaseH]};
}

// An empty number field (IsBlankText): saved and opened as it is.
bool Blank(std::string_view text) { return IsBlankText(text); }

// A typed number text stored with a point: the separator in force gets '.'
// in its place. Nothing when the text is neither blank nor a number, which
// could read as another number where the other separator is in force.
std::optional<std::string> StoredNumber(const std::string& text, char sep) {
  // A blank text is stored unchanged, so an empty field reopens empty rather than as zero.
  if (Blank(text)) return text;
  const std::optional<double> value = ParseNumber(text, sep);
  if (!value) return std::nullopt;
  // Swapping sep for '.' must give back the same value. For example, with ',' in force, "1,5"
  // becomes "1.5", both read as 1.5, and "1.5" is stored; any text whose value changes is refused.
  std::string stored = text;
  std::replace(stored.begin(), stored.end(), sep, '.');
  if (ParseNumber(stored, '.') != value) return std::nullopt;
  return stored;
}

// The length of the well-formed UTF-8 sequence at the start of `s`, 0 for
// none.
std::size_t Utf8Length(std::string_view s) {
  // The lambda reads bytes as unsigned so that comparisons with 0x80 and above work whatever the
  // signedness of char.
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(s[i]);
  };
  const unsigned char c = byte(0);
  // ASCII is a one-byte sequence. The lead bytes 0x80 to 0xC1 and 0xF5 and above fall through to
  // 0, since none can start a well-formed sequence.
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // no overlong form
    if (c == 0xED) hi = 0x9F;  // no surrogate
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;  // no overlong form
    if (c == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  // The sequence must fit in the view. For example, a lone lead byte 0xC3 at the end of a text
  // gives 0, while 0xC3 0xA9 gives 2.
  if (s.size() < n) return 0;
  // Only the second byte has a range narrowed by the lead byte. For example, 0xE0 0x80 is refused
  // as an overlong form because 0x80 is below lo = 0xA0.
  if (byte(1) < lo || byte(1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return n;
}

bool IsUtf8(std::string_view s) {
  // Each step consumes one whole sequence, so any byte that cannot start or continue a sequence
  // ends the walk with false. An empty text is UTF-8.
  while (!s.empty()) {
    const std::size_t n = Utf8Length(s);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

// A stored number text with the separator in force.
std::string ShownNumber(const std::string& stored, char sep) {
  // Nothing is changed when '.' is already the separator, or when the stored text is not a number
  // with a point, such as a blank.
  if (sep == '.' || !ParseNumber(stored, '.')) return stored;
  std::string shown = stored;
  std::replace(shown.begin(), shown.end(), '.', sep);
  return shown;
}

// A key of the file in a message: cut short, at a character boundary.
std::string KeyShown(const std::string& key) {
  constexpr std::size_t kLongest = 64;
  if (key.size() <= kLongest) return key;
  // The cut steps back over continuation bytes (10xxxxxx), so it ends just before a lead byte and
  // never splits a character. For example, if byte 64 is the second byte of a two-byte character,
  // the cut falls at 63 and the kept text stops before that character.
  std::size_t cut = kLongest;
  while (cut > 0 && (static_cast<unsigned char>(key[cut]) & 0xC0) == 0x80) --cut;
  return key.substr(0, cut) + "...";
}

// A JSON type in words.
std::string TypeWords(const Json& j) {
  // Every type not listed is one of nlohmann's number kinds (integer, unsigned or float), so the
  // default case covers them all.
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "a list";
    case Json::value_t::string: return "a text";
    case Json::value_t::boolean: return "true or false";
    case Json::value_t::binary: return "binary data";
    case Json::value_t::discarded: return "nothing";
    default: return "a number";
  }
}

// Line and column (in characters) of the byte at 1-based position `byte`.
std::pair<std::size_t, std::size_t> LineColumn(std::string_view bytes,
                                               std::size_t byte) {
  // The position is clamped to 1 through the input's length, so a position of 0, or one past the
  // end as parse errors report at end of input, still counts real bytes.
  const std::size_t end = std::min(std::max<std::size_t>(byte, 1), bytes.size());
  std::size_t line = 1;
  std::size_t column = 0;
  // Only bytes that are not UTF-8 continuation bytes start a new column, so columns count
  // characters. For example, in "{\n  x" byte 5 is 'x': the line becomes 2 at the newline, and the
  // two spaces and the 'x' bring the column to 3.
  for (std::size_t i = 0; i < end; ++i) {
    if (bytes[i] == '\n') {
      ++line;
      column = 0;
    } else if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  // A position past the input means the error is just after its last character, one column further
  // on.
  if (byte > bytes.size()) ++column;  // at the end of the input
  return {line, std::max<std::size_t>(column, 1)};
}

// The reason of a parse error without nlohmann's own prefix and position.
std::string ParseReason(const std::string& what) {
  // The text after the first ": " that follows "column " is the reason; a message without that
  // pattern is returned whole.
  std::size_t at = what.find("column ");
  if (at != std::string::npos) at = what.find(": ", at);
  return at == std::string::npos ? what : what.substr(at + 2);
}

// What a table's rows are, in words: "load cases", "rows".
std::string RowWords(const InputTable& table) {
  return table.rowWords != nullptr ? table.rowWords : "rows";
}

// Reads the members of a parsed file, stopping at the first error.
class Reader {
 public:
  std::string error;

  // `j` at `path` is an object holding exactly the members `names`.
  template <std::size_t N>
  bool Object(const Json& j, const std::string& path,
              const char* const (&names)[N]) {
    // The missing members are checked before the unknown ones, and both loops return at the first
    // problem, so only one message is ever reported.
    if (!j.is_object()) return Wrong(path, j, "an object");
    for (const char* name : names) {
      if (!j.contains(name)) {
        return Fail("member " + Member(path, name) + " is missing");
      }
    }
    for (const auto& item : j.items()) {
      if (std::none_of(std::begin(names), std::end(names),
                       [&](const char* n) { return item.key() == n; })) {
        return Fail("unknown member " + Member(path, KeyShown(item.key())));
      }
    }
    return true;
  }
  // The same with the names of a runtime list.
  bool Object(const Json& j, const std::string& path,
              const std::vector<std::string>& names) {
    // This is the same check as the array overload, for lists built at run time such as the top
    // members of a version, the title block names and the lateral settings.
    if (!j.is_object()) return Wrong(path, j, "an object");
    for (const std::string& name : names) {
      if (!j.contains(name)) {
        return Fail("member " + Member(path, name) + " is missing");
      }
    }
    for (const auto& item : j.items()) {
      if (std::find(names.begin(), names.end(), item.key()) == names.end()) {
        return Fail("unknown member " + Member(path, KeyShown(item.key())));
      }
    }
    return true;
  }

  bool Text(const Json& j, const std::string& path, std::string& out,
            TextKind kind = TextKind::Text) {
    // The text rule of `kind` (size, UTF-8, one line, number) is applied before `out` is set, so a
    // refused text leaves `out` unchanged.
    if (!j.is_string()) return Wrong(path, j, "a text");
    const auto& s = j.get_ref<const std::string&>();
    if (const std::string why = DesignTextProblem(s, kind); !why.empty()) {
      return Fail(path + ' ' + why);
    }
    out = s;
    return true;
  }

  bool Number(const Json& j, const std::string& path, double& out) {
    if (!j.is_number()) return Wrong(path, j, "a number");
    // Whether a value out of a double's range ever reaches here depends on the parser; this check
    // also refuses any non-finite value that does.
    out = j.get<double>();
    if (!std::isfinite(out)) return Fail(path + " is not a finite number");
    return true;
  }

  // `j` at `path`: a list of rows of `table`, at most its maxRows, each an
  // object holding exactly a text for each of its first `count` columns
  // (those of the file's version); the cells of the others are blank.
  bool Rows(const Json& j, const std::string& path, const InputTable& table,
            std::vector<std::vector<std::string>>& rows,
            std::size_t count = std::size_t(-1)) {
    if (!j.is_array()) return Wrong(path, j, "a list");
    // The row limit is checked before any row is read, so an oversized list is refused whole.
    if (j.size() > table.maxRows) {
      return Fail(path + " holds " + std::to_string(j.size()) + ' ' +
                  RowWords(table) + ", more than the " +
                  std::to_string(table.maxRows) + " a design file holds");
    }
    const std::vector<std::string> names = ColumnNames(table, count);
    // Every row gets a cell for each column of the table, even when `count` is smaller, so the
    // columns a file's version lacks end up blank.
    rows.assign(j.size(), std::vector<std::string>(table.columns.size()));
    for (std::size_t k = 0; k < j.size(); ++k) {
      const std::string row = path + '[' + std::to_string(k) + ']';
      if (!Object(j[k], row, names)) return false;
      for (std::size_t c = 0; c < names.size(); ++c) {
        // Cell c of a row is read under the name of column c, which holds because ColumnNames
        // takes the columns in the table's order.
        if (!Text(j[k][names[c]], row + '.' + names[c], rows[k][c],
                  CellTextKind(table.columns[c]))) {
          return false;
        }
      }
    }
    return true;
  }

  bool Bool(const Json& j, const std::string& path, bool& out) {
    if (!j.is_boolean()) return Wrong(path, j, "true or false");
    out = j.get<bool>();
    return true;
  }

  static std::string Member(const std::string& path, const std::string& name) {
    return path.empty() ? name : path + "." + name;
  }

  bool Fail(std::string message) {
    error = std::move(message);
    return false;
  }

 private:
  // An empty path means the top of the file, which the message names as "the file".
  bool Wrong(const std::string& path, const Json& j, const char* expected) {
    return Fail((path.empty() ? std::string("the file") : path) + " must be " +
                expected + ", not " + TypeWords(j));
  }
};

std::vector<std::string> NamesOf(std::size_t first, std::size_t count) {
  std::vector<std::string> names;
  // The range first to first + count must lie within kInputFields.
  for (std::size_t i = first; i < first + count; ++i) {
    names.emplace_back(kInputFields[i].name);
  }
  return names;
}

std::vector<std::string> TitleBlockNames() {
  std::vector<std::string> names;
  for (const TitleBlockField& f : kTitleBlockFields) names.push_back(CamelName(f));
  return names;
}

bool ReadFile(const Json& top, Reader& r, DesignFile& file) {
  // What the file is and which version, before its members: a newer
  // version may well have others.
  if (!top.is_object()) {
    // The format is checked before the members, so a JSON file of some other kind is called "not a
    // KORVEN design file" instead of getting an error about its members.
    return r.Fail("not a KORVEN design file: the file must be an object, "
                  "not " + TypeWords(top));
  }
  const auto format = top.find("format");
  if (format == top.end()) {
    return r.Fail("not a KORVEN design file: member format is missing");
  }
  if (!format->is_string() || *format != kDesignFileFormat) {
    return r.Fail("not a KORVEN design file: format must be \"" +
                  std::string(kDesignFileFormat) + "\"");
  }
  const auto version = top.find("version");
  if (version == top.end()) return r.Fail("member version is missing");
  // A float such as 2.0 is refused as a whole number, and is named as a number with decimals
  // instead of by its type.
  if (!version->is_number_integer()) {
    return r.Fail("version must be a whole number, not " +
                  (version->is_number() ? std::string("a number with decimals")
                                        : TypeWords(*version)));
  }
  // An unsigned version above the newest this build reads is refused before its members are
  // checked, so a newer file's extra members give the version message instead of "unknown member".
  if (version->is_number_unsigned()) {
    const auto v = version->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(kDesignFileVersion)) {
      return r.Fail("version " + std::to_string(v) +
                    " is newer than this KORVEN reads (1 to " +
                    std::to_string(kDesignFileVersion) +
                    "): the file was written by a newer KORVEN");
    }
  }
  // This catches 0 and negative versions, which nlohmann stores as signed integers. Unsigned
  // values reaching here are already at most kDesignFileVersion.
  if (version->get<std::int64_t>() < 1) {
    return r.Fail("version " + std::to_string(version->get<std::int64_t>()) +
                  " is not a version of a KORVEN design file");
  }
  file.format = kDesignFileFormat;
  file.version = static_cast<int>(version->get<std::int64_t>());

  // This call confirms that every member exists, so the operator[] lookups on the const object
  // below only read members that are present.
  if (!r.Object(top, "", TopMembers(file.version))) return false;

  const Json& title = top["titleBlock"];
  if (!r.Object(title, "titleBlock", TitleBlockNames())) return false;
  for (const TitleBlockField& f : kTitleBlockFields) {
    const std::string path = "titleBlock." + CamelName(f);
    // Each title block field is reached through its pointer-to-member, so reading, writing and
    // comparing all visit the same fields in the same order.
    std::string& text = file.titleBlock.*f.member;
    if (!r.Text(title[CamelName(f)], path, text, TextKind::Line)) return false;
  }

  const Json& inputs = top["inputs"];
  // Typed inputs take the first kTypedInputCount entries of kInputFields, and design data takes
  // the kDesignDataCount entries after them.
  if (!r.Object(inputs, "inputs", NamesOf(0, kTypedInputCount))) return false;
  for (std::size_t i = 0; i < kTypedInputCount; ++i) {
    const char* name = kInputFields[i].name;
    if (!r.Text(inputs[name], std::string("inputs.") + name, file.inputs[i],
                kInputFields[i].kind == InputKind::Number ? TextKind::Number
                                                          : TextKind::Text)) {
      return false;
    }
  }

  const Json& data = top["designData"];
  if (!r.Object(data, "designData", NamesOf(kTypedInputCount, kDesignDataCount))) {
    return false;
  }
  for (std::size_t i = 0; i < kDesignDataCount; ++i) {
    const char* name = kInputFields[kTypedInputCount + i].name;
    // Design data are stored as JSON numbers, not texts, so they carry no separator and need no
    // conversion.
    if (!r.Number(data[name], std::string("designData.") + name,
                  file.designData[i])) {
      return false;
    }
  }

  const Json& cases = top["loadCases"];
  if (!r.Object(cases, "loadCases", kLoadCasesMembers)) return false;
  if (!r.Text(cases["firstName"], "loadCases.firstName",
              file.loadCases.firstName)) {
    return false;
  }
  const Json& more = cases["more"];
  if (!more.is_array()) {
    return r.Fail("loadCases.more must be a list, not " + TypeWords(more));
  }
  // The first case is held apart from the list, so the list holds at most kDesignFileMaxCases - 1
  // rows. Rows then also applies the table's own maxRows.
  if (more.size() + 1 > kDesignFileMaxCases) {
    return r.Fail("more than " + std::to_string(kDesignFileMaxCases) +
                  " load cases");
  }
  std::vector<std::vector<std::string>> rows;
  if (!r.Rows(more, "loadCases.more", kLoadCaseTable, rows)) return false;
  file.loadCases.more.reserve(rows.size());
  for (const std::vector<std::string>& row : rows) {
    file.loadCases.more.push_back(CaseOfRow(row));
  }

  // A file of version 1 has no soil profile: the program's.
  if (file.version >= 2) {
    const std::string name = kSoilTable.name;
    const Json& soil = top[name];
    if (!r.Object(soil, name, kSoilMembers)) return false;
    // A version 2 file's rows must hold exactly the columns before py and k; a version 3 file's
    // rows must hold them all.
    if (!r.Rows(soil["layers"], name + ".layers", kSoilTable,
                file.soil.layers.rows, SoilColumnsOf(file.version)) ||
        !r.Text(soil["waterTable"], name + ".waterTable", file.soil.waterTable,
                TextKind::Number)) {
      return false;
    }
  }

  // A file before version 3 has no settings: the program's.
  if (file.version >= 3) {
    const Json& lateral = top[kLateralMember];
    if (!r.Object(lateral, kLateralMember, LateralNames())) return false;
    for (std::size_t i = 0; i < kLateralFields.size(); ++i) {
      const LateralField& f = kLateralFields[i];
      const std::string path = std::string(kLateralMember) + '.' + f.name;
      std::string& text = file.lateral.texts[i];
      if (!r.Text(lateral[f.name], path, text)) return false;
      // Whether a setting must be a number depends on its text: a ChoiceOrNumber text that names a
      // choice needs no number check.
      if (StoredAsNumber(f, text)) {
        if (const std::string why = DesignTextProblem(text, TextKind::Number);
            !why.empty()) {
          return r.Fail(path + ' ' + why +
                        (f.kind == SettingKind::ChoiceOrNumber
                             ? " nor one of " + ChoicesText(f)
                             : std::string()));
        }
      }
    }
  }

  const Json& options = top["options"];
  if (!r.Object(options, "options", kOptionsMembers)) return false;
  // The result of this last check is the result of the whole read.
  return r.Bool(options["eitherDirection"], "options.eitherDirection",
                file.loadCases.eitherDirection);
}

}  // namespace

std::string DesignTextProblem(std::string_view text, TextKind kind) {
  // The length limit is checked first, so an overlong text is reported by its size and is never
  // scanned for UTF-8.
  if (text.size() > kDesignFileMaxText) {
    return "is " + std::to_string(text.size()) + " bytes long, more than the " +
           std::to_string(kDesignFileMaxText) + " a design file holds";
  }
  if (!IsUtf8(text)) return "is not UTF-8 text";
  switch (kind) {
    case TextKind::Text:
      break;
    case TextKind::Line:
      // Bytes 0x00 to 0x1F and 0x7F are refused. Bytes of multi-byte UTF-8 characters are all 0x80
      // or above, so accented letters pass.
      if (std::any_of(text.begin(), text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
          })) {
        return "holds a control character (a line break, a tab); a field "
               "of the title block is one line of text";
      }
      break;
    case TextKind::Number:
      // Numbers are stored with a point whatever separator the user works with, so they are parsed
      // here with '.'.
      if (!Blank(text) && !ParseNumber(text, '.')) {
        return "\"" + std::string(text) +
               "\" is not a number written with a decimal point";
      }
      break;
  }
  return std::string();
}

std::array<double, kDesignDataCount> DefaultDesignData() {
  std::array<double, kDesignDataCount> values{};
  for (std::size_t i = 0; i < kDesignDataCount; ++i) {
    // The defaults follow the same index offset as reading, past the typed inputs.
    values[i] = DefaultValue(kInputFields[kTypedInputCount + i]);
  }
  return values;
}

bool operator==(const DesignFile& a, const DesignFile& b) {
  for (const TitleBlockField& f : kTitleBlockFields) {
    if (a.titleBlock.*f.member != b.titleBlock.*f.member) return false;
  }
  // The version is not among the fields compared, so a file read at an older version can equal its
  // rewrite at the current one.
  if (a.format != b.format || a.inputs != b.inputs ||
      a.soil.layers.rows != b.soil.layers.rows ||
      a.soil.waterTable != b.soil.waterTable ||
      a.lateral.texts != b.lateral.texts ||
      a.designData != b.designData ||
      a.loadCases.firstName != b.loadCases.firstName ||
      a.loadCases.eitherDirection != b.loadCases.eitherDirection ||
      a.loadCases.more.size() != b.loadCases.more.size()) {
    return false;
  }
  for (std::size_t k = 0; k < a.loadCases.more.size(); ++k) {
    const LoadCaseTexts& x = a.loadCases.more[k];
    const LoadCaseTexts& y = b.loadCases.more[k];
    if (x.name != y.name || x.P != y.P || x.M != y.M || x.H != y.H) return false;
  }
  return true;
}

namespace {

// The rows of `table` as a design file lists them; a cell a row lacks is
// written empty (and the file does not read back as the same design).
OrderedJson RowsJson(const InputTable& table,
                     const std::vector<std::vector<std::string>>& rows) {
  // Each row object is keyed by every column of the table in order, so the reader's exact-members
  // check of a current-version file finds them all.
  OrderedJson list = OrderedJson::array();
  for (const std::vector<std::string>& row : rows) {
    OrderedJson object = OrderedJson::object();
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      // A row shorter than the table gets empty cells here, which reads back as a different
      // design, so CheckedDesignFile then refuses to save it.
      object[table.columns[c].name] = c < row.size() ? row[c] : std::string();
    }
    list.push_back(std::move(object));
  }
  return list;
}

}  // namespace

std::string WriteDesignFile(const DesignFile& file) {
  OrderedJson top = OrderedJson::object();
  top["format"] = file.format;
  // The current version is always written, and so are the soil and lateral members, so a file read
  // at an older version is saved in the newest layout.
  top["version"] = kDesignFileVersion;
  OrderedJson& title = top["titleBlock"] = OrderedJson::object();
  for (const TitleBlockField& f : kTitleBlockFields) {
    title[CamelName(f)] = file.titleBlock.*f.member;
  }
  OrderedJson& inputs = top["inputs"] = OrderedJson::object();
  for (std::size_t i = 0; i < kTypedInputCount; ++i) {
    inputs[kInputFields[i].name] = file.inputs[i];
  }
  OrderedJson& data = top["designData"] = OrderedJson::object();
  for (std::size_t i = 0; i < kDesignDataCount; ++i) {
    data[kInputFields[kTypedInputCount + i].name] = file.designData[i];
  }
  OrderedJson& cases = top[kLoadCaseTable.name] = OrderedJson::object();
  cases["firstName"] = file.loadCases.firstName;
  std::vector<std::vector<std::string>> more;
  more.reserve(file.loadCases.more.size());
  for (const LoadCaseTexts& c : file.loadCases.more) more.push_back(CaseRow(c));
  cases["more"] = RowsJson(kLoadCaseTable, more);
  OrderedJson& soil = top[kSoilTable.name] = OrderedJson::object();
  soil["layers"] = RowsJson(kSoilTable, file.soil.layers.rows);
  soil["waterTable"] = file.soil.waterTable;
  OrderedJson& lateral = top[kLateralMember] = OrderedJson::object();
  for (std::size_t i = 0; i < kLateralFields.size(); ++i) {
    lateral[kLateralFields[i].name] = file.lateral.texts[i];
  }
  top["options"] =
      OrderedJson{{"eitherDirection", file.loadCases.eitherDirection}};
  // Indent 2, with ensure_ascii false so non-ASCII text is written as UTF-8. The replace handler
  // puts U+FFFD in place of invalid UTF-8 instead of throwing; the changed text then fails the
  // read-back comparison.
  return top.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

DesignFileResult ReadDesignFile(std::string_view bytes) {
  DesignFileResult result;
  // The size limit is applied before parsing, so very large inputs are never parsed.
  if (bytes.size() > kDesignFileMaxBytes) {
    result.error = "larger than 1 MiB (" + std::to_string(bytes.size()) +
                   " bytes): not a KORVEN design file";
    return result;
  }
  try {
    Json top;
    try {
      // The arguments are no callback, exceptions allowed and comments not ignored, so a file
      // containing comments is refused as not JSON.
      top = Json::parse(bytes.begin(), bytes.end(), nullptr, true, false);
    } catch (const Json::parse_error& e) {
      const auto [line, column] = LineColumn(bytes, e.byte);
      const std::string where = "line " + std::to_string(line) + ", column " +
                                std::to_string(column);
      const std::string reason = ParseReason(e.what());
      // nlohmann reports invalid UTF-8 as a parse error, and here it gets a shorter message of its
      // own.
      result.error = reason.find("UTF-8") != std::string::npos
                         ? "not UTF-8 text at " + where
                         : "not JSON at " + where + ": " + reason;
      return result;
    } catch (const Json::exception& e) {
      // A number beyond what a double holds (1e999).
      const std::string what = e.what();
      // nlohmann messages start with a bracketed id followed by "] ", and only the text after it
      // is kept.
      const std::size_t at = what.find("] ");
      result.error = "not JSON: " +
                     (at == std::string::npos ? what : what.substr(at + 2));
      return result;
    }
    Reader reader;
    if (!ReadFile(top, reader, result.file)) {
      result.error = reader.error;
      // A failed read returns an empty DesignFile, never one partly filled up to the first error.
      result.file = DesignFile();
      return result;
    }
    result.ok = true;
  } catch (const std::exception& e) {
    // The outer catch resets the whole result for any other exception, such as a failed
    // allocation, so ok is false and the file is empty.
    result = DesignFileResult();
    result.error = std::string("cannot be read: ") + e.what();
  }
  return result;
}

std::string CheckedDesignFile(const DesignFile& file, std::string& bytes) {
  bytes = WriteDesignFile(file);
  // The bytes are read back with the same reader that opening uses, and must give an equal
  // DesignFile. This catches anything the writer changed, such as replaced bytes, short rows or a
  // file over the size limit.
  const DesignFileResult back = ReadDesignFile(bytes);
  if (!back.ok) return "the file would not open again: " + back.error;
  if (!(back.file == file)) {
    return "the file would not open again as the same design";
  }
  return std::string();
}

std::string SaveDesignFile(const std::filesystem::path& path,
                           const DesignFile& file) {
  std::string bytes;
  // Nothing touches the disk unless the bytes pass the round-trip check; ReplaceFile's own result
  // is returned as it stands.
  if (std::string why = CheckedDesignFile(file, bytes); !why.empty()) {
    return why;
  }
  return ReplaceFile(path, bytes);
}

namespace {

// A typed number text as a design file holds it (StoredNumber), or why
// not, after `caption`, the field's or cell's name.
std::string StoreNumber(const std::string& caption, const std::string& text,
                        char sep, std::string& stored) {
  // The size and UTF-8 checks run first, so a text that is not UTF-8 is named as such instead of
  // as "not a number".
  if (const std::string why = DesignTextProblem(text, TextKind::Text);
      !why.empty()) {
    return caption + ' ' + why;
  }
  const std::optional<std::string> s = StoredNumber(text, sep);
  if (!s) {
    return caption + ": \"" + text + "\" is not a number; a number field is "
           "saved as a number or empty";
  }
  stored = *s;
  return std::string();
}

// One row of `table` as typed with `sep`, as a design file holds it, or
// why not, naming the cell after `row` (CellCaption): a cell for each
// column, a name a text the file takes, a number blank or a number.
std::string StoreRow(const InputTable& table,
                     const std::vector<std::string>& typed,
                     const std::string& row, char sep,
                     std::vector<std::string>& stored) {
  const std::size_t columns = table.columns.size();
  // A row must have exactly one cell per column. The cell count in the message lets a mismatch be
  // told apart from a bad cell.
  if (typed.size() != columns) {
    return row + " has " + std::to_string(typed.size()) + " cells, not one "
           "for each of the " + std::to_string(columns) + " columns";
  }
  // `stored` is refilled from empty, so cells left over from a previous row do not survive.
  stored.assign(columns, std::string());
  for (std::size_t c = 0; c < columns; ++c) {
    const TableColumn& column = table.columns[c];
    const std::string caption = CellCaption(row, column);
    if (column.kind != CellKind::Text) {
      if (std::string why = StoreNumber(caption, typed[c], sep, stored[c]);
          !why.empty()) {
        return why;
      }
      continue;
    }
    if (const std::string why = DesignTextProblem(typed[c], TextKind::Text);
        !why.empty()) {
      return caption + ' ' + why;
    }
    stored[c] = typed[c];
  }
  return std::string();
}

// How a refusal names a layer as typed: "Soil profile, layer 2 (stiff
// clay)", as the reading of the profile does.
std::string LayerRowCaption(std::size_t k, const std::vector<std::string>& row) {
  std::string caption = "Soil profile, layer " + std::to_string(k + 1);
  // A name is shown only when it is non-blank, one line, and at most 64 bytes, so the caption
  // stays one short line; otherwise only the layer number appears.
  if (row.size() > kSoilName && !IsBlankText(row[kSoilName]) &&
      DesignTextProblem(row[kSoilName], TextKind::Line).empty() &&
      row[kSoilName].size() <= 64) {
    caption += " (" + row[kSoilName] + ')';
  }
  return caption;
}

}  // namespace

std::string MakeDesignFile(const InputTexts& texts, char sep,
                           const TitleBlock& titleBlock,
                           const LoadCases& loadCases, DesignFile& out,
                           InputNaming naming) {
  // This overload saves an empty soil profile; SoilTexts() is passed on to the next overload.
  return MakeDesignFile(texts, sep, titleBlock, loadCases, SoilTexts(), out,
                        naming);
}

std::string MakeDesignFile(const InputTexts& texts, char sep,
                           const TitleBlock& titleBlock,
                           const LoadCases& loadCases, const SoilTexts& soil,
                           DesignFile& out, InputNaming naming) {
  // This overload saves with default-constructed lateral settings.
  return MakeDesignFile(texts, sep, titleBlock, loadCases, soil,
                        LateralTexts(), out, naming);
}

std::string MakeDesignFile(const InputTexts& texts, char sep,
                           const TitleBlock& titleBlock,
                           const LoadCases& loadCases, const SoilTexts& soil,
                           const LateralTexts& lateral, DesignFile& out,
                           InputNaming naming) {
  // `out` is reset first, so an early refusal leaves it empty instead of partly filled.
  out = DesignFile();
  // Each text as the reader will take it, or the field it is in and why
  // not: what is saved opens again, as it was typed.
  for (const TitleBlockField& f : kTitleBlockFields) {
    const std::string& text = titleBlock.*f.member;
    if (const std::string why = DesignTextProblem(text, TextKind::Line);
        !why.empty()) {
      std::string caption = f.caption;
      // The failing field is named in the caller's terms: its caption, its command-line option, or
      // its column name.
      if (naming == InputNaming::Option) caption = std::string("--") + f.option;
      if (naming == InputNaming::Column) caption = CamelName(f);
      return "the title block's " + caption + ' ' + why;
    }
  }
  out.titleBlock = titleBlock;
  for (std::size_t i = 0; i < kTypedInputCount; ++i) {
    const InputField& f = kInputFields[i];
    const std::string caption = InputCaption(f, naming);
    if (f.kind == InputKind::Number) {
      if (std::string why = StoreNumber(caption, texts[i], sep, out.inputs[i]);
          !why.empty()) {
        return why;
      }
      continue;
    }
    if (const std::string why = DesignTextProblem(texts[i], TextKind::Text);
        !why.empty()) {
      return caption + ' ' + why;
    }
    out.inputs[i] = texts[i];
  }
  for (std::size_t i = 0; i < kDesignDataCount; ++i) {
    const InputField& f = kInputFields[kTypedInputCount + i];
    const std::string& text = texts[kTypedInputCount + i];
    // A blank datum is stored as its default value, so a file never holds a blank design datum.
    if (Blank(text)) {
      out.designData[i] = DefaultValue(f);
      continue;
    }
    // A datum is parsed with the separator in force and stored as a double, not as the typed text.
    const std::optional<double> value = ParseNumber(text, sep);
    if (!value) {
      return std::string("the design datum ") + InputCaption(f, naming) +
             " \"" + text + "\" is not a number";
    }
    out.designData[i] = *value;
  }
  if (const std::string why =
          DesignTextProblem(loadCases.firstName, TextKind::Text);
      !why.empty()) {
    return "the name of the first load case " + why;
  }
  out.loadCases.firstName = loadCases.firstName;
  out.loadCases.eitherDirection = loadCases.eitherDirection;
  if (loadCases.more.size() + 1 > kDesignFileMaxCases) {
    return std::to_string(loadCases.more.size() + 1) +
           " load cases, more than the " + std::to_string(kDesignFileMaxCases) +
           " a design file holds";
  }
  out.loadCases.more.resize(loadCases.more.size());
  for (std::size_t k = 0; k < loadCases.more.size(); ++k) {
    const LoadCaseTexts& c = loadCases.more[k];
    LoadCaseTexts& stored = out.loadCases.more[k];
    // Extra cases are numbered from 2 because the first case is held apart. An unnamed case is
    // called "load case 2", while a named one is called by its quoted name.
    const std::string which = "load case " + std::to_string(k + 2);
    if (const std::string why = DesignTextProblem(c.name, TextKind::Text);
        !why.empty()) {
      return "the name of " + which + ' ' + why;
    }
    std::vector<std::string> row;
    if (std::string why = StoreRow(
            kLoadCaseTable, CaseRow(c),
            c.name.empty() ? which : "load case \"" + c.name + '"', sep, row);
        !why.empty()) {
      return why;
    }
    stored = CaseOfRow(row);
  }
  // The soil profile: its layers, and the depth of the water table.
  if (soil.layers.rows.size() > kSoilTable.maxRows) {
    return "the soil profile has " + std::to_string(soil.layers.rows.size()) +
           " layers, more than the " + std::to_string(kSoilTable.maxRows) +
           " a design file holds";
  }
  out.soil.layers.rows.resize(soil.layers.rows.size());
  for (std::size_t k = 0; k < soil.layers.rows.size(); ++k) {
    const std::vector<std::string>& typed = soil.layers.rows[k];
    if (std::string why = StoreRow(kSoilTable, typed, LayerRowCaption(k, typed),
                                   sep, out.soil.layers.rows[k]);
        !why.empty()) {
      return why;
    }
  }
  if (std::string why =
          StoreNumber("Soil profile, the depth of the water table",
                      soil.waterTable, sep, out.soil.waterTable);
      !why.empty()) {
    return why;
  }
  // The settings: a number with a point, a choice as typed.
  for (std::size_t i = 0; i < kLateralFields.size(); ++i) {
    const LateralField& f = kLateralFields[i];
    const std::string& text = lateral.texts[i];
    const std::string caption = LateralCaption(f, naming);
    // A choice may be typed with surrounding blanks and is stored trimmed, so " none " and "none"
    // save alike.
    const std::string_view trimmed = TrimBlank(text);
    if (f.kind == SettingKind::ChoiceOrNumber &&
        ChoiceIndex(f.choices, trimmed) >= 0) {
      out.lateral.texts[i] = std::string(trimmed);
      continue;
    }
    if (StoredAsNumber(f, text)) {
      if (std::string why = StoreNumber(caption, text, sep, out.lateral.texts[i]);
          !why.empty()) {
        // For a ChoiceOrNumber setting, the message names both forms it accepts, replacing
        // StoreNumber's own message.
        if (f.kind == SettingKind::ChoiceOrNumber) {
          why = caption + ": \"" + text + "\" is neither one of " +
                ChoicesText(f) + " nor a number";
        }
        return why;
      }
      continue;
    }
    if (const std::string why = DesignTextProblem(text, TextKind::Text);
        !why.empty()) {
      return caption + ' ' + why;
    }
    out.lateral.texts[i] = text;
  }
  // Whatever the rules above missed (a file beyond the reader's size) is
  // still refused, not written.
  std::string bytes;
  // The final round trip is also what MakeDesignFile returns, so an empty string means the design
  // will reopen as the same design.
  return CheckedDesignFile(out, bytes);
}

namespace {

// A stored row of `table` with the separator `sep` in its numbers.
std::vector<std::string> ShownRow(const InputTable& table,
                                  std::vector<std::string> row, char sep) {
  // Only cells that exist in both the row and the table are converted, so a short or long row
  // passes without going out of range.
  for (std::size_t c = 0; c < row.size() && c < table.columns.size(); ++c) {
    if (table.columns[c].kind != CellKind::Text) row[c] = ShownNumber(row[c], sep);
  }
  return row;
}

}  // namespace

DesignTexts ApplyDesignFile(const DesignFile& file, char sep) {
  DesignTexts d;
  d.titleBlock = file.titleBlock;
  for (std::size_t i = 0; i < kTypedInputCount; ++i) {
    d.texts[i] = kInputFields[i].kind == InputKind::Number
                     ? ShownNumber(file.inputs[i], sep)
                     : file.inputs[i];
  }
  for (std::size_t i = 0; i < kDesignDataCount; ++i) {
    const InputField& f = kInputFields[kTypedInputCount + i];
    const double v = file.designData[i];
    // A datum equal to its default is shown as the default's text, and any other value as the
    // shortest number text with the separator in force.
    d.texts[kTypedInputCount + i] =
        IsDefaultValue(f, v) ? DefaultTextShown(f, sep) : ShortestNumber(v, sep);
  }
  d.loadCases.firstName = file.loadCases.firstName;
  d.loadCases.eitherDirection = file.loadCases.eitherDirection;
  d.loadCases.more.reserve(file.loadCases.more.size());
  for (const LoadCaseTexts& c : file.loadCases.more) {
    d.loadCases.more.push_back(
        CaseOfRow(ShownRow(kLoadCaseTable, CaseRow(c), sep)));
  }
  d.soil.layers.rows.reserve(file.soil.layers.rows.size());
  for (const std::vector<std::string>& row : file.soil.layers.rows) {
    d.soil.layers.rows.push_back(ShownRow(kSoilTable, row, sep));
  }
  d.soil.waterTable = ShownNumber(file.soil.waterTable, sep);
  for (std::size_t i = 0; i < kLateralFields.size(); ++i) {
    const std::string& stored = file.lateral.texts[i];
    // The same text-dependent rule as on reading decides whether a setting gets the separator. A
    // choice name is shown as stored.
    d.lateral.texts[i] = StoredAsNumber(kLateralFields[i], stored)
                             ? ShownNumber(stored, sep)
                             : stored;
  }
  return d;
}

}  // namespace korven
