// A table-valued input read from a CSV table by its columns' names: the
// load cases and the soil profile through the one reader.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/input_tables.h"
#include "calc/csv.h"

namespace korven::calc {
namespace {

struct Read {
  std::string why;
  TableTexts table;
  std::vector<long> lines;
};

Read ReadText(const InputTable& table, const std::string& text,
              char delimiter = ',') {
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::fflush(file);
  std::rewind(file);
  Read r;
  r.why = ReadTableCsv(table, fileno(file), delimiter, r.table, &r.lines);
  std::fclose(file);
  return r;
}

using Rows = std::vector<std::vector<std::string>>;

TEST(TableCsv, ColumnsByNameInAnyOrder) {
  struct Case {
    const InputTable* table;
    const char* text;
    Rows rows;
    std::vector<long> lines;
  };
  const Case cases[] = {
      // Any order, blanks around the names, an unknown column let go, the
      // optional name absent, a blank line let go.
      {&kLoadCaseTable, "H, note ,M,P\n5,x,100,900\n\n-5,y,-100,800\n",
       {{"", "900", "100", "5"}, {"", "800", "-100", "-5"}},
       {2, 4}},
      {&kLoadCaseTable, "\xEF\xBB\xBFname;P;M;H\nW;1,5;2;3\n",
       {{"W", "1,5", "2", "3"}}, {2}},
      // The soil's layers: su, gamma and eps50 absent, the name last.
      // A table of six columns, as written before the springs: py and k
      // blank.
      {&kSoilTable, "N,top,name\n8,0,soft clay\n25,6.5,\"stiff, fissured\"\n",
       {{"0", "soft clay", "8", "", "", "", "", ""},
        {"6.5", "stiff, fissured", "25", "", "", "", "", ""}},
       {2, 3}},
      {&kSoilTable, "eps50,gamma,su,N,name,top,depth\n0.01,7,40,10,a,0,x\n",
       {{"0", "a", "10", "40", "7", "0.01", "", ""}}, {2}},
      // The springs of a layer, in any order among the others.
      {&kSoilTable, "k;top;py;N\n25000,5;0;linear;4\n;3;stiff-clay-dry;20\n",
       {{"0", "", "4", "", "", "", "linear", "25000,5"},
        {"3", "", "20", "", "", "", "stiff-clay-dry", ""}},
       {2, 3}},
  };
  for (const Case& c : cases) {
    const char delimiter =
        std::string(c.text).find(';') != std::string::npos ? ';' : ',';
    const Read r = ReadText(*c.table, c.text, delimiter);
    EXPECT_EQ(r.why, "") << c.text;
    EXPECT_EQ(r.table.rows, c.rows) << c.text;
    EXPECT_EQ(r.lines, c.lines) << c.text;
  }
}

TEST(TableCsv, ARequiredColumnMissingIsRefused) {
  struct Case {
    const InputTable* table;
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {&kLoadCaseTable, "name,P,H\n1,2,3\n",
       "the header has no column M; the first row must name the columns P, "
       "M, H and, optionally, name"},
      {&kSoilTable, "top,su\n0,40\n",
       "the header has no column N; the first row must name the columns "
       "top, N and, optionally, name, su, gamma, eps50, py, k"},
      {&kSoilTable, "top;N\n0;4\n",
       "the header looks like a ';'-separated table: use "
       "--decimal-separator ,"},
      {&kLoadCaseTable, "P,M,H,P\n", "the header names the column \"P\" twice"},
      {&kLoadCaseTable, "P,M,H\n1,2\n", "line 2: 2 fields where the header has 3"},
      {&kLoadCaseTable, "", "the table is empty; its first row must name the columns"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadText(*c.table, c.text).why, c.why) << c.text;
  }
}

TEST(TableCsv, NoMoreRowsThanTheTableHolds) {
  std::string text = "top,N\n";
  for (std::size_t k = 0; k <= kSoilTable.maxRows; ++k) text += "1,2\n";
  const Read r = ReadText(kSoilTable, text);
  EXPECT_EQ(r.why, "line " + std::to_string(kSoilTable.maxRows + 2) +
                       ": more than " + std::to_string(kSoilTable.maxRows) +
                       " rows");
}

}  // namespace
}  // namespace korven::calc
