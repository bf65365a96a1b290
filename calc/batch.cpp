#include "calc/batch.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "calc/calc_host.h"
#include "calc/csv.h"
#include "calc/report.h"

namespace korven::calc {
namespace {

constexpr std::size_t kOutputChunk = 1 << 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<std::size_t> InputIndex(std::string_view name) {
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    if (name == kInputFields[i].name) return i;
  }
  return std::nullopt;
}

std::string ColumnList() {
  std::string list;
  for (const InputField& f : kInputFields) {
    if (!list.empty()) list += ", ";
    list += f.name;
  }
  return list;
}

// For every column of the table, the input it holds. Empty string on
// success, else what is wrong with the header.
std::string ReadHeader(std::vector<std::string> header,
                       std::vector<std::size_t>& columns) {
  if (!header.empty() && header[0].starts_with(kByteOrderMark)) {
    header[0].erase(0, kByteOrderMark.size());
  }
  std::array<bool, kInputFields.size()> seen{};
  columns.clear();
  for (const std::string& h : header) {
    const std::string_view name = Trimmed(h);
    const auto index = InputIndex(name);
    if (!index) {
      return "the header names an unknown column \"" + std::string(name) +
             "\"; the columns are " + ColumnList();
    }
    if (seen[*index]) {
      return "the header names the column " + std::string(name) + " twice";
    }
    seen[*index] = true;
    columns.push_back(*index);
  }
  for (std::size_t i = 0; i < kNumericInputCount; ++i) {
    if (!seen[i]) {
      return std::string("the header has no column ") + kInputFields[i].name +
             "; the first row must name the columns";
    }
  }
  return std::string();
}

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

}  // namespace

BatchSummary RunBatch(int in, std::FILE* out, const BatchOptions& options) {
  BatchSummary summary;
  const char delimiter = CsvDelimiter(options.sep);
  CsvReader reader(in, delimiter);
  Output output(out);
  auto writeFailed = [&] {
    summary.tableError =
        std::string("cannot write the results: ") + std::strerror(errno);
    return summary;
  };

  std::vector<std::string> fields;
  std::vector<std::size_t> columns;
  if (!reader.Next(fields)) {
    summary.tableError =
        reader.readError().empty()
            ? "the table is empty; its first row must name the columns"
            : "cannot read the table: " + reader.readError();
    return summary;
  }
  if (!reader.problem().empty()) {
    summary.tableError = "the header is not valid CSV: " + reader.problem();
    return summary;
  }
  summary.tableError = ReadHeader(fields, columns);
  if (!summary.tableError.empty()) return summary;
  if (!options.json) AppendCsvHeader(output.text, delimiter);

  CalcHost host(options.sep);
  CaseTexts texts;
  CaseResult unread;  // a row that could not be read as a case
  for (;;) {
    if (reader.drained() && !output.Write(true)) return writeFailed();
    if (!reader.Next(fields)) break;
    if (fields.size() == 1 && fields[0].empty() && columns.size() > 1 &&
        reader.problem().empty()) {
      continue;  // a blank line
    }
    ++summary.rows;
    for (std::string& t : texts) t.clear();
    for (std::size_t c = 0; c < columns.size() && c < fields.size(); ++c) {
      texts[columns[c]] = fields[c];
    }

    std::string problem;
    if (!reader.problem().empty()) {
      problem = reader.problem();
    } else if (fields.size() != columns.size()) {
      problem = std::to_string(fields.size()) +
                (fields.size() == 1 ? " field" : " fields") +
                " where the header has " + std::to_string(columns.size());
    }
    const CaseResult* result = nullptr;
    if (problem.empty()) {
      result = &host.Run(texts);
    } else {
      unread.outcome.error =
          "line " + std::to_string(reader.line()) + ": " + problem;
      result = &unread;
    }
    if (result->failed()) ++summary.failed;

    if (options.json) {
      output.text += CaseJson(texts, *result)
                         .dump(-1, ' ', false,
                               nlohmann::json::error_handler_t::replace);
      output.text += '\n';
    } else {
      AppendCsvRow(output.text, texts, *result, delimiter, options.sep);
    }
    if (!output.WriteIfFull()) return writeFailed();
  }
  if (!reader.readError().empty()) {
    summary.tableError = "cannot read the table: " + reader.readError();
  }
  if (!output.Write(true)) return writeFailed();
  return summary;
}

}  // namespace korven::calc
