// Several load cases of one pile: each designed on the same section, the
// envelope naming the case that governs each result, and the section with
// the governing steel checked under every case.

#include "analysis/load_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

#include "analysis/design_run.h"
#include "support/recording_host.h"

namespace korven {
namespace {

// D 60, L 1000, Sb bars, d' 5, eps_ud 1, the default design data; P, M, H
// of the first case.
InputTexts Pile(const char* P, const char* M, const char* H, const char* Sb = "8") {
  InputTexts t;
  SetDefaultTexts(t);
  const char* typed[] = {"60", "1000", P, M, H, Sb, "5", "1"};
  for (std::size_t i = 0; i < std::size(typed); ++i) t[i] = typed[i];
  return t;
}

std::vector<std::string> Names(const RunOutcome& out) {
  std::vector<std::string> names;
  for (const CaseDesign& c : out.record.cases) names.push_back(c.name);
  return names;
}

TEST(LoadCases, OneCaseIsTheRunAsItWas) {
  const InputTexts texts = Pile("1000", "5000", "50");
  const RunOutcome one = ComputeRun(texts, ComputeOptions{});
  LoadCases named;
  named.firstName = "Dead + live";
  const RunOutcome same = ComputeRun(texts, ComputeOptions{}, named);
  ASSERT_TRUE(one.completed);
  EXPECT_EQ(Names(one), std::vector<std::string>{"1"});
  EXPECT_EQ(Names(same), std::vector<std::string>{"Dead + live"});
  EXPECT_EQ(one.display, same.display);
  EXPECT_EQ(one.messages, same.messages);
  EXPECT_EQ(one.record.check.utilisation, same.record.check.utilisation);
}

// With an odd number of bars the layout is not symmetric: the reversed
// moment asks for more steel (D 60, Sb 5, P 400: M 20000 needs 30.48 cm2,
// M -20000 needs 35.60 cm2).
TEST(LoadCases, TheMomentInEitherDirectionGovernsAnOddLayout) {
  const InputTexts texts = Pile("400", "20000", "0", "5");
  const RunOutcome forward = ComputeRun(texts, ComputeOptions{});
  ASSERT_TRUE(forward.completed);
  EXPECT_EQ(forward.display[7], "30.48");

  LoadCases either;
  either.eitherDirection = true;
  const RunOutcome both = ComputeRun(texts, ComputeOptions{}, either);
  ASSERT_TRUE(both.completed) << both.errorText;
  EXPECT_EQ(Names(both), (std::vector<std::string>{"1", "1 reversed"}));
  EXPECT_EQ(both.record.governing().name, "1 reversed");
  EXPECT_EQ(both.display[7], "35.60");
  EXPECT_EQ(both.display[11], "-20000");
  EXPECT_EQ(both.record.cases[1].H, 0.0);
  EXPECT_FALSE(std::signbit(both.record.cases[1].H)) << "no -0 for a zero H";
  // The forward case, with the governing steel, is well inside.
  EXPECT_LT(both.record.cases[0].utilisation, 1.0);
}

TEST(LoadCases, TheEnvelopeNamesTheCaseOfEachResult) {
  LoadCases cases;
  cases.firstName = "G";
  cases.more = {{"W", "300", "-20000", "0"},      // the most steel
                {"S", "800", "-8000", "150"},     // the most shear
                {"U", "-400", "1000", "10"}};     // uplift
  const RunOutcome out = ComputeRun(Pile("1000", "5000", "50"), ComputeOptions{}, cases);
  ASSERT_TRUE(out.completed) << out.errorText;
  const Envelope& e = out.record.envelope;
  const auto name = [&](std::size_t i) { return out.record.cases[i].name; };
  EXPECT_EQ(name(e.steel), "W");
  EXPECT_EQ(name(e.shear), "S");
  EXPECT_EQ(name(e.stirrups), "S");
  EXPECT_EQ(name(e.moment), "W");
  EXPECT_EQ(name(e.compression), "G");
  EXPECT_EQ(name(e.tension), "U");
  // The twelve results are the governing case's.
  const CaseDesign& w = out.record.cases[1];
  EXPECT_EQ(out.results.steelArea, w.section.areas.As);
  EXPECT_EQ(out.results.designMoment, w.lateral.designMoment);
  EXPECT_EQ(out.results.stirrupArea, w.section.areas.AswPerS);
  EXPECT_EQ(out.record.section().NSd, w.section.NSd);
  // Every case carries its load with the steel shown.
  for (const CaseDesign& c : out.record.cases) {
    EXPECT_LE(c.utilisation, 1.0 + kDesignTolerance) << c.name;
    EXPECT_LE(c.section.areas.As, out.results.steelArea) << c.name;
  }
}

TEST(LoadCases, ACaseThatCannotBeReadOrDesignedIsNamed) {
  LoadCases cases;
  cases.more = {{"W2", "300", "abc", "0"}};
  const RunOutcome unread = ComputeRun(Pile("1000", "5000", "50"), ComputeOptions{}, cases);
  EXPECT_EQ(unread.error, RunError::NotANumber);
  EXPECT_EQ(unread.errorCase, 1);
  EXPECT_EQ(unread.errorText, "Load case \"W2\", M(kN.cm): \"abc\" is not a number");

  // One bar carries the first case but not a tension in the second.
  cases.more = {{"Uplift", "-1000", "0", "0"}};
  const RunOutcome refused =
      ComputeRun(Pile("1000", "5000", "50", "1"), ComputeOptions{}, cases);
  EXPECT_EQ(refused.error, RunError::NoReinforcement);
  EXPECT_EQ(refused.errorCase, 1);
  EXPECT_EQ(refused.errorText.rfind("Load case \"Uplift\": ", 0), 0u) << refused.errorText;

  // A reversed case's error is about the case it reverses; an unreadable P,
  // M or H field about the first case.
  // One bar carries M -20000 under P 1000, not +20000.
  LoadCases either;
  either.eitherDirection = true;
  either.more = {{"Heavy", "1000", "-20000", "0"}};
  const RunOutcome reversed =
      ComputeRun(Pile("1000", "5000", "0", "1"), ComputeOptions{}, either);
  EXPECT_EQ(reversed.error, RunError::NoReinforcement);
  EXPECT_EQ(reversed.errorText.rfind("Load case \"Heavy reversed\": ", 0), 0u)
      << reversed.errorText;
  EXPECT_EQ(reversed.errorCase, 1);
  const RunOutcome fields = ComputeRun(Pile("x", "0", "0"), ComputeOptions{}, either);
  EXPECT_EQ(fields.error, RunError::NotANumber);
  EXPECT_EQ(fields.errorCase, 0);
}

TEST(LoadCases, ALoadBeyondAnyPileIsRefusedNamingItsCase) {
  // Each load of a further case is held to the range of its field, as the
  // P, M and H fields are.
  const struct {
    LoadCaseTexts c;
    const char* message;
  } kCases[] = {
      {{"W2", "1e308", "0", "0"},
       "Load case \"W2\", P(kN): \"1e308\" is outside the allowed range: it "
       "must lie between -2000000 and 2000000 kN"},
      {{"W2", "100", "-5.5e8", "0"},
       "Load case \"W2\", M(kN.cm): \"-5.5e8\" is outside the allowed range: "
       "it must lie between -500000000 and 500000000 kN.cm"},
      {{"", "100", "0", "600000"},
       "Load case \"2\", H(kN): \"600000\" is outside the allowed range: it "
       "must lie between -500000 and 500000 kN"},
  };
  for (const auto& c : kCases) {
    LoadCases cases;
    cases.more = {c.c};
    const RunOutcome out =
        ComputeRun(Pile("1000", "5000", "50"), ComputeOptions{}, cases);
    EXPECT_EQ(out.error, RunError::OutOfRange) << c.message;
    EXPECT_EQ(out.errorCase, 1) << c.message;
    EXPECT_EQ(out.errorText, c.message);
  }
}

// Every case is reported by its name, the reversed ones too: two cases may
// not go by one name, whichever program gives them (the command line, a
// design file, the window or the page all run this).
TEST(LoadCases, TwoCasesMayNotGoByOneName) {
  const struct {
    const char* first;
    std::vector<LoadCaseTexts> more;
    bool either;
    const char* repeated;  // nullptr: the run completes
    int errorCase;
  } kCases[] = {
      // "W2" reversed is "W2 reversed", the name of the next case.
      {"W2", {{"W2 reversed", "400", "20000", "100"}}, true, "W2 reversed", 1},
      // The same the other way round: the reversed case comes second.
      {"W2 reversed", {{"W2", "400", "20000", "100"}}, true, "W2 reversed", 1},
      {"G", {{"W", "400", "20000", "100"}, {"W", "300", "0", "0"}}, false, "W", 2},
      // An unnamed first case goes by "1".
      {"", {{"1", "400", "20000", "100"}}, false, "1", 1},
      // Without the reversed cases the names differ.
      {"W2", {{"W2 reversed", "400", "20000", "100"}}, false, nullptr, -1},
      {"W2", {{"W2 reversed twice", "400", "20000", "100"}}, true, nullptr, -1},
  };
  for (const auto& c : kCases) {
    LoadCases cases;
    cases.firstName = c.first;
    cases.more = c.more;
    cases.eitherDirection = c.either;
    const RunOutcome out =
        ComputeRun(Pile("1000", "5000", "50"), ComputeOptions{}, cases);
    if (c.repeated == nullptr) {
      EXPECT_TRUE(out.completed) << c.first << ": " << out.errorText;
      std::vector<std::string> names = Names(out);
      std::sort(names.begin(), names.end());
      EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
      continue;
    }
    EXPECT_FALSE(out.completed) << c.first;
    EXPECT_EQ(out.error, RunError::RepeatedCaseName) << c.first;
    EXPECT_EQ(out.errorCase, c.errorCase) << c.first;
    EXPECT_EQ(out.errorText.rfind("Two load cases go by the name \"" +
                                      std::string(c.repeated) + "\"",
                                  0),
              0u)
        << out.errorText;
  }
}

TEST(LoadCases, TheWindowsHostGivesItsCases) {
  struct CasesHost : testing::RecordingHost {
    LoadCases loadCases() const override {
      LoadCases c;
      c.more = {{"2", "300", "-20000", "0"}};
      return c;
    }
  } host;
  host.Type("60", "1000", "1000", "5000", "50", "8", "5", "1");
  const RunOutcome out = DesignRun(host);
  ASSERT_TRUE(out.completed) << out.errorText;
  EXPECT_EQ(out.record.governing().name, "2");
  EXPECT_EQ(host["txtMm"], "-20000");
}

}  // namespace
}  // namespace korven
