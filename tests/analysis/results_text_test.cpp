#include "analysis/results_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/number_text.h"
#include "analysis/spreadsheet_cell.h"
#include "support/recording_host.h"

namespace korven {
namespace {

using testing::RecordingHost;

RecordingHost WorkedExample(char sep) {
  RecordingHost host(sep);
  host.Type("60", "1000", "1000", "5000", "50", "8", "5", "1");
  host["txtBc"] = "120";
  host["txtDc"] = "80";
  host["txta"] = "20";
  host["txtb"] = "10";
  host.drawingFile.reset();
  return host;
}

std::vector<std::vector<std::string>> Cells(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells(1);
    for (const char c : line) {
      if (c == '\t') {
        cells.emplace_back();
      } else {
        cells.back() += c;
      }
    }
    lines.push_back(cells);
  }
  return lines;
}

TEST(ResultsTextTest, WorkedExamplePastesAsThreeColumns) {
  RecordingHost host = WorkedExample(',');
  const RunOutcome out = DesignRun(host);
  ASSERT_TRUE(out.completed) << out.errorText;

  EXPECT_EQ(ResultsText(out, ','),
            "Input\tValue\tUnit\n"
            "Bp\t60\tcm\n"
            "Dp\t1000\tcm\n"
            "P\t1000\tkN\n"
            "M\t5000\tkN.cm\n"
            "H\t50\tkN\n"
            "Sb\t8\t\n"
            "d'\t5\tcm\n"
            "\u03b5ud\t1\t%\n"
            "Bc\t120\tcm\n"
            "Dc\t80\tcm\n"
            "a\t20\tcm\n"
            "b\t10\tcm\n"
            "\u03b3f\t1,5\t\n"
            "\u03b1sh\t13\t\n"
            "Nsh\t20\tbpf\n"
            "\u03b1p\t13\t\n"
            "Np\t30\tbpf\n"
            "\u03b3c\t1,4\t\n"
            "fck\t12\tMPa\n"
            "\u03b3s\t1,15\t\n"
            "fyk\t400\tMPa\n"
            "\u03b1cc\t1\t\n"
            "cnom\t75\tmm\n"
            "\n"
            "Output\tValue\tUnit\n"
            "Ash\t18,85\tm\u00b2\n"
            "Ap\t0,28\tm\u00b2\n"
            "csh\t150\tkPa\n"
            "cp\t225\tkPa\n"
            "Psh\t1274\tkN\n"
            "Pp\t459\tkN\n"
            "Pa\t866\tkN\n"
            "As\t5,65\tcm\u00b2\n"
            "Asm\t5,65\tcm\u00b2\n"
            "\u03b4\t0,41\tmm\n"
            "Asw/s\t0,1198\tcm\u00b2/cm\n"
            "Mm\t9500\tkN.cm\n");
}

TEST(ResultsTextTest, ResultsReadAsTheRunShowedThemInEitherLocale) {
  for (const char sep : {'.', ','}) {
    RecordingHost host = WorkedExample(sep);
    host["txtP"] = "-250";  // a tension pile: negative values too
    host["txtM"] = "123456";
    const RunOutcome out = DesignRun(host);
    ASSERT_TRUE(out.completed) << out.errorText;
    const auto lines = Cells(ResultsText(out, sep));
    ASSERT_EQ(lines.size(), 1 + kInputFields.size() + 1 + 1 +
                                kResultFields.size());
    for (const auto& cells : lines) {
      if (cells.size() == 1) {
        EXPECT_EQ(cells[0], "");  // the empty line between the tables
      } else {
        EXPECT_EQ(cells.size(), 3u) << cells[0];
      }
    }
    const std::size_t first = kInputFields.size() + 3;
    for (std::size_t i = 0; i < kResultFields.size(); ++i) {
      const auto& cells = lines[first + i];
      EXPECT_EQ(cells[0], kResultFields[i].symbol);
      // The value is the text the run put in the window's field.
      EXPECT_EQ(cells[1], host.fieldText(kResultFields[i].field));
      const auto value = ParseNumber(cells[1], sep);
      ASSERT_TRUE(value) << cells[1];
    }
  }
}

TEST(ResultsTextTest, TypedBlanksTabsAndLineBreaksKeepOneCell) {
  RecordingHost host = WorkedExample('.');
  host["txtH"] = " 60 ";
  host["txtBc"] = "1\t20";
  host["txtDc"] = "80\r\ncm";
  const RunOutcome out = DesignRun(host);
  ASSERT_TRUE(out.completed) << out.errorText;
  const auto lines = Cells(ResultsText(out, '.'));
  EXPECT_EQ(lines[1], (std::vector<std::string>{"Bp", "60", "cm"}));
  EXPECT_EQ(lines[9], (std::vector<std::string>{"Bc", "1 20", "cm"}));
  EXPECT_EQ(lines[10], (std::vector<std::string>{"Dc", "80  cm", "cm"}));
}

TEST(ResultsTextTest, TextsASheetWouldRunAsFormulasStayText) {
  // The cap's texts are taken as typed: pasted into a sheet, "=2+3" would
  // be computed and "@SUM(A1)" run. They are marked as text; a negative
  // number stays a number.
  RecordingHost host = WorkedExample('.');
  host["txtM"] = "-5000";
  host["txtBc"] = "=2+3";
  host["txtDc"] = "@SUM(A1)";
  const RunOutcome out = DesignRun(host);
  ASSERT_TRUE(out.completed) << out.errorText;
  const auto lines = Cells(ResultsText(out, '.'));
  EXPECT_EQ(lines[4], (std::vector<std::string>{"M", "-5000", "kN.cm"}));
  EXPECT_EQ(lines[9], (std::vector<std::string>{"Bc", "'=2+3", "cm"}));
  EXPECT_EQ(lines[10], (std::vector<std::string>{"Dc", "'@SUM(A1)", "cm"}));
}

TEST(SpreadsheetCellTest, OnlyTextsThatStartLikeAFormulaAreMarked) {
  const struct {
    const char* cell;
    const char* written;
  } cases[] = {
      {"=1+2", "'=1+2"},
      {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
      {"+A1", "'+A1"},
      {"-A1+1", "'-A1+1"},
      {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
      {"\t=1+2", "'\t=1+2"},
      {"\r=1+2", "'\r=1+2"},
      {"-", "'-"},
      {"--5", "'--5"},
      {"-1e999", "'-1e999"},  // no finite number: a text
      // Numbers, with either separator, are read as numbers by a sheet.
      {"-5.2", "-5.2"},
      {"-5,2", "-5,2"},
      {"+3", "+3"},
      {"-1.5e-07", "-1.5e-07"},
      // Other texts are left as they are.
      {"", ""},
      {"W2", "W2"},
      {"P 12 = pile", "P 12 = pile"},
      {" =1", " =1"},
      {"'=1", "'=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    const bool marked = std::strlen(c.written) == std::strlen(c.cell) + 1;
    EXPECT_EQ(std::string(c.written),
              (marked ? std::string(1, kTextCellMark) : std::string()) + c.cell);
    EXPECT_EQ(LooksLikeFormula(c.cell), marked);
  }
}

}  // namespace
}  // namespace korven
