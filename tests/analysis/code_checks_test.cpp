// The links suggested for the bars and the clear cover of the bars to them,
// against values worked by hand.

#include "analysis/code_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/recording_host.h"

namespace korven {
namespace {

using testing::RecordingHost;

const CodeCheck* Find(const std::vector<CodeCheck>& checks,
                      std::string_view what) {
  for (const CodeCheck& c : checks) {
    if (c.what.starts_with(what)) return &c;
  }
  return nullptr;
}

// Legs of 2 · π φw² / 4 cm² per pitch: the first diameter from
// max(6, φ/4) whose pitch, in whole 25 mm up to min(20 φ, D, 400 mm),
// reaches 100 mm; the largest links at whatever pitch they need.
TEST(SuggestLinks, DiameterAndPitchByHand) {
  const struct {
    int bar;          // mm
    double D;         // cm
    double Asw;       // cm2/cm, the program's
    double AswMin;    // cm2/cm, (9.5N)
    int diameter;     // mm
    int pitch;        // mm
    bool enough;
  } cases[] = {
      // Ø6: 2 · 0.2827 / 0.1198 = 4.72 cm, 25 mm; Ø8: 8.39 cm, 75 mm;
      // Ø10: 13.11 cm, 125 mm.
      {10, 60.0, 0.1198, 0.0416, 10, 125, true},
      // The least links govern: Ø6 gives 13.59 cm for 0.0416.
      {16, 60.0, 0.02, 0.0416, 6, 125, true},
      // φ 32: at least 8 mm; 2 · 0.5027 / 0.05 = 20.1 cm.
      {32, 80.0, 0.05, 0.03, 8, 200, true},
      // φ 40: at least 10 mm; nothing asked: 400 mm, the largest pitch.
      {40, 100.0, 0.0, 0.0, 10, 400, true},
      // φ 12: 20 φ = 240 mm, down to 225 mm.
      {12, 60.0, 0.0, 0.0, 6, 225, true},
      // D 15 cm: at most 150 mm.
      {20, 15.0, 0.01, 0.0, 6, 150, true},
      // Ø14 gives 2.57 cm, Ø16 3.35 cm: 16 mm at 25 mm, closer than 100.
      {25, 60.0, 1.2, 0.0, 16, 25, true},
      // Ø16 would need 2.01 cm: no link of the series.
      {25, 60.0, 2.0, 0.0, 0, 0, false},
      // No bars, no links; a pile too small for any pitch of 25 mm.
      {0, 60.0, 0.1, 0.04, 0, 0, false},
      {10, 2.0, 0.01, 0.0, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bar << " " << c.D << " " << c.Asw);
    const LinkChoice links = SuggestLinks(c.bar, c.D, c.Asw, c.AswMin, '.');
    EXPECT_EQ(links.diameter, c.diameter) << links.text;
    EXPECT_EQ(links.pitch, c.pitch) << links.text;
    EXPECT_EQ(links.enough, c.enough) << links.text;
    EXPECT_EQ(links.legs, 2);
    if (links.enough) {
      EXPECT_GE(links.area, links.required);
      EXPECT_LE(links.pitch, links.maxPitch);
    }
  }
  EXPECT_EQ(SuggestLinks(16, 60.0, 0.02, 0.0416, ',').text,
            "links Ø 6 mm at 125 mm: 2 · 0,2827 / 12,5 = 0,0452 cm²/cm ≥ "
            "0,0416 cm²/cm (Asw,min); pitch at most 320 mm");
  EXPECT_EQ(SuggestLinks(25, 60.0, 2.0, 0.0, '.').text,
            "no links Ø 8 to 16 mm at 25 mm or more give 2.0000 cm²/cm "
            "(Asw/s)");
}

// Piles through the whole run, the cover to the links: c = 10 d' − φ/2 − φw.
TEST(CodeChecks, ClearCoverOfTheBarsToTheLinks) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> changed;  // of the
                                                               // worked example
    const char* links;  // how the links check starts
    const char* cover;  // the cover check's values
    bool covered;
  } piles[] = {
      // 8 Ø 10 mm for As 5.65 cm², Asw/s 0.1198: Ø 10 mm at 125 mm (above);
      // 50 − 5 − 10 = 35 mm.
      {"worked example", {}, "links Ø 10 mm at 125 mm: 2 · 0.7854 / 12.5 = "
       "0.1257 cm²/cm ≥ 0.1198 cm²/cm (Asw/s)",
       "c = 5 · 10 − 10 / 2 − 10 = 35 mm < 75 mm", false},
      {"worked example, c_nom 30", {{"txtCnom", "30"}}, "links Ø 10 mm at 125",
       "c = 5 · 10 − 10 / 2 − 10 = 35 mm ≥ 30 mm", true},
      // C30/37, P 3000, M 20000, d' 11: 8 Ø 20 mm for 23.74 cm², Asw/s
      // 0.3594: Ø14 gives 2 · 1.539 / 0.3594 = 8.57 cm, 75 mm; Ø16 11.19 cm,
      // 100 mm. 110 − 10 − 16 = 84 mm.
      {"8 Ø 20",
       {{"txtfck", "30"}, {"txtP", "3000"}, {"txtM", "20000"}, {"txtdl", "11"}},
       "links Ø 16 mm at 100 mm: 2 · 2.0106 / 10 = 0.4021 cm²/cm ≥ 0.3594 "
       "cm²/cm (Asw/s)",
       "c = 11 · 10 − 20 / 2 − 16 = 84 mm ≥ 75 mm", true},
      // d' 10.1: 101 − 10 − 16 = 75 mm, just the cover required.
      {"8 Ø 20 at the cover required",
       {{"txtfck", "30"}, {"txtP", "3000"}, {"txtM", "20000"}, {"txtdl", "10.1"}},
       "links Ø 16 mm at 100 mm", "c = 10.1 · 10 − 20 / 2 − 16 = 75 mm ≥ 75 mm",
       true},
      // 116 cm² is more than 8 Ø 40 mm: no bars, no links, no cover.
      {"no bars", {{"txtP", "3000"}, {"txtM", "20000"}},
       "No links to choose: no bars", "no bars of the series provide As",
       false},
  };
  for (const auto& pile : piles) {
    SCOPED_TRACE(pile.name);
    RecordingHost host;
    host.Type("60", "1000", "1000", "5000", "50", "8", "5", "1");
    for (const auto& [field, text] : pile.changed) host[field] = text;
    const RunOutcome out = DesignRun(host);
    ASSERT_TRUE(out.completed) << out.errorText;
    const std::vector<CodeCheck> checks = CodeChecks(out, '.');
    const CodeCheck* links = Find(checks, "Suggested links");
    const CodeCheck* cover = Find(checks, "Clear cover of the bars");
    ASSERT_NE(links, nullptr);
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(links->values.starts_with(pile.links)) << links->values;
    EXPECT_EQ(links->pass, SuggestedLinks(out, '.').enough);
    EXPECT_EQ(cover->values, pile.cover);
    EXPECT_EQ(cover->pass, pile.covered);
    EXPECT_EQ(cover->clause, "EN 1992-1-1 4.4.1.2, 4.4.1.3(4)");
  }
}

// The required cover feeds the check alone: the results, the warnings and
// every other check are the same whatever it is.
TEST(CodeChecks, TheRequiredCoverChangesNothingElse) {
  const auto run = [](const char* cover) {
    RecordingHost host;
    host.Type("60", "1000", "1000", "5000", "50", "8", "5", "1");
    host["txtCnom"] = cover;
    return DesignRun(host);
  };
  const RunOutcome program = run("75");
  ASSERT_TRUE(program.completed);
  for (const char* cover : {"20", "150"}) {
    const RunOutcome other = run(cover);
    ASSERT_TRUE(other.completed) << other.errorText;
    EXPECT_EQ(other.display, program.display);
    EXPECT_EQ(other.messages, program.messages);
    const std::vector<CodeCheck> a = CodeChecks(program, '.');
    const std::vector<CodeCheck> b = CodeChecks(other, '.');
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
      EXPECT_EQ(a[i].values, b[i].values) << a[i].what;
    }
    EXPECT_EQ(b.back().what, "Clear cover of the bars");
  }
}

// The line under the results counts the failing checks and says how the
// host opens the report: the window by its key, the page by where it is.
TEST(CodeChecks, FailingChecksLine) {
  const CodeCheck pass{"a", "", "", true};
  const CodeCheck fail{"b", "", "", false};
  EXPECT_EQ(FailingChecksText({pass, pass}, "Ctrl+I"), "");
  EXPECT_EQ(FailingChecksText({pass, fail}, "Ctrl+I"),
            "1 code check fails: see the report (Ctrl+I)");
  EXPECT_EQ(FailingChecksText({fail, pass, fail, fail}, "below"),
            "3 code checks fail: see the report (below)");
  EXPECT_EQ(FailingChecksText({fail, fail}, ""),
            "2 code checks fail: see the report");
}

}  // namespace
}  // namespace korven
