#pragma once
// A table of cases: CSV in, CSV (or one JSON object a line) out, in table
// order, each row written as soon as it is computed. Rows are computed on
// one thread or several; a bounded number of rows is held at a time.

#include <cstdio>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/design_run.h"
#include "analysis/input_tables.h"
#include "analysis/lateral_settings.h"
#include "analysis/load_cases.h"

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

// The most load cases of one pile in a table, and the most bytes of text
// its rows may hold together (as much as one record may).
inline constexpr std::size_t kMaxPileCases = kLoadCaseTable.maxRows;
inline constexpr std::size_t kMaxPileText = std::size_t{1} << 20;

// The column of a table that names the load case of its row, in a table
// whose rows are the load cases of piles.
inline constexpr std::string_view kCaseNameColumn = "name";

// The columns of a table that give the soil of its piles: one a column of
// the soil table, named by the table and the column ("soil.top",
// "soil.N", ...), and the depth of the water table.
inline constexpr std::string_view kWaterTableColumn = "waterTable";
// The number of them, and the name of the k-th: the soil table's columns
// in their order, then kWaterTableColumn.
inline constexpr std::size_t kSoilColumnCount = std::size(kSoilColumns) + 1;
std::string SoilColumnName(std::size_t k);

struct BatchOptions {
  char sep = '.';     // decimal separator of the texts in and out
  bool json = false;  // one JSON object a line instead of CSV
  // Rows computed at once, each by a worker thread with its own host; 1
  // computes every row on the calling thread.
  int jobs = 1;
  // The column by which the rows are the load cases of piles: consecutive
  // rows with the same text in it are one pile's, designed together and
  // written as one row. Empty: every row is a case of its own.
  std::string groupBy;
  // The soil profile of every pile (--soil, --water-table); empty: the
  // piles' own, from the table's soil columns, else the program's. A table
  // with soil columns and a profile here is refused.
  SoilTexts soil;
  // The settings of the lateral analysis of every pile (the options);
  // blank: the piles' own, from the table's columns named as the settings
  // (kLateralFields), else the program's. A table with such columns and
  // settings here is refused.
  LateralTexts lateral;
  // The moment of every load case may act in either direction. A table
  // with it and without groupBy is one of piles of one load case each.
  bool eitherDirection = false;

  // Where set, called with every pile's (row's) run in table order, and a
  // name for it: the text of the column the rows are grouped by, else
  // "line N". A pile refused before its run (a row that cannot be read,
  // rows that differ in more than their loads, two cases of one name, past
  // the bounds) is passed as a run that did not complete, its error the
  // refusal. The rows are then computed on the calling thread, MRd
  // included.
  std::function<void(const RunOutcome& outcome, const std::string& name)>
      onRun;

  // The rows are the load cases of piles: one row is written a pile.
  bool piles() const { return !groupBy.empty() || eitherDirection; }
};

struct BatchSummary {
  // Cases read (blank lines not counted); piles, where the rows are the
  // load cases of piles.
  long rows = 0;
  long failed = 0;  // of those, the ones that could not be computed
  // Of those designed, the ones a check of whose design fails (the one
  // list of checks the report's verdict is made of).
  long checksFailed = 0;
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

// Reads the load cases of one pile from a CSV table on the file
// descriptor `in`, with the conventions of a table of cases (the delimiter
// of CsvDelimiter, quoted fields, a header row naming the columns in any
// order): P, M and H are required, name is optional, other columns are
// let go. A case is named by its name, or where that is empty or missing
// by its line. Appends the cases to `cases`. Empty on success, else why
// the table cannot be used ("line 4: 2 fields where the header has 4");
// at most kMaxPileCases cases are read.
std::string ReadLoadCases(int in, char sep, std::vector<LoadCaseTexts>& cases);

// Reads the table from the file descriptor `in` and writes the results to
// `out`. The header row names the columns in any order: every input but
// capSide, capDepth, earthLevel, capPenetration and the design data (the
// program's values where a column is left out or a field empty) is
// required; the other
// columns (a pile mark, notes) are copied to the output as read; none may
// be named like a column the output adds (kOutputColumns). CSV out: the
// table's columns in its order, then those of kOutputColumns. JSON out:
// one object a line, the copied columns in its "extra" member. A row that
// cannot be read or computed gets its error and the rows after it still
// compute. Where the rows are the load cases of piles (options.piles()),
// a pile is written as the row of its governing case (or of the case its
// error is about) with the governingCase column; its error may also be
// that its rows differ in other inputs than the loads, that two of its
// cases have one name, or that it has more cases or text than the bounds
// above. Whenever the input has nothing more buffered (the next read may
// wait), every row read so far is written and `out` flushed as soon as it
// is computed, so rows piped in one by one come out one by one. Memory
// stays bounded whatever the input: a record past the reader's bounds
// (calc/csv.h) ends the table, and the text of the rows in flight is
// bounded.
BatchSummary RunBatch(int in, std::FILE* out, const BatchOptions& options);

}  // namespace korven::calc
