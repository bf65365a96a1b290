// The table-valued inputs: the one rule for what counts as blank, the one
// reading of a number a field or a cell holds, and the refusals that name
// the load case and the column of a cell the run cannot read.

#include "analysis/input_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/design_run.h"
#include "analysis/input_fields.h"
#include "analysis/load_cases.h"

namespace korven {
namespace {

TEST(InputTables, OneRuleForBlank) {
  struct Case {
    const char* text;
    bool blank;
    const char* trimmed;
  };
  const Case cases[] = {
      {"", true, ""},           {" ", true, ""},
      {"\t\r\n ", true, ""},    {" 12 ", false, "12"},
      {"\t1,5\r\n", false, "1,5"}, {"a b", false, "a b"},
      {"\v", false, "\v"},      {"\xC2\xA0", false, "\xC2\xA0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBlankText(c.text), c.blank) << '"' << c.text << '"';
    EXPECT_EQ(TrimBlank(c.text), c.trimmed) << '"' << c.text << '"';
  }
}

// The load-case columns read their cells as the P, M and H fields read
// theirs: the same ranges (a hand-checked table, not the code's numbers).
TEST(InputTables, OneReadingOfACell) {
  struct Case {
    std::size_t column;
    const char* text;
    char sep;
    CellProblem problem;
    double value;
  };
  const Case cases[] = {
      {kCaseP, "1250.5", '.', CellProblem::None, 1250.5},
      {kCaseP, " 1250,5 ", ',', CellProblem::None, 1250.5},
      {kCaseP, "1250,5", '.', CellProblem::NotANumber, 0},
      {kCaseP, "1 250", '.', CellProblem::NotANumber, 0},
      {kCaseP, "", '.', CellProblem::Blank, 0},
      {kCaseP, " \t", '.', CellProblem::Blank, 0},
      {kCaseP, "\r\n", '.', CellProblem::Blank, 0},
      {kCaseP, "-2000000", '.', CellProblem::None, -2.0e6},
      {kCaseP, "2000000.5", '.', CellProblem::OutOfRange, 2000000.5},
      {kCaseH, "500000", '.', CellProblem::None, 5.0e5},
      {kCaseH, "-5e5", '.', CellProblem::None, -5.0e5},
      {kCaseH, "-500001", '.', CellProblem::OutOfRange, -500001},
      // A moment is whole, halves to the even neighbour.
      {kCaseM, "2.5", '.', CellProblem::None, 2},
      {kCaseM, "3,5", ',', CellProblem::None, 4},
      {kCaseM, "-2.5", '.', CellProblem::None, -2},
      {kCaseM, "7.49", '.', CellProblem::None, 7},
      {kCaseM, "5e8", '.', CellProblem::None, 5.0e8},
      {kCaseM, "5.1e8", '.', CellProblem::OutOfRange, 5.1e8},
  };
  for (const Case& c : cases) {
    const NumberReading r = ReadCell(kLoadCaseColumns[c.column], c.text, c.sep);
    EXPECT_EQ(r.problem, c.problem) << c.text;
    if (c.problem == CellProblem::None) {
      EXPECT_EQ(r.value, c.value) << c.text;
      if (c.column == kCaseM) EXPECT_EQ(r.whole, c.value) << c.text;
    }
  }
  // Past the 32 bits a whole number is held in.
  EXPECT_EQ(ReadNumberText("3e9", '.', -1e10, 1e10, true).problem,
            CellProblem::TooLarge);
  EXPECT_EQ(ReadNumberText("2147483647.4", '.', -1e10, 1e10, true).whole,
            2147483647);
}

// D 60, L 1000, P, M, H, 8 bars, d' 5, eps_ud 1, the default design data.
InputTexts Pile(const char* P, const char* M, const char* H) {
  InputTexts t;
  SetDefaultTexts(t);
  const char* typed[] = {"60", "1000", P, M, H, "8", "5", "1"};
  for (std::size_t i = 0; i < std::size(typed); ++i) t[i] = typed[i];
  return t;
}

// A text the run cannot read is refused in the same words in a field and
// in a cell of a case: the cell's refusal names the case and the column,
// and the case the window puts the cursor in.
TEST(InputTables, AFieldAndACellAreRefusedAlike) {
  struct Case {
    int column;  // 0 P, 1 M, 2 H
    const char* text;
    const char* says;  // after the caption
  };
  const Case cases[] = {
      {0, "abc", ": \"abc\" is not a number"},
      {0, " ", ": the field is empty; type a number"},
      {0, "\r\n", ": the field is empty; type a number"},
      {1, "6e8", ": \"6e8\" is outside the allowed range: it must lie "
                 "between -500000000 and 500000000 kN.cm"},
      {2, "-600000", ": \"-600000\" is outside the allowed range: it must "
                     "lie between -500000 and 500000 kN"},
  };
  const char* labels[] = {"P(kN)", "M(kN.cm)", "H(kN)"};
  const char* fields[] = {"txtP", "txtM", "txtFh"};
  for (const Case& c : cases) {
    const char* loads[] = {"1000", "5000", "50"};
    loads[c.column] = c.text;
    const RunOutcome field =
        ComputeRun(Pile(loads[0], loads[1], loads[2]), ComputeOptions{});
    EXPECT_FALSE(field.completed);
    EXPECT_EQ(field.errorText, std::string(labels[c.column]) + c.says);
    EXPECT_EQ(field.errorField, fields[c.column]);
    EXPECT_EQ(field.errorCase, 0);

    LoadCases cases;
    cases.more = {{"W1", "900", "100", "5"}, {"W2", loads[0], loads[1], loads[2]}};
    const RunOutcome cell = ComputeRun(Pile("1000", "5000", "50"),
                                       ComputeOptions{}, cases);
    EXPECT_FALSE(cell.completed);
    EXPECT_EQ(cell.errorText,
              std::string("Load case \"W2\", ") + labels[c.column] + c.says);
    EXPECT_EQ(cell.errorField, "");
    EXPECT_EQ(cell.errorCase, 2);

    // The first case given as a named row is said of that case too.
    LoadCases named;
    named.firstName = "G";
    named.firstNamed = true;
    const RunOutcome first =
        ComputeRun(Pile(loads[0], loads[1], loads[2]), ComputeOptions{}, named);
    EXPECT_EQ(first.errorText,
              std::string("Load case \"G\", ") + labels[c.column] + c.says);
    EXPECT_EQ(first.errorField, fields[c.column]);
    EXPECT_EQ(first.errorCase, 0);
  }
}

// A blank design datum is the program's value, as a design file saves it:
// the run and the file agree.
TEST(InputTables, ABlankDesignDatumIsTheProgramsValue) {
  InputTexts texts = Pile("1000", "5000", "50");
  const RunOutcome program = ComputeRun(texts, ComputeOptions{});
  ASSERT_TRUE(program.completed) << program.errorText;
  for (const char* blank : {"", " ", "\t", " \r\n"}) {
    for (std::size_t i = kTypedInputCount; i < kInputFields.size(); ++i) {
      texts[i] = blank;
    }
    const RunOutcome out = ComputeRun(texts, ComputeOptions{});
    ASSERT_TRUE(out.completed) << out.errorText;
    EXPECT_EQ(out.inputs.fck, 12.0);
    EXPECT_EQ(out.inputs.gammaF, 1.5);
    EXPECT_EQ(out.display, program.display);
  }
}

}  // namespace
}  // namespace korven
