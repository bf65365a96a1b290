// Fuzz target: whole tables through korven-calc --batch (RunBatch), as a
// user or a script would feed them, read from a memory file.
//
// Input: the first byte chooses the run (bit 0: ',' decimals and ';'
// between fields; bit 1: JSON; bit 2: also run with two workers, whose
// output must be the same bytes; bits 3-7 from 24 on: the rest repeated
// 8^(bits - 24) times, up to 8 MiB, so records far past the reader's
// bounds are tried); the rest is the table. The table is cut after 8192
// line breaks (a design run under the sanitizers takes some 0.1 ms).
//
// Besides crashes, leaks, memory limits (-rss_limit_mb, -malloc_limit_mb)
// and hangs, a run aborts when its output is not a table: a CSV record
// whose field count differs from the header's, a JSON line that does not
// parse, or a row count that differs from the rows written.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "calc/batch.h"

namespace {

using korven::calc::BatchOptions;
using korven::calc::BatchSummary;

constexpr std::size_t kMaxExpanded = std::size_t{8} << 20;
constexpr std::size_t kMaxLineBreaks = 8192;

int g_fd = -1;  // the memory file holding the table

[[noreturn]] void Broken(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "batch run broke its promise: %s %s\n", what,
               detail.substr(0, 300).c_str());
  std::abort();
}

struct Run {
  BatchSummary summary;
  std::string out;
};

Run RunTable(const BatchOptions& options) {
  if (::lseek(g_fd, 0, SEEK_SET) != 0) Broken("cannot rewind the memory file");
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = ::open_memstream(&buffer, &size);
  if (out == nullptr) Broken("cannot open a memory stream");
  Run run;
  run.summary = korven::calc::RunBatch(g_fd, out, options);
  std::fclose(out);
  run.out.assign(buffer, size);
  std::free(buffer);
  return run;
}

// The fields of each record of a CSV text as korven-calc writes it (quoted
// fields, quotes doubled inside), counted independently of its reader.
void CheckCsv(const std::string& text, char delimiter, long rows) {
  long records = 0;
  std::size_t headerFields = 0;
  std::size_t fields = 1;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          ++i;
        } else {
          quoted = false;
        }
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == delimiter) {
      ++fields;
    } else if (c == '\n') {
      if (records == 0) headerFields = fields;
      if (fields != headerFields) {
        Broken("a record's field count differs from the header's",
               std::to_string(fields) + " vs " + std::to_string(headerFields));
      }
      ++records;
      fields = 1;
    }
  }
  if (quoted || fields != 1) Broken("the output ends inside a record");
  if (records != (text.empty() ? 0 : rows + 1)) {
    Broken("rows written differ from rows read",
           std::to_string(records) + " vs " + std::to_string(rows));
  }
}

void CheckJson(const std::string& text, long rows) {
  long lines = 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) Broken("a JSON line is not ended");
    const auto j = nlohmann::json::parse(rest.substr(0, end), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("extra") ||
        !j.contains("error")) {
      Broken("a JSON line is no result object", std::string(rest.substr(0, end)));
    }
    rest.remove_prefix(end + 1);
    ++lines;
  }
  if (lines != rows) Broken("rows written differ from rows read");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_fd = ::memfd_create("korven_batch_fuzz", 0);
  if (g_fd < 0) {
    std::perror("korven batch fuzzer: memfd_create");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t breaks = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if ((body[i] == '\n' || body[i] == '\r') && ++breaks == kMaxLineBreaks) {
      body = body.substr(0, i + 1);
      break;
    }
  }
  std::size_t repeat = 1;
  if ((flags >> 3) >= 24 && !body.empty()) {
    repeat = std::size_t{1} << (3 * ((flags >> 3) - 24));
    repeat = std::min(repeat, kMaxExpanded / body.size());
    if (breaks > 0) repeat = std::min(repeat, kMaxLineBreaks / breaks);
    repeat = std::max<std::size_t>(repeat, 1);
  }
  if (::ftruncate(g_fd, 0) != 0) Broken("cannot empty the memory file");
  if (::lseek(g_fd, 0, SEEK_SET) != 0) Broken("cannot rewind the memory file");
  std::string table;
  table.reserve(body.size() * repeat);
  for (std::size_t i = 0; i < repeat; ++i) table.append(body);
  for (std::string_view rest = table; !rest.empty();) {
    const ssize_t n = ::write(g_fd, rest.data(), rest.size());
    if (n <= 0) Broken("cannot fill the memory file");
    rest.remove_prefix(static_cast<std::size_t>(n));
  }

  BatchOptions options;
  options.sep = flags & 1 ? ',' : '.';
  options.json = (flags & 2) != 0;
  options.jobs = 1;
  const Run one = RunTable(options);
  const BatchSummary& s = one.summary;
  if (!s.writeError.empty()) Broken("a memory stream failed", s.writeError);
  if (s.failed < 0 || s.failed > s.rows) Broken("more rows failed than were read");
  if (options.json) {
    CheckJson(one.out, s.rows);
  } else {
    CheckCsv(one.out, korven::calc::CsvDelimiter(options.sep), s.rows);
  }
  if (flags & 4) {
    options.jobs = 2;
    const Run two = RunTable(options);
    if (two.out != one.out || two.summary.rows != s.rows ||
        two.summary.failed != s.failed ||
        two.summary.tableError != s.tableError) {
      Broken("two workers wrote another table than one");
    }
  }
  return 0;
}
