#include "analysis/results_text.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// With several load cases the results go with the loads of the case they
// belong to: the governing case named with its P, M and H, and its results
// those of a run of that case alone.
TEST(ResultsTextTest, SeveralCasesPairTheResultsWithTheGoverningCasesLoads) {
  struct Host : RecordingHost {
    LoadCases cases;
    LoadCases loadCases() const override { return cases; }
  };
  struct Pile {
    std::vector<LoadCaseTexts> cases;  // the first is the P, M, H fields'
    bool eitherDirection;
  };
  const Pile piles[] = {
      {{{"G", "1400", "2000", "10"}, {"W1", "1200", "20000", "100"},
        {"W2", "400", "20000", "100"}},
       false},
      {{{"G", "1000", "5000", "50"}, {"W", "300", "-20000", "0"},
        {"U", "-400", "1000", "10"}},
       false},
      {{{"G", "900", "1000", "10"}, {"T", "-500", "-30000", "-80"}}, true},
  };
  for (const Pile& pile : piles) {
    Host host;
    const LoadCaseTexts& first = pile.cases.front();
    host.Type("60", "1000", first.P, first.M, first.H, "8", "5", "1");
    host.cases.firstName = first.name;
    host.cases.more.assign(pile.cases.begin() + 1, pile.cases.end());
    host.cases.eitherDirection = pile.eitherDirection;
    const RunOutcome out = DesignRun(host);
    ASSERT_TRUE(out.completed) << out.errorText;
    // The governing case by its name, its loads from the table above.
    const std::string governing = out.record.governing().name;
    const std::string suffix = " reversed";
    const bool reversed =
        governing.size() > suffix.size() &&
        governing.compare(governing.size() - suffix.size(), suffix.size(), suffix) == 0;
    const std::string named =
        reversed ? governing.substr(0, governing.size() - suffix.size()) : governing;
    const auto it = std::find_if(pile.cases.begin(), pile.cases.end(),
                                 [&](const LoadCaseTexts& c) { return c.name == named; });
    ASSERT_NE(it, pile.cases.end()) << governing;
    const auto negated = [&](const std::string& v) {
      if (!reversed || v == "0") return v;
      return v[0] == '-' ? v.substr(1) : "-" + v;
    };
    const std::string P = it->P, M = negated(it->M), H = negated(it->H);

    const auto lines = Cells(ResultsText(out, '.'));
    // The typed loads are the first case's.
    EXPECT_EQ(lines[3], (std::vector<std::string>{"P (case G)", first.P, "kN"}));
    EXPECT_EQ(lines[4], (std::vector<std::string>{"M (case G)", first.M, "kN.cm"}));
    EXPECT_EQ(lines[5], (std::vector<std::string>{"H (case G)", first.H, "kN"}));
    const std::size_t output = kInputFields.size() + 2;
    ASSERT_EQ(lines.size(), output + 1 + 4 + kResultFields.size());
    EXPECT_EQ(lines[output][0], "Output");
    const std::string of = " (case " + governing + ")";
    EXPECT_EQ(lines[output + 1], (std::vector<std::string>{"Load case", governing, ""}));
    EXPECT_EQ(lines[output + 2], (std::vector<std::string>{"P" + of, P, "kN"}));
    EXPECT_EQ(lines[output + 3], (std::vector<std::string>{"M" + of, M, "kN.cm"}));
    EXPECT_EQ(lines[output + 4], (std::vector<std::string>{"H" + of, H, "kN"}));

    // The same pile with the governing case's loads typed, alone: the
    // results are that run's.
    RecordingHost alone;
    alone.Type("60", "1000", P, M, H, "8", "5", "1");
    const RunOutcome single = DesignRun(alone);
    ASSERT_TRUE(single.completed) << single.errorText;
    for (std::size_t i = 0; i < kResultFields.size(); ++i) {
      const auto& cells = lines[output + 5 + i];
      EXPECT_EQ(cells[0], kResultFields[i].symbol);
      EXPECT_EQ(cells[1], alone.fieldText(kResultFields[i].field))
          << governing << " " << cells[0];
    }
  }
}

// With a soil profile the Nsh and Np lines are the profile's, as the window's
// read-only fields show them: 8 over 6 m and 25 over 4 m of a 10 m shaft
// weigh (8 * 6 + 25 * 4) / 10 = 14.8; the toe stands in the N 25 clay.
TEST(ResultsTextTest, BlowCountsOfASoilProfileAreTheProfiles) {
  for (const char sep : {'.', ','}) {
    InputTexts texts;
    const char* typed[] = {"60", "1000", "1000", "5000", "50", "8", "5", "1"};
    for (std::size_t i = 0; i < kNumericInputCount; ++i) texts[i] = typed[i];
    SetDefaultTexts(texts, sep);
    SoilTexts soil;
    soil.layers.rows = {{"0", "soft clay", "8", "", "", ""},
                        {"6", "stiff clay", "25", "", "", ""}};
    const RunOutcome out = ComputeRun(texts, ComputeOptions{sep}, {}, soil);
    ASSERT_TRUE(out.completed) << out.errorText;
    const std::string text = ResultsText(out, sep);
    const std::string mean = sep == ',' ? "14,8" : "14.8";
    EXPECT_NE(text.find("Nsh (soil profile)\t" + mean + "\tbpf\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Np (soil profile)\t25\tbpf\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Nsh\t20"), std::string::npos) << text;

    // The program's profile: the design data's lines, as before.
    const RunOutcome plain = ComputeRun(texts, ComputeOptions{sep});
    ASSERT_TRUE(plain.completed);
    EXPECT_NE(ResultsText(plain, sep).find("Nsh\t20\tbpf\n"),
              std::string::npos);
  }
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
