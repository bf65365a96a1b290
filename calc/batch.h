#pragma once
// A table of cases run row by row: CSV in, CSV (or one JSON object a line)
// out, one row held at a time.

#include <cstdio>
#include <string>

namespace korven::calc {

// With the comma as decimal separator the fields of a table are separated
// by semicolons, as spreadsheets write them where the comma is the decimal
// separator; otherwise by commas.
inline char CsvDelimiter(char sep) { return sep == ',' ? ';' : ','; }

struct BatchOptions {
  char sep = '.';     // decimal separator of the texts in and out
  bool json = false;  // one JSON object a line instead of CSV
};

struct BatchSummary {
  long rows = 0;    // cases read (blank lines not counted)
  long failed = 0;  // rows that could not be computed
  // Set when the table as a whole cannot be processed (no header, unknown
  // or missing column, a read or write error); rows after it are not read.
  std::string tableError;
};

// Reads the table from the file descriptor `in` and writes the results to
// `out`. The header row names the inputs in any order; capSide, capDepth,
// earthLevel and capPenetration may be left out. A row that cannot be read
// or computed gets its error and the rows after it still compute.
BatchSummary RunBatch(int in, std::FILE* out, const BatchOptions& options);

}  // namespace korven::calc
