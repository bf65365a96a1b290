#pragma once
// CSV tables read and written one record at a time: fields separated by a
// delimiter, records ended by LF or CR LF, fields that hold the delimiter,
// a quote or a line break enclosed in double quotes, a quote inside such a
// field written twice.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/input_tables.h"

namespace korven::calc {

// The largest record a table may hold: its bytes as read (quotes and
// delimiters included), its fields, and the bytes of one field. A record
// past any of them ends the table, so whatever the input, the reader holds
// at most one record of this size.
inline constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxFields = 1024;
inline constexpr std::size_t kMaxFieldBytes = std::size_t{1} << 16;

// Reads records from a file descriptor. Reads what is there (never waits
// for a full buffer), so a table arriving through a pipe is processed
// record by record; only one record is held at a time. A descriptor in
// non-blocking mode is waited on until it has more to read.
class CsvReader {
 public:
  CsvReader(int fd, char delimiter);

  // Reads the next record into `fields`. False at the end of the input, on
  // a read error or at a record past the bounds above (see error()); every
  // call after that is false too. A blank line is a record of one empty
  // field.
  bool Next(std::vector<std::string>& fields);

  // Line of the input on which the last record began, from 1.
  long line() const { return recordLine_; }
  // Why the last record is malformed; empty when it is well formed.
  const std::string& problem() const { return problem_; }
  // True when nothing read from the input waits in the buffer, i.e. the
  // next record needs a read that may block.
  bool drained() const { return pos_ == end_; }
  // Why the reading stopped before the end of the input: "cannot read the
  // table: <reason>" or "line 7: record longer than 1048576 bytes"; empty
  // if it did not.
  const std::string& error() const { return error_; }

 private:
  bool Fill();  // false at the end of the input
  int Peek();   // next byte or -1 at the end, without taking it
  int Get();
  // Bytes taken since the record began.
  std::size_t RecordBytes() const { return base_ + pos_ - recordStart_; }
  // False, with error_ set, when the record or its field `index` (from 0)
  // holding `size` bytes is past the bounds.
  bool WithinBounds(std::size_t index, std::size_t size);

  int fd_;
  char delimiter_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::size_t base_ = 0;         // bytes read before buffer_[0]
  std::size_t recordStart_ = 0;  // byte at which the record began
  bool eof_ = false;
  long line_ = 1;
  long recordLine_ = 0;
  std::string problem_;
  std::string error_;
};

// Appends `text` to `out` as one field: quoted when it holds the delimiter,
// a double quote, CR or LF (or begins or ends with a space, which some
// readers would trim); a text a spreadsheet would run as a formula (=, +,
// -, @, a tab or CR first, and not a number) after a ' that keeps it text.
void AppendCsvField(std::string& out, std::string_view text, char delimiter);
// The same for the text already appended to `out` from `start` on (written
// in place, so a field made of parts needs no text of its own).
void QuoteCsvField(std::string& out, std::size_t start, char delimiter);

// Reads the rows of `table` from a CSV table with `delimiter` whose first
// row names the columns by their names (in any order, blank characters
// around a name let go, a byte-order mark before the first let go): every
// required column must be there, an optional one may be absent (its cells
// blank), a column the table does not know is let go. Blank lines are let
// go; each row must have as many fields as the header. Into `out`, each
// row with a cell per column of the table; `lines`, when given, gets the
// line each row began on. Empty on success, else why the table cannot be
// read ("the header has no column P; ...", "line 7: 3 fields where the
// header has 4").
std::string ReadTableCsv(const InputTable& table, int in, char delimiter,
                         TableTexts& out, std::vector<long>* lines = nullptr);

}  // namespace korven::calc
