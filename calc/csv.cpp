#include "calc/csv.h"

#include <unordered_set>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

#include "analysis/spreadsheet_cell.h"

namespace korven::calc {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// The delimiter or a line break, which end an unquoted field. Every such
// character but the delimiter lies below the space.
bool IsFieldEnd(char c, char delimiter) {
  return c == delimiter || (static_cast<unsigned char>(c) < ' ' &&
                            (c == '\n' || c == '\r'));
}

// What ends a run of plain text inside quotes: the quote or a line break
// (counted).
bool IsQuotedStop(char c) { return c == '"' || c == '\n' || c == '\r'; }

// Some bytes from `fd`: what is there, at least one, waiting for it when
// the descriptor is non-blocking. 0 at the end, -1 on an error (errno).
long ReadSome(int fd, char* data, std::size_t size) {
#ifdef _WIN32
  return _read(fd, data, static_cast<unsigned>(size));
#else
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, -1) < 0 && errno != EINTR) return -1;
    } else if (errno != EINTR) {
      return -1;
    }
  }
#endif
}

}  // namespace

CsvReader::CsvReader(int fd, char delimiter)
    : fd_(fd), delimiter_(delimiter), buffer_(kBufferSize) {}

bool CsvReader::Fill() {
  if (eof_) return false;
  const long n = ReadSome(fd_, buffer_.data(), buffer_.size());
  if (n <= 0) {
    if (n < 0) error_ = std::string("cannot read the table: ") + std::strerror(errno);
    eof_ = true;
    return false;
  }
  base_ += end_;
  pos_ = 0;
  end_ = static_cast<std::size_t>(n);
  return true;
}

int CsvReader::Peek() {
  if (pos_ == end_ && !Fill()) return -1;
  return static_cast<unsigned char>(buffer_[pos_]);
}

int CsvReader::Get() {
  const int c = Peek();
  if (c >= 0) ++pos_;
  return c;
}

bool CsvReader::WithinBounds(std::size_t index, std::size_t size) {
  if (size <= kMaxFieldBytes && RecordBytes() <= kMaxRecordBytes &&
      index < kMaxFields) {
    return true;
  }
  error_ = "line " + std::to_string(recordLine_) + ": ";
  if (size > kMaxFieldBytes) {
    error_ += "field " + std::to_string(index + 1) + " longer than " +
              std::to_string(kMaxFieldBytes) + " bytes";
  } else if (index >= kMaxFields) {
    error_ += "record of more than " + std::to_string(kMaxFields) + " fields";
  } else {
    error_ += "record longer than " + std::to_string(kMaxRecordBytes) + " bytes";
  }
  return false;
}

bool CsvReader::Next(std::vector<std::string>& fields) {
  std::size_t count = 0;
  problem_.clear();
  if (!error_.empty() || Peek() < 0) {
    fields.clear();
    return false;
  }
  recordLine_ = line_;
  recordStart_ = base_ + pos_;

  // Reuses the strings of the previous record, so a long table allocates
  // nothing once its widest record has been seen.
  auto newField = [&]() -> std::string& {
    if (count == fields.size()) fields.emplace_back();
    std::string& f = fields[count++];
    f.clear();
    return f;
  };
  auto note = [&](const char* what) {
    if (problem_.empty()) problem_ = what;
  };
  // The plain characters that follow in the buffer, up to one for which
  // `stop` holds, appended to `field` at once.
  auto takeRun = [&](std::string& field, auto stop) {
    const char* const from = buffer_.data() + pos_;
    const char* const end = buffer_.data() + end_;
    const char* to = from;
    while (to != end && !stop(*to)) ++to;
    field.append(from, to);
    pos_ += static_cast<std::size_t>(to - from);
  };
  auto stopped = [&] {
    fields.clear();
    return false;
  };

  for (;;) {
    if (!WithinBounds(count, 0)) return stopped();
    std::string& field = newField();
    int c = Get();
    if (c == '"') {
      // Quoted: everything up to the closing quote, "" for one quote.
      for (;;) {
        takeRun(field, IsQuotedStop);
        if (!WithinBounds(count - 1, field.size())) return stopped();
        c = Get();
        if (c < 0) {
          note("a quoted field is not closed before the end of the input");
          break;
        }
        if (c == '"') {
          if (Peek() == '"') {
            Get();
            field.push_back('"');
            continue;
          }
          c = Get();
          break;
        }
        if (c == '\n' || (c == '\r' && Peek() != '\n')) ++line_;
        field.push_back(static_cast<char>(c));
      }
      if (c >= 0 && c != delimiter_ && c != '\n' && c != '\r') {
        note("text follows the closing quote of a field");
      }
    }
    // Unquoted (or the rest after a closing quote).
    while (c >= 0 && c != delimiter_ && c != '\n' && c != '\r') {
      if (c == '"') note("a double quote inside a field that is not quoted");
      field.push_back(static_cast<char>(c));
      takeRun(field, [d = delimiter_](char ch) { return IsFieldEnd(ch, d) || ch == '"'; });
      if (!WithinBounds(count - 1, field.size())) return stopped();
      c = Get();
    }
    if (c == delimiter_) continue;
    if (c == '\r' && Peek() == '\n') Get();
    if (c >= 0) ++line_;
    break;
  }
  fields.resize(count);
  return true;
}

namespace {

// A field is quoted when it holds the delimiter, a double quote, CR or LF,
// or begins or ends with a space.
bool NeedsQuotes(std::string_view text, char delimiter) {
  if (text.empty()) return false;
  if (text.front() == ' ' || text.back() == ' ') return true;
  if (text.size() > 16) {
    // Long texts (messages) are searched for each character in turn.
    for (const char c : {delimiter, '"', '\n', '\r'}) {
      if (std::memchr(text.data(), c, text.size()) != nullptr) return true;
    }
    return false;
  }
  for (const char c : text) {
    if (IsFieldEnd(c, delimiter) || c == '"') return true;
  }
  return false;
}

// Encloses out[start..] in quotes, each quote in it written twice.
void QuoteInPlace(std::string& out, std::size_t start) {
  const std::size_t n = out.size() - start;
  const auto quotes = static_cast<std::size_t>(
      std::count(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '"'));
  if (quotes == 0) {
    out.insert(start, 1, '"');
    out.push_back('"');
    return;
  }
  // Moved up from the end.
  out.resize(out.size() + quotes + 2);
  char* const field = out.data() + start;
  char* to = field + n + quotes + 1;
  *to = '"';
  for (std::size_t k = n; k-- > 0;) {
    *--to = field[k];
    if (field[k] == '"') *--to = '"';
  }
  field[0] = '"';
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view text, char delimiter) {
  const std::size_t start = out.size();
  out.append(text);
  QuoteCsvField(out, start, delimiter);
}

void QuoteCsvField(std::string& out, std::size_t start, char delimiter) {
  // A text a spreadsheet would run as a formula is marked as text first.
  if (LooksLikeFormula(std::string_view(out).substr(start))) {
    out.insert(start, 1, kTextCellMark);
  }
  if (NeedsQuotes(std::string_view(out).substr(start), delimiter)) {
    QuoteInPlace(out, start);
  }
}

std::string ReadTableCsv(const InputTable& table, int in, char delimiter,
                         TableTexts& out, std::vector<long>* lines) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  CsvReader reader(in, delimiter);
  std::vector<std::string> fields;
  if (!reader.Next(fields)) {
    return reader.error().empty()
               ? "the table is empty; its first row must name the columns"
               : reader.error();
  }
  if (!reader.problem().empty()) {
    return "the header is not valid CSV: " + reader.problem();
  }
  if (!fields.empty() && fields[0].starts_with(kByteOrderMark)) {
    fields[0].erase(0, kByteOrderMark.size());
  }
  // Where each column of the table stands in a record.
  constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
  std::vector<std::size_t> at(table.columns.size(), kAbsent);
  std::unordered_set<std::string_view> names;
  for (std::size_t c = 0; c < fields.size(); ++c) {
    const std::string_view name = TrimBlank(fields[c]);
    if (!names.insert(name).second) {
      return "the header names the column \"" + std::string(name) + "\" twice";
    }
    const std::size_t k = table.columnIndex(name);
    if (k < at.size()) at[k] = c;
  }
  for (std::size_t k = 0; k < at.size(); ++k) {
    if (at[k] != kAbsent || table.columns[k].optional) continue;
    const char other = delimiter == ',' ? ';' : ',';
    if (fields.size() == 1 && fields[0].find(other) != std::string::npos) {
      return std::string("the header looks like a '") + other +
             "'-separated table: " +
             (other == ';' ? "use --decimal-separator ,"
                           : "leave out --decimal-separator ,");
    }
    std::string required;
    std::string optional;
    for (const TableColumn& column : table.columns) {
      std::string& list = column.optional ? optional : required;
      if (!list.empty()) list += ", ";
      list += column.name;
    }
    std::string why = "the header has no column " +
                      std::string(table.columns[k].name) +
                      "; the first row must name the columns " + required;
    if (!optional.empty()) why += " and, optionally, " + optional;
    return why;
  }
  const std::size_t columns = fields.size();
  std::size_t read = 0;
  while (reader.Next(fields)) {
    const std::string line = "line " + std::to_string(reader.line()) + ": ";
    if (!reader.problem().empty()) return line + reader.problem();
    if (fields.size() == 1 && fields[0].empty() && columns > 1) continue;
    if (fields.size() != columns) {
      return line + std::to_string(fields.size()) +
             (fields.size() == 1 ? " field" : " fields") +
             " where the header has " + std::to_string(columns);
    }
    if (++read > table.maxRows) {
      return line + "more than " + std::to_string(table.maxRows) + ' ' +
             (table.rowWords != nullptr ? table.rowWords : "rows");
    }
    std::vector<std::string>& row = out.rows.emplace_back(at.size());
    for (std::size_t k = 0; k < at.size(); ++k) {
      if (at[k] != kAbsent) row[k] = std::move(fields[at[k]]);
    }
    if (lines != nullptr) lines->push_back(reader.line());
  }
  return reader.error();
}

}  // namespace korven::calc
