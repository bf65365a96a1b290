// The links suggested for the bars and the clear cover of the bars to them,
// against values worked by hand.

#include "analysis/code_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/section_check.h"
#include "section/design_code.h"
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
    // Within D of the head, below the cap, at most 0.6 of the largest
    // pitch (9.5.3(4)), in whole steps of 25 mm, and no more than the pitch.
    if (links.enough) {
      EXPECT_LE(links.headPitch, 0.6 * links.maxPitch);
      EXPECT_LE(links.headPitch, links.pitch);
      EXPECT_GT(links.headPitch, 0);
      EXPECT_TRUE(links.headPitch == links.pitch ||
                  links.headPitch + 25 > 0.6 * links.maxPitch);
    }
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
            "0,0416 cm²/cm (Asw,min); pitch at most 320 mm, near the head 125 "
            "mm (≤ 0,6 · 320)");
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
      // 8 Ø 16 mm for Table 9.6N's 14.14 cm², Asw/s 0.1198: Ø 10 mm at
      // 125 mm (above); 50 − 8 − 10 = 32 mm.
      {"worked example", {}, "links Ø 10 mm at 125 mm: 2 · 0.7854 / 12.5 = "
       "0.1257 cm²/cm ≥ 0.1198 cm²/cm (Asw/s)",
       "c = 5 · 10 − 16 / 2 − 10 = 32 mm < 75 mm", false},
      {"worked example, c_nom 30", {{"txtCnom", "30"}}, "links Ø 10 mm at 125",
       "c = 5 · 10 − 16 / 2 − 10 = 32 mm ≥ 30 mm", true},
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

// Bars for a pile: Sb bars of the smallest diameter of at least 16 mm
// that give both As and the pile's minimum at a clear spacing between the
// least and 200 mm, or which rule no diameter meets. The circles are those
// of D 60 with d' 5 (π · 500 mm) and others, worked by hand.
TEST(SuggestPileBars, EveryRuleOrTheOneNoBarsMeet) {
  const double circle60 = kPi * 500.0;  // 1570.8 mm
  const struct {
    const char* name;
    int count;
    double As;
    double leastArea;
    double circle;
    int diameter;
    bool passes;
    const char* unmet;  // part of it; empty: none
  } cases[] = {
      // 8 Ø 10 gives 6.28 ≥ 5.65 but Table 9.6N asks for 14.14: 8 Ø 16 =
      // 16.08; clear 196.3 − 16 = 180 mm.
      {"worked example", 8, 5.65, 14.14, circle60, 16, true, ""},
      // 12 Ø 16 = 24.13 < 25.13: 12 Ø 18 = 30.54.
      {"12 bars for 25.13", 12, 25.13, 25.0, kPi * 700.0, 18, true, ""},
      // As governs: 8 Ø 25 = 39.27 ≥ 35.
      {"As governs", 8, 35.0, 14.14, circle60, 25, true, ""},
      // 4 bars: no set passes the least number, nor the spacing (393 mm
      // less φ); the area is still given: 4 Ø 22 = 15.21 ≥ 14.14.
      {"four bars", 4, 5.65, 14.14, circle60, 22, false, "at least 6 bars"},
      // D 200, d' 10: 8 bars are 707 mm apart less φ, never within 200;
      // 8 Ø 36 = 81.43 ≥ 78.54 all the same.
      {"too far apart", 8, 20.0, 78.54, kPi * 1800.0, 36, false,
       "a clear spacing of at most 200 mm"},
      // 20 bars on π · 200 = 628 mm: 31.4 mm a bar, 15.4 mm clear for Ø 16.
      {"too close", 20, 10.0, 3.53, kPi * 200.0, 16, false,
       "a clear spacing of at least 25 mm"},
      // 8 Ø 40 = 100.5 < 120.
      {"too much steel", 8, 120.0, 14.14, circle60, 0, false,
       "8 Ø 40 mm give less than 120.00 cm²"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PileBarRules rules;
    rules.leastCount = 6;
    rules.leastDiameter = 16;
    rules.leastArea = c.leastArea;
    rules.circle = c.circle;
    rules.leastClear = 25.0;
    rules.largestClear = 200.0;
    BarChoice b;
    SuggestPileBars(c.count, c.As, rules, '.', b);
    EXPECT_EQ(b.diameter, c.diameter) << b.text;
    EXPECT_EQ(b.passes, c.passes) << b.text;
    if (*c.unmet == '\0') {
      EXPECT_EQ(b.unmet, "");
    } else {
      EXPECT_NE(b.unmet.find(c.unmet), std::string::npos) << b.unmet;
      EXPECT_NE(b.text.find("no bars of the series meet"), std::string::npos)
          << b.text;
    }
    if (b.passes) {
      // Every rule, by hand.
      const double area = c.count * kPi * b.diameter * b.diameter / 400.0;
      const double clear = c.circle / c.count - b.diameter;
      EXPECT_GE(b.diameter, 16);
      EXPECT_GE(area, std::max(c.As, c.leastArea));
      EXPECT_GE(clear, std::max(25.0, 1.0 * b.diameter));
      EXPECT_LE(clear, 200.0);
      EXPECT_TRUE(b.enough);
    }
  }
}

// The minimum links and Table 9.6N compare what is provided: the links
// suggested and the bars suggested, not the governing case's Asw/s and As.
TEST(CodeChecks, MinimaCompareWhatIsProvided) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> changed;
  } piles[] = {
      {"worked example", {}},
      // A small horizontal load: the program's Asw/s is below (9.5N)'s.
      {"little shear", {{"txtFh", "1"}, {"txtP", "10"}, {"txtfck", "30"}}},
      {"C30/37, 12 bars", {{"txtfck", "30"}, {"txtSb", "12"}, {"txtP", "3000"}}},
  };
  bool demandBelowMinimum = false;
  for (const auto& pile : piles) {
    SCOPED_TRACE(pile.name);
    RecordingHost host;
    host.Type("60", "1000", "1000", "5000", "50", "8", "5", "1");
    for (const auto& [field, text] : pile.changed) host[field] = text;
    const RunOutcome out = DesignRun(host);
    ASSERT_TRUE(out.completed) << out.errorText;
    const LinkChoice links = SuggestedLinks(out, '.');
    const double AswMin =
        MinimumLinkArea(out.inputs.fck, out.inputs.fyk, out.inputs.pileDiameter);
    demandBelowMinimum = demandBelowMinimum || out.results.stirrupArea < AswMin;
    const CodeCheck* least = Find(out.checks, "Minimum shear reinforcement");
    ASSERT_NE(least, nullptr);
    EXPECT_EQ(least->pass, links.enough && links.area >= AswMin) << least->values;
    EXPECT_EQ(least->capacity, links.area);
    EXPECT_EQ(least->demand, AswMin);
    // The links suggested give the least links whenever they exist.
    EXPECT_EQ(least->pass, links.enough);

    const BarChoice& bars = out.record.check.bars;
    const CodeCheck* steel = Find(out.checks, "Minimum longitudinal steel");
    ASSERT_NE(steel, nullptr);
    const double Ac = out.record.section().Ac;
    EXPECT_EQ(steel->capacity, bars.area);
    EXPECT_EQ(steel->pass, bars.area >= BoredPileMinimumSteel(Ac));
    EXPECT_TRUE(steel->pass) << steel->values;
  }
  EXPECT_TRUE(demandBelowMinimum) << "a pile whose Asw/s is below (9.5N)'s";
}

// One list of checks: the program's first, then the code's, each
// comparing a demand with a capacity; the failing line counts them all.
TEST(CodeChecks, OneListOfEveryCheck) {
  RecordingHost host;
  host.Type("60", "1000", "1000", "5000", "50", "8", "5", "1");
  const RunOutcome out = DesignRun(host);
  ASSERT_TRUE(out.completed);
  EXPECT_EQ(out.checks.size(), RunChecks(out, '.').size());
  ASSERT_FALSE(out.checks.empty());
  EXPECT_TRUE(out.checks.front().program);
  EXPECT_FALSE(out.checks.back().program);
  for (const CodeCheck& c : out.checks) {
    SCOPED_TRACE(c.what);
    if (c.status == CheckStatus::Note) continue;
    EXPECT_EQ(c.pass, c.status == CheckStatus::Pass);
    EXPECT_EQ(c.pass, c.demand <= c.capacity + 1e-9) << c.values;
  }
  // The axial capacity, 866 kN against 1000 kN, is among them.
  const CodeCheck* axial = Find(out.checks, "Axial capacity");
  ASSERT_NE(axial, nullptr);
  EXPECT_FALSE(axial->pass);
  EXPECT_EQ(axial->demand, 1000.0);
  EXPECT_EQ(FailingCheckNames(out.checks),
            (std::vector<std::string>{
                "Axial capacity",
                "Clear cover of the bars (EN 1992-1-1 4.4.1.2, 4.4.1.3(4))"}));
  // P 300 kN, below the 866 kN the pile carries: the axial check passes.
  host["txtP"] = "300";
  const RunOutcome light = DesignRun(host);
  ASSERT_TRUE(light.completed);
  EXPECT_TRUE(Find(light.checks, "Axial capacity")->pass);
  // Pa 823 kN under P 6000 kN fails, with the line saying so.
  host.Type("60", "950", "6000", "5000", "50", "8", "5", "1");
  const RunOutcome heavy = DesignRun(host);
  if (heavy.completed) {
    EXPECT_FALSE(Find(heavy.checks, "Axial capacity")->pass);
    EXPECT_NE(FailingChecksText(heavy.checks, "below"), "");
  }
}

}  // namespace
}  // namespace korven
