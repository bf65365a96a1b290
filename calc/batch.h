#pragma once
// A table of cases: CSV in, CSV (or one JSON object a line) out, in table
// order, each row written as soon as it is computed. Rows are computed on
// one thread or several; a bounded number of rows is held at a time.

#include <cstdio>
#include <string>

namespace korven::calc {

// With the comma as decimal separator the fields of a table are separated
// by semicolons, as spreadsheets write them where the comma is the decimal
// separator; otherwise by commas.
inline char CsvDelimiter(char sep) { return sep == ',' ? ';' : ','; }

// The most rows of a table computed at once.
inline constexpr int kMaxJobs = 256;

// The number of cores this process may run on (its CPU affinity where the
// system tells it), from 1 to kMaxJobs.
int AvailableCores();

struct BatchOptions {
  char sep = '.';     // decimal separator of the texts in and out
  bool json = false;  // one JSON object a line instead of CSV
  // Rows computed at once, each by a worker thread with its own host; 1
  // computes every row on the calling thread.
  int jobs = 1;
};

struct BatchSummary {
  long rows = 0;    // cases read (blank lines not counted)
  long failed = 0;  // rows that could not be computed
  // Set when the table as a whole cannot be processed (no header, a
  // missing or repeated column, a record past the reader's bounds, a read
  // error); rows after it are not read.
  std::string tableError;
  // Set when the output could not be written; nothing more is written.
  std::string writeError;
};

// Why the results could not be written, given the system's error number:
// "cannot write the results: <reason>", as BatchSummary::writeError says it.
std::string ResultsWriteError(int error);

// Reads the table from the file descriptor `in` and writes the results to
// `out`. The header row names the columns in any order: every input but
// capSide, capDepth, earthLevel and capPenetration is required; the other
// columns (a pile mark, notes) are copied to the output as read; none may
// be named like a column the output adds (kOutputColumns). CSV out: the
// table's columns in its order, then those of kOutputColumns. JSON out:
// one object a line, the copied columns in its "extra" member. A row that
// cannot be read or computed gets its error and the rows after it still
// compute. Whenever the input has nothing more buffered (the next read may
// wait), every row read so far is written and `out` flushed as soon as it
// is computed, so rows piped in one by one come out one by one. Memory
// stays bounded whatever the input: a record past the reader's bounds
// (calc/csv.h) ends the table, and the text of the rows in flight is
// bounded.
BatchSummary RunBatch(int in, std::FILE* out, const BatchOptions& options);

}  // namespace korven::calc
