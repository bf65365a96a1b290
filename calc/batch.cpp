#include "calc/batch.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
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
  for (std::size_t i = 0; i < kCaseFields.size(); ++i) {
    if (name == kCaseFields[i].name) return i;
  }
  return std::nullopt;
}

std::string ColumnList() {
  std::string list;
  for (const InputField& f : kCaseFields) {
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
  std::array<bool, kCaseFields.size()> seen{};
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
      return std::string("the header has no column ") + kCaseFields[i].name +
             "; the first row must name the columns";
    }
  }
  return std::string();
}

// One row of the table as read.
struct Row {
  CaseTexts texts;
  // Why the row cannot be read as a case ("line 6: 7 fields where the
  // header has 9"); empty when it can.
  std::string unreadable;
  long line = 0;  // of the input, where the row begins
};

// The rows of a table after its header, one record at a time.
class RowReader {
 public:
  enum class Read { kRow, kBlank, kEnd };

  RowReader(CsvReader& reader, std::vector<std::size_t> columns)
      : reader_(reader), columns_(std::move(columns)) {}

  // Reads the next record into `row` (untouched for a blank line). kEnd at
  // the end of the input or on a read error.
  Read Next(Row& row) {
    if (!reader_.Next(fields_)) return Read::kEnd;
    const std::string& problem = reader_.problem();
    if (fields_.size() == 1 && fields_[0].empty() && columns_.size() > 1 &&
        problem.empty()) {
      return Read::kBlank;
    }
    for (std::string& t : row.texts) t.clear();
    for (std::size_t c = 0; c < columns_.size() && c < fields_.size(); ++c) {
      row.texts[columns_[c]] = fields_[c];
    }
    row.unreadable.clear();
    row.line = reader_.line();
    if (!problem.empty() || fields_.size() != columns_.size()) {
      row.unreadable = "line " + std::to_string(reader_.line()) + ": ";
      if (!problem.empty()) {
        row.unreadable += problem;
      } else {
        row.unreadable += std::to_string(fields_.size()) +
                          (fields_.size() == 1 ? " field" : " fields") +
                          " where the header has " +
                          std::to_string(columns_.size());
      }
    }
    return Read::kRow;
  }

 private:
  CsvReader& reader_;
  std::vector<std::size_t> columns_;
  std::vector<std::string> fields_;
};

// Computes one row with `host` and appends its line of output. True when
// the row could not be computed.
bool AppendResult(CalcHost& host, const Row& row, const BatchOptions& options,
                  std::string& out) {
  // A row that could not be read as a case, or whose run failed; made only
  // then, a whole case result being no small thing to make for every row.
  std::optional<CaseResult> unread;
  const CaseResult* result = nullptr;
  if (row.unreadable.empty()) {
    result = &host.Run(row.texts);
    if (result->failed()) {
      // The run names the column; the table's user also needs the line.
      unread.emplace(*result);
      unread->outcome.error =
          "line " + std::to_string(row.line) + ": " + result->outcome.error;
      result = &*unread;
    }
  } else {
    unread.emplace();
    unread->outcome.error = row.unreadable;
    result = &*unread;
  }
  if (options.json) {
    out += CaseJson(row.texts, *result)
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += '\n';
  } else {
    AppendCsvRow(out, row.texts, *result, CsvDelimiter(options.sep),
                 options.sep);
  }
  return result->failed();
}

std::string WriteError() {
  return std::string("cannot write the results: ") + std::strerror(errno);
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

// Every row on the calling thread, written in chunks of output.
void RunRows(RowReader& rows, CsvReader& reader, const std::string& header,
             std::FILE* out, const BatchOptions& options,
             BatchSummary& summary) {
  Output output(out);
  output.text += header;
  CalcHost host(options.sep, std::nullopt, InputNaming::Column);
  Row row;
  for (;;) {
    if (reader.drained() && !output.Write(true)) {
      summary.tableError = WriteError();
      return;
    }
    const RowReader::Read read = rows.Next(row);
    if (read == RowReader::Read::kEnd) break;
    if (read == RowReader::Read::kBlank) continue;
    ++summary.rows;
    if (AppendResult(host, row, options, output.text)) ++summary.failed;
    if (!output.WriteIfFull()) {
      summary.tableError = WriteError();
      return;
    }
  }
  if (!reader.readError().empty()) {
    summary.tableError = "cannot read the table: " + reader.readError();
  }
  if (!output.Write(true)) summary.tableError = WriteError();
}

// Rows computed by several workers, each with its own host. The reader
// hands them over in chunks of consecutive rows; a chunk's output is
// written, in table order, by the worker that completes the next chunk to
// be written. A fixed ring of chunks bounds the rows in flight, and the
// chunks keep their strings, so a long table allocates nothing once the
// ring has gone round.
class ParallelRun {
 public:
  struct Chunk {
    std::vector<Row> rows;  // the first `count` are the chunk's rows
    std::size_t count = 0;
    std::size_t textSize = 0;  // bytes of input text held
    std::string out;           // the output, written and cleared in turn
    long failed = 0;
    bool flush = false;  // flush `out` once written
    bool done = false;   // computed, waiting to be written
  };

  // A chunk is handed over when it holds this many rows or bytes of input
  // text (or when the input has nothing more buffered).
  static constexpr std::size_t kChunkRows = 64;
  static constexpr std::size_t kChunkText = 1 << 16;

  ParallelRun(std::FILE* out, const BatchOptions& options)
      : out_(out), options_(options),
        ring_(4 * static_cast<std::size_t>(options.jobs)) {
    workers_.reserve(static_cast<std::size_t>(options.jobs));
    for (int i = 0; i < options.jobs; ++i) workers_.emplace_back([this] { Work(); });
  }
  ~ParallelRun() { Finish(); }

  // The chunk to fill next, once one is free; nullptr after a write error.
  Chunk* Fill() {
    std::unique_lock lock(mutex_);
    progress_.wait(lock, [&] {
      return filled_ - written_ < ring_.size() || !writeError_.empty();
    });
    return writeError_.empty() ? &Slot(filled_) : nullptr;
  }

  // Hands the chunk being filled to the workers.
  void Hand(bool flush) {
    {
      std::lock_guard lock(mutex_);
      Slot(filled_).flush = flush;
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

 private:
  Chunk& Slot(std::size_t sequence) { return ring_[sequence % ring_.size()]; }

  void Work() {
    CalcHost host(options_.sep, std::nullopt, InputNaming::Column);
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return stop_ || taken_ < filled_; });
      if (taken_ == filled_) return;
      Chunk& chunk = Slot(taken_++);
      lock.unlock();
      chunk.failed = 0;
      for (std::size_t i = 0; i < chunk.count; ++i) {
        if (AppendResult(host, chunk.rows[i], options_, chunk.out)) ++chunk.failed;
      }
      lock.lock();
      chunk.done = true;
      WriteDone(lock);
    }
  }

  // Writes the computed chunks that are next in table order, unless another
  // worker is at it. After a write error the rest are dropped unwritten.
  void WriteDone(std::unique_lock<std::mutex>& lock) {
    while (!writing_ && written_ < filled_ && Slot(written_).done) {
      writing_ = true;
      Chunk& chunk = Slot(written_);
      const bool writable = writeError_.empty();
      lock.unlock();
      std::string error;
      if (writable &&
          ((!chunk.out.empty() &&
            std::fwrite(chunk.out.data(), 1, chunk.out.size(), out_) !=
                chunk.out.size()) ||
           (chunk.flush && std::fflush(out_) != 0))) {
        error = WriteError();
      }
      chunk.out.clear();
      chunk.count = 0;
      chunk.textSize = 0;
      lock.lock();
      if (writeError_.empty()) writeError_ = std::move(error);
      failed_ += chunk.failed;
      chunk.done = false;
      ++written_;
      writing_ = false;
      progress_.notify_one();
    }
  }

  std::FILE* out_;
  const BatchOptions options_;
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
  bool writing_ = false;
  bool stop_ = false;
  long failed_ = 0;
  std::string writeError_;
};

// The rows read on the calling thread and computed by options.jobs workers.
void RunRowsInParallel(RowReader& rows, CsvReader& reader, std::string header,
                       std::FILE* out, const BatchOptions& options,
                       BatchSummary& summary) {
  ParallelRun run(out, options);
  ParallelRun::Chunk* chunk = run.Fill();
  chunk->out = std::move(header);
  bool unflushed = false;  // output handed over since the last flush
  // Hands the chunk over and takes the next; false after a write error.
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
    for (const std::string& t : row.texts) chunk->textSize += t.size();
    if ((chunk->count == ParallelRun::kChunkRows ||
         chunk->textSize >= ParallelRun::kChunkText) &&
        !hand(false)) {
      break;
    }
  }
  if (chunk != nullptr) run.Hand(true);
  std::string writeError;
  summary.failed = run.Finish(&writeError);
  if (!writeError.empty()) {
    summary.tableError = writeError;
  } else if (!reader.readError().empty()) {
    summary.tableError = "cannot read the table: " + reader.readError();
  }
}

}  // namespace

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

BatchSummary RunBatch(int in, std::FILE* out, const BatchOptions& options) {
  BatchSummary summary;
  const char delimiter = CsvDelimiter(options.sep);
  CsvReader reader(in, delimiter);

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
  std::string header;
  if (!options.json) AppendCsvHeader(header, delimiter);

  RowReader rows(reader, std::move(columns));
  if (options.jobs <= 1) {
    RunRows(rows, reader, header, out, options, summary);
  } else {
    RunRowsInParallel(rows, reader, std::move(header), out, options, summary);
  }
  return summary;
}

}  // namespace korven::calc
