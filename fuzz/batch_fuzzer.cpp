// Fuzz target: whole tables through korven-calc --batch (RunBatch), as a
// user or a script would feed them, read from a memory file.
//
// Input: the first byte chooses the run (bit 0: ',' decimals and ';'
// between fields; bit 1: JSON; bit 2: the rows are the load cases of piles
// grouped by the column "pile" (--group-by pile); bit 3: the moment acts
// in either direction; bit 4: every pile stands in the one soil profile of
// --soil and --water-table, which refuses a table with soil columns; bit
// 5: every pile is analysed along its length and designed from the larger
// moment (--lateral-method envelope --stick-up 1), which refuses a table
// with columns of those settings; bits 6-7 are not used); the rest is the
// table, cut
// after 16 line breaks. run.sh limits inputs to 4096 bytes.
//
// Built for speed, since the rate decides how deep the fuzzer gets: a
// design run under the sanitizers takes some 0.35 ms and the rest of an
// input some 0.05 ms, so at most 16 rows keep an input within a few ms.
// Everything runs on the calling thread (one job), the memory file is made
// once and refilled, and the output goes to a memory stream. The target
// that also repeated inputs up to 8 MiB (some 20 ms an input) and ran every
// other one again on two worker threads (some 3 ms) made 48 inputs a
// second over 30 minutes. This one made 1 825 a second over 45 s at full
// length from a corpus of 765, and 1 403 074 inputs in 30 minutes (779 a
// second, on a core shared with builds: some 1 500 a second of its own
// time). Two jobs writing the same bytes as one, and
// records and piles past the reader's bounds in bounded memory, are ctests
// (tests/calc/korven_calc_test.cpp: SeveralJobsWriteTheSameBytesAsOneJob,
// RecordsPastTheBoundsEndTheTableInBoundedMemory,
// RecordsAtTheBoundsComputeInBoundedMemory,
// APileOfATableIsHeldWithinItsBounds).
//
// Besides crashes, leaks, memory limits (-rss_limit_mb, -malloc_limit_mb)
// and hangs, a run aborts when its output is not a table: a CSV record
// whose field count differs from the header's, a JSON line that does not
// parse, or a row count that differs from the rows written.

#include <sys/mman.h>
#include <unistd.h>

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

constexpr std::size_t kMaxLineBreaks = 16;
constexpr std::string_view kPileColumn = "pile";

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
  std::string_view table(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t breaks = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if ((table[i] == '\n' || table[i] == '\r') && ++breaks == kMaxLineBreaks) {
      table = table.substr(0, i + 1);
      break;
    }
  }
  // The same memory file for every input: emptied, filled and rewound.
  if (::ftruncate(g_fd, 0) != 0) Broken("cannot empty the memory file");
  for (std::string_view rest = table; !rest.empty();) {
    const ssize_t n = ::pwrite(g_fd, rest.data(), rest.size(),
                               static_cast<off_t>(table.size() - rest.size()));
    if (n <= 0) Broken("cannot fill the memory file");
    rest.remove_prefix(static_cast<std::size_t>(n));
  }

  BatchOptions options;
  options.sep = flags & 1 ? ',' : '.';
  options.json = (flags & 2) != 0;
  if (flags & 4) options.groupBy = std::string(kPileColumn);
  options.eitherDirection = (flags & 8) != 0;
  if (flags & 16) {
    // Two clays, the lower one's su measured, as --soil FILE would give.
    options.soil.layers.rows = {
        {"0", "soft clay", "4", "", "", ""},
        {options.sep == ',' ? "5,5" : "5.5", "stiff clay", "20", "120", "9",
         ""}};
    options.soil.waterTable = "2";
  }
  if (flags & 32) {
    options.lateral.texts[korven::kLateralMethod] = "envelope";
    options.lateral.texts[korven::kLateralStickUp] = "1";
  }
  options.jobs = 1;
  const Run run = RunTable(options);
  const BatchSummary& s = run.summary;
  if (!s.writeError.empty()) Broken("a memory stream failed", s.writeError);
  if (s.failed < 0 || s.failed > s.rows) Broken("more rows failed than were read");
  if (options.json) {
    CheckJson(run.out, s.rows);
  } else {
    CheckCsv(run.out, korven::calc::CsvDelimiter(options.sep), s.rows);
  }
  return 0;
}
