#include "analysis/design_run.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "analysis/drawing_file.h"
#include "support/recording_host.h"

namespace korven {
namespace {

using testing::RecordingHost;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DesignRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("korven_run_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / kDrawingFileName;
  }
  void TearDown() override { fs::remove_all(dir_); }

  RecordingHost WorkedExample(char sep = '.') {
    RecordingHost host(sep);
    host.Type("60", "1000", "1000", "5000", "50", "8", "5", "1");
    host["txtDc"] = "80";
    host["txtBc"] = "120";
    host["txta"] = "20";
    host["txtb"] = "10";
    host.drawingFile = file_;
    return host;
  }

  fs::path dir_;
  fs::path file_;
};

TEST_F(DesignRunTest, WorkedExampleShowsTwelveResultsMessagesAndFile) {
  RecordingHost host = WorkedExample(',');
  const RunOutcome out = DesignRun(host);
  ASSERT_TRUE(out.completed) << out.errorText;

  const std::map<std::string, std::string> expected{
      {"txtAsh", "18,85"}, {"txtAp", "0,28"},    {"txtcsh", "150"},
      {"txtcp", "225"},    {"txtPsh", "1274"},   {"txtPp", "459"},
      {"txtPas", "866"},   {"txtAs", "5,65"},    {"txtAsm", "5,65"},
      {"txtDelta", "0,41"}, {"txtAswps", "0,1198"}, {"txtMm", "9500"},
  };
  ASSERT_EQ(host.writes.size(), 12u);
  const char* order[] = {"txtAsh", "txtAp", "txtcsh", "txtcp", "txtPsh", "txtPp",
                         "txtPas", "txtAs", "txtAsm", "txtDelta", "txtAswps", "txtMm"};
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(host.writes[i].first, order[i]);
    EXPECT_EQ(host.writes[i].second, expected.at(order[i])) << order[i];
  }
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].text, kMsgVerifyDelta);
  EXPECT_EQ(host.messages[0].icon, MessageIcon::None);
  // Written where the host asked, so the message names the file.
  EXPECT_EQ(host.messages[1].text,
            "The drawing file was written to " + host.drawingFile->string());
  EXPECT_EQ(host.messages[1].icon, MessageIcon::Information);
  EXPECT_EQ(out.designCase, DesignCase::BothSides);
  EXPECT_EQ(ReadFile(file_), "60\r\n1000\r\n80\r\n120\r\n20\r\n10\r\n");
}

TEST_F(DesignRunTest, FileRepeatsTheTextsAsTypedAndIsReplacedEachRun) {
  RecordingHost host = WorkedExample(',');
  host["txtH"] = "60,0";
  host["txtDc"] = "about 80";
  host["txtBc"] = "";
  host["txtb"] = "1\n2";  // a line break never adds a line
  ASSERT_TRUE(DesignRun(host).completed);
  EXPECT_EQ(ReadFile(file_), "60,0\r\n1000\r\nabout 80\r\n\r\n20\r\n1 2\r\n");

  host["txtDc"] = "9";
  ASSERT_TRUE(DesignRun(host).completed);
  EXPECT_EQ(ReadFile(file_), "60,0\r\n1000\r\n9\r\n\r\n20\r\n1 2\r\n");
  std::size_t entries = std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
  EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
}

TEST_F(DesignRunTest, WarningsComeInOrderBeforeTheClosingMessage) {
  // A large moment needs more than 4 % steel; H = 1000 kN crushes the struts.
  RecordingHost host = WorkedExample();
  host["txtM"] = "60000";
  host["txtFh"] = "1000";
  const RunOutcome out = DesignRun(host);
  ASSERT_TRUE(out.completed) << out.errorText;
  EXPECT_EQ(host.MessageTexts(),
            (std::vector<std::string>{std::string(kMsgVerifyDelta),
                                      std::string(kMsgRatioAboveMax),
                                      std::string(kMsgShearAboveCrushing),
                                      FileWrittenMessage(*host.drawingFile)}));
  EXPECT_EQ(host.writes.size(), 12u);
}

TEST_F(DesignRunTest, NoLoadGivesTheMinimumSteelWithoutASearch) {
  RecordingHost host = WorkedExample();
  host["txtP"] = "0";
  host["txtM"] = "0";
  host["txtFh"] = "0";
  const RunOutcome out = DesignRun(host);
  ASSERT_TRUE(out.completed);
  EXPECT_EQ(host["txtMm"], "0");
  EXPECT_EQ(host["txtAs"], "5.65");
  EXPECT_EQ(host["txtAsm"], "5.65");
  EXPECT_EQ(host["txtAswps"], "0.0000");
  EXPECT_EQ(out.record.section().ratio.basis, RatioBasis::NoLoad);
  EXPECT_EQ(out.record.check.utilisation, 0.0);
  // Mid-depth and the two limit states, no search; then the resisting
  // moment of the section at NSd = 0, a search of its own.
  EXPECT_LE(out.evaluations, 3 + 30);
}

TEST_F(DesignRunTest, MomentRoundsHalvesToEven) {
  RecordingHost host = WorkedExample(',');
  host["txtFh"] = "0";
  host["txtM"] = "1500,5";
  ASSERT_TRUE(DesignRun(host).completed);
  EXPECT_EQ(host["txtMm"], "1500");
  host["txtM"] = "1501,5";
  ASSERT_TRUE(DesignRun(host).completed);
  EXPECT_EQ(host["txtMm"], "1502");
  host["txtM"] = "32767";
  ASSERT_TRUE(DesignRun(host).completed);
  EXPECT_EQ(host["txtMm"], "32767");
}

struct BadInput {
  RunError error;
  const char* field;
  const char* text;
  const char* message;  // the start of the one message shown, as worded
  const char* errorField;  // where the host puts the cursor; "": none
};

TEST_F(DesignRunTest, InputThatCannotBeComputedLeavesFieldsAndFileAlone) {
  const BadInput cases[] = {
      {RunError::NotANumber, "txtP", "12a", "P(kN): \"12a\" is not a number", "txtP"},
      {RunError::NotANumber, "txtP", "", "P(kN): the field is empty", "txtP"},
      {RunError::NotANumber, "txtH", "1.5", "Bp(cm): \"1.5\" is not a number", "txtH"},  // comma locale
      {RunError::OutOfRange, "txtM", "1e300", "M(kN.cm): \"1e300\" is outside the allowed range: it must lie between -500000000 and 500000000 kN.cm", "txtM"},
      {RunError::NotANumber, "txtFh", "1e999", "H(kN): \"1e999\" is not a number", "txtFh"},
      {RunError::OutOfRange, "txtH", "0", "Bp(cm): \"0\" is outside the allowed range: it must lie between 20 and 500 cm", "txtH"},
      {RunError::OutOfRange, "txtH", "-60", "Bp(cm): \"-60\" is outside the allowed range", "txtH"},
      {RunError::OutOfRange, "txtDp", "0", "Dp(cm): \"0\" is outside the allowed range: it must lie between 100 and 20000 cm", "txtDp"},
      {RunError::OutOfRange, "txtDp", "-1000", "Dp(cm): \"-1000\" is outside the allowed range: it must lie between 100 and 20000 cm", "txtDp"},
      {RunError::OutOfRange, "txtSb", "0", "Sb: \"0\" is outside the allowed range: it must lie between 1 and 39", "txtSb"},
      {RunError::OutOfRange, "txtSb", "40", "Sb: \"40\" is outside", "txtSb"},
      {RunError::OutOfRange, "txtSb", "7,5", "Sb: \"7,5\" is outside the allowed range: the number of bars must be a whole number from 1 to 39", "txtSb"},
      {RunError::OutOfRange, "txtdl", "30", "d'(cm): \"30\" is outside the allowed range: the cover must be less than half the pile diameter (30,00 cm)", "txtdl"},
      {RunError::OutOfRange, "txtdl", "-1", "d'(cm): \"-1\" is outside", "txtdl"},
      {RunError::OutOfRange, "txtEUD", "0,1739", "εud(%): \"0,1739\" is outside the allowed range: the design strain limit of the bars must exceed 0,1739 % (a tenth of the yield strain)", "txtEUD"},
      {RunError::OutOfRange, "txtEUD", "-1", "εud(%): \"-1\" is outside", "txtEUD"},
      // Numbers no pile could take are refused as such, before the design
      // moment they would give (2147488147 and 7,5E+151 kN.cm) overflows.
      {RunError::OutOfRange, "txtM", "2147483647", "M(kN.cm): \"2147483647\" is outside the allowed range", "txtM"},
      {RunError::OutOfRange, "txtH", "1e150", "Bp(cm): \"1e150\" is outside the allowed range", "txtH"},
  };
  for (const BadInput& c : cases) {
    RecordingHost host = WorkedExample(',');
    {
      std::ofstream old(file_, std::ios::binary);
      old << "old";
    }
    host[c.field] = c.text;
    const RunOutcome out = DesignRun(host);
    EXPECT_FALSE(out.completed) << c.field << " = " << c.text;
    EXPECT_EQ(out.error, c.error) << c.field << " = " << c.text;
    ASSERT_EQ(host.messages.size(), 1u) << c.field << " = " << c.text;
    EXPECT_EQ(host.messages[0].text.rfind(c.message, 0), 0u)
        << host.messages[0].text;
    EXPECT_EQ(host.messages[0].icon, MessageIcon::None);
    EXPECT_TRUE(host.writes.empty());
    EXPECT_EQ(ReadFile(file_), "old");
    EXPECT_EQ(out.errorText, host.messages[0].text);
    EXPECT_EQ(out.errorField, c.errorField) << c.field << " = " << c.text;
  }
}

TEST_F(DesignRunTest, LoadNoReinforcementCanCarryIsRefusedWithItsForces) {
  // One bar, 25 cm off the centre of the 60 cm pile: whatever its area, it
  // cannot balance these loads.
  struct Load {
    const char* P;
    const char* M;
    const char* forces;  // NSd and MSd as the message gives them
  };
  const Load loads[] = {
      // A large moment under heavy compression.
      {"3000", "20000", "NSd = 4500.00 kN with MSd = 30000 kN.cm"},
      // Every bar yielding in tension carries the force, but with the moment
      // 1211.76 x 25 = 30294 kN.cm about the centre, not 2909.
      {"-807.84", "1939", "NSd = -1211.76 kN with MSd = 2909 kN.cm"},
      // The whole section at 2 per mille: the bar, on the compressed side
      // of a negative moment, leaves the centre as far.
      {"3000", "-1939", "NSd = 4500.00 kN with MSd = -2909 kN.cm"},
  };
  for (const Load& load : loads) {
    RecordingHost host = WorkedExample();
    host["txtSb"] = "1";
    host["txtP"] = load.P;
    host["txtM"] = load.M;
    host["txtFh"] = "0";
    const RunOutcome out = DesignRun(host);
    EXPECT_FALSE(out.completed) << load.P << " " << load.M;
    ASSERT_EQ(host.messages.size(), 1u) << load.P << " " << load.M;
    EXPECT_EQ(host.messages[0].text,
              std::string("No reinforcement can carry this load with 1 bar: ") +
                  load.forces +
                  ". Use more bars (at least 2), or change the loads or the "
                  "pile diameter");
    EXPECT_EQ(out.errorField, "");  // about the loads and bars together
    EXPECT_TRUE(host.writes.empty());
    EXPECT_FALSE(fs::exists(file_));
  }
}

TEST_F(DesignRunTest, HeadMomentAgainstTheHorizontalLoadIsStillCarried) {
  // M and H in opposite senses: Broms' moment -16400 is smaller in
  // magnitude than the head moment, which the section must carry.
  RecordingHost host = WorkedExample();
  host["txtM"] = "-20000";
  host["txtFh"] = "40";
  const RunOutcome out = DesignRun(host);
  ASSERT_TRUE(out.completed) << out.errorText;
  EXPECT_NEAR(out.record.lateral().M2, -16400.0, 1.0);
  EXPECT_EQ(host["txtMm"], "-20000");
  EXPECT_EQ(host["txtAs"], "34.08");
  EXPECT_LE(out.record.check.utilisation, 1.0 + kDesignTolerance);
}

// A design whose own check fails it is refused, whatever found its steel;
// one that neglected a small moment says so, up to its limit.
TEST_F(DesignRunTest, EveryDesignShownCarriesItsLoadOrSaysWhyNot) {
  struct Case {
    const char* name;
    // D, L, P, M, H, Sb, d', eps_ud
    std::array<const char*, 8> texts;
    RunError error;       // None: shown
    bool neglectedSaid;   // the "Moment neglected" warning
  };
  const Case cases[] = {
      // The scan accepted a sign change that is no root: As,min in one bar
      // at a utilisation of 1.42.
      {"OneBarCaseC", {"80", "300", "1562.3", "735", "367.1", "1", "4.7", "1.14"},
       RunError::NoReinforcement, false},
      // Pure tension in one bar 25 cm off the centre: 430 times too weak.
      {"OneBarInTension", {"60", "1000", "-1000", "0", "0", "1", "5", "1"},
       RunError::NoReinforcement, false},
      // The bars 0.1 cm from the centre: 2464 cm² (the ratio warning says
      // so) carry the axial force and leave the moment to the concrete,
      // which carries it (0.999).
      {"CoverNearHalfTheDiameter", {"60", "1000", "1000", "5000", "50", "8", "29.9", "1"},
       RunError::None, false},
      // Case "A", |mu| = 0.0034 neglected: 1.009 with 12 bars, said.
      {"NeglectedMomentSaid", {"122", "2358", "7665", "-1103", "21.3", "12", "9.6", "0.45"},
       RunError::None, true},
      // The same rule with one bar: 2.10, refused.
      {"NeglectedMomentOfOneBar", {"60", "1500", "3271.7", "-783", "7.6", "1", "6", "1.25"},
       RunError::NoReinforcement, false},
      // Case "A" with a neglected moment the minimum steel carries: nothing
      // said.
      {"NeglectedMomentCarried", {"60", "1000", "1700", "50", "0", "8", "5", "1"},
       RunError::None, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file_);
    RecordingHost host = WorkedExample();
    const auto& t = c.texts;
    host.Type(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]);
    const RunOutcome out = DesignRun(host);
    EXPECT_EQ(out.error, c.error) << out.errorText;
    if (c.error != RunError::None) {
      EXPECT_EQ(host.MessageTexts(), std::vector<std::string>{out.errorText});
      EXPECT_TRUE(host.writes.empty());
      EXPECT_FALSE(fs::exists(file_));
      continue;
    }
    ASSERT_TRUE(out.completed);
    const double u = out.record.check.utilisation;
    EXPECT_EQ(out.record.warnings.momentNeglected, c.neglectedSaid);
    int said = 0;
    for (const std::string& m : host.MessageTexts()) {
      if (m.rfind(kMsgMomentNeglected, 0) == 0) {
        ++said;
        EXPECT_NE(m.find("utilisation of 1.009"), std::string::npos) << m;
      }
    }
    EXPECT_EQ(said, c.neglectedSaid ? 1 : 0);
    EXPECT_LE(u, 1.0 + (c.neglectedSaid ? kNeglectedMomentTolerance : kDesignTolerance));
    EXPECT_EQ(c.neglectedSaid, u > 1.0);
  }
}

// The project's materials: a pile of C30/37 with alpha_cc 0.85 and
// gamma_c 1.5, 500 MPa steel, gamma_f 1. An independent calculation gives
// As = 47.27 cm2 for NSd 1570 kN and MSd 392 kNm with 21 bars, and
// MRd(NSd) = 392.0 kNm for that steel.
TEST_F(DesignRunTest, ExternalCheckWithTheProjectsMaterials) {
  InputTexts texts;
  SetDefaultTexts(texts);
  const std::map<std::string, std::string> typed{
      {"txtH", "50"},      {"txtDp", "1000"},    {"txtP", "1570"},
      {"txtM", "39200"},   {"txtFh", "0"},       {"txtSb", "21"},
      {"txtdl", "5"},      {"txtEUD", "1"},      {"txtfck", "30"},
      {"txtAlfacc", "0.85"}, {"txtGamac", "1.5"}, {"txtfyk", "500"},
      {"txtGamas", "1.15"}, {"txtGamaf", "1"}};
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    if (const auto it = typed.find(kInputFields[i].field); it != typed.end()) {
      texts[i] = it->second;
    }
  }
  const RunOutcome out = ComputeRun(texts, ComputeOptions{});
  ASSERT_TRUE(out.completed) << out.errorText;
  EXPECT_EQ(out.results.designMoment, 39200.0);
  EXPECT_NEAR(out.record.section().NSd, 1570.0, 1e-9);
  EXPECT_NEAR(out.results.steelArea, 47.27, 0.005 * 47.27);
  ASSERT_TRUE(out.record.check.MRd.has_value());
  EXPECT_NEAR(*out.record.check.MRd / 100.0, 392.0, 0.05);  // kNm
  EXPECT_NEAR(out.record.section().fcd, 0.85 * 30.0 / 1.5 / 10.0, 1e-15);
}

// Everything the run derives from the design data follows the values in
// force: the materials' design values, the steel law, the minimum steel,
// the struts' crushing force, the factor on H in soft clay.
TEST_F(DesignRunTest, WhatTheRunDerivesFollowsTheDesignData) {
  RecordingHost host = WorkedExample();
  host["txtfck"] = "25";
  host["txtAlfacc"] = "0.85";
  host["txtGamac"] = "1.5";
  host["txtfyk"] = "500";
  host["txtGamas"] = "1.15";
  host["txtGamaf"] = "1.35";
  host["txtNsh"] = "8";
  const RunOutcome out = DesignRun(host);
  ASSERT_TRUE(out.completed) << out.errorText;
  const SectionRecord& s = out.record.section();
  const double fcd = 0.85 * 25.0 / 1.5 / 10.0;
  const double fyd = 500.0 / 1.15 / 10.0;
  EXPECT_DOUBLE_EQ(s.fcd, fcd);
  EXPECT_DOUBLE_EQ(s.fyd, fyd);
  EXPECT_DOUBLE_EQ(s.epsYd, 1000.0 * fyd / 20000.0);
  EXPECT_DOUBLE_EQ(s.NSd, 1.35 * 1000.0);
  EXPECT_DOUBLE_EQ(s.areas.AsMinByForce, 0.1 * 1350.0 / fyd);
  EXPECT_DOUBLE_EQ(s.areas.VRdmax, 0.8 * (s.Ac * (0.6 * fcd)));
  EXPECT_DOUBLE_EQ(out.record.lateral().phi, 1.33 * 1.35);  // Nsh <= 10
  EXPECT_DOUBLE_EQ(out.record.axial.shaftCohesion, 97.6 * 8.0 / 13.0);
}

TEST_F(DesignRunTest, DesignDataOutsideTheirRangeAreRefused) {
  const struct {
    const char* field;
    const char* text;
    const char* message;
  } cases[] = {
      {"txtfck", "55", "fck(MPa): \"55\" is outside the allowed range: fck, "
                       "characteristic cylinder strength of the concrete must "
                       "lie between 12 and 50 MPa (the parabola-rectangle law "
                       "with 2 and 3.5 per mille holds up to C50/60)"},
      {"txtfck", "11.9", "fck(MPa): \"11.9\" is outside"},
      {"txtfyk", "650", "fyk(MPa): \"650\" is outside"},
      {"txtfyk", "150", "fyk(MPa): \"150\" is outside"},
      {"txtGamac", "0.9", "\u03b3c: \"0.9\" is outside"},
      {"txtGamas", "2.5", "\u03b3s: \"2.5\" is outside"},
      {"txtGamaf", "0", "\u03b3f: \"0\" is outside"},
      {"txtAlfacc", "0.7", "\u03b1cc: \"0.7\" is outside the allowed range: "
                           "alpha_cc, long-term coefficient of the concrete "
                           "strength must lie between 0.8 and 1"},
      {"txtNsh", "0.5", "Nsh(bpf): \"0.5\" is outside"},
      {"txtNp", "101", "Np(bpf): \"101\" is outside"},
      {"txtAlfash", "31", "\u03b1sh: \"31\" is outside"},
      {"txtAlfap", "0", "\u03b1p: \"0\" is outside"},
      {"txtCnom", "19.9", "cnom(mm): \"19.9\" is outside the allowed range: "
                          "c_nom, required clear cover of the bars in concrete "
                          "cast against soil must lie between 20 and 150 mm "
                          "(EN 1992-1-1 4.4.1.3(4): 75 mm for concrete cast "
                          "directly against soil, 40 mm against prepared "
                          "ground)"},
      {"txtCnom", "151", "cnom(mm): \"151\" is outside"},
  };
  for (const auto& c : cases) {
    RecordingHost host = WorkedExample();
    host[c.field] = c.text;
    const RunOutcome out = DesignRun(host);
    EXPECT_EQ(out.error, RunError::OutOfRange) << c.field << " " << c.text;
    EXPECT_EQ(out.errorField, c.field);
    EXPECT_EQ(out.errorText.rfind(c.message, 0), 0u) << out.errorText;
    EXPECT_TRUE(host.writes.empty());
  }
  // The ends of each range are allowed, and a blow count need not be whole.
  RecordingHost edges = WorkedExample();
  edges["txtfck"] = "50";
  edges["txtfyk"] = "200";
  edges["txtAlfacc"] = "0.8";
  edges["txtNsh"] = "7.5";
  edges["txtGamaf"] = "2";
  edges["txtCnom"] = "150";
  EXPECT_TRUE(DesignRun(edges).completed);
}

// Numbers that once left the range of the arithmetic (a diameter of 1e200,
// a load of 1e308, a depth of 1e-320) are refused by the range of their
// field before anything is computed, naming it.
TEST_F(DesignRunTest, NumbersThatWouldOverflowAreRefusedByTheirRange) {
  for (const auto& [field, text] : {std::pair{"txtH", "1e200"}, {"txtP", "1.7e308"},
                                    {"txtFh", "1e308"}, {"txtDp", "1e-320"}}) {
    RecordingHost host = WorkedExample();
    host[field] = text;
    if (std::string(field) == "txtH") host["txtFh"] = "0";
    const RunOutcome out = DesignRun(host);
    EXPECT_FALSE(out.completed) << field << " " << text;
    ASSERT_EQ(host.messages.size(), 1u) << field << " " << text;
    EXPECT_EQ(out.error, RunError::OutOfRange) << host.messages[0].text;
    EXPECT_EQ(host.messages[0].text, out.errorText);
    EXPECT_NE(out.errorText.find(std::string("\"") + text + "\" is outside"),
              std::string::npos)
        << out.errorText;
    EXPECT_EQ(out.errorField, field) << field << " " << text;
    EXPECT_TRUE(host.writes.empty());
  }
}

// Every typed number has a range generous for any real bored pile: a value
// beyond it is refused naming the field, the value and the range; the ends
// themselves are taken (designed, or refused for the design's own reason).
TEST_F(DesignRunTest, EveryTypedNumberIsHeldToAPhysicalRange) {
  const struct {
    const char* field;
    const char* text;
    const char* message;  // the whole message; empty: the end, taken
  } kCases[] = {
      {"txtH", "1e9", "Bp(cm): \"1e9\" is outside the allowed range: it must lie between 20 and 500 cm"},
      {"txtH", "100000", "Bp(cm): \"100000\" is outside the allowed range: it must lie between 20 and 500 cm"},
      {"txtH", "19.9", "Bp(cm): \"19.9\" is outside the allowed range: it must lie between 20 and 500 cm"},
      {"txtH", "20", ""},
      {"txtH", "500", ""},
      {"txtDp", "20000.5", "Dp(cm): \"20000.5\" is outside the allowed range: it must lie between 100 and 20000 cm"},
      {"txtDp", "99", "Dp(cm): \"99\" is outside the allowed range: it must lie between 100 and 20000 cm"},
      {"txtDp", "100", ""},
      {"txtDp", "20000", ""},
      {"txtP", "1e308", "P(kN): \"1e308\" is outside the allowed range: it must lie between -2000000 and 2000000 kN"},
      {"txtP", "-2000001", "P(kN): \"-2000001\" is outside the allowed range: it must lie between -2000000 and 2000000 kN"},
      {"txtP", "2000000", ""},
      {"txtP", "-2e6", ""},
      {"txtM", "500000001", "M(kN.cm): \"500000001\" is outside the allowed range: it must lie between -500000000 and 500000000 kN.cm"},
      {"txtM", "-5e8", ""},
      {"txtFh", "-500001", "H(kN): \"-500001\" is outside the allowed range: it must lie between -500000 and 500000 kN"},
      {"txtFh", "500000", ""},
      {"txtSb", "39", ""},
      {"txtSb", "1", ""},
      {"txtdl", "0.4", "d'(cm): \"0.4\" is outside the allowed range: it must lie between 0.5 and 250 cm"},
      {"txtdl", "0.5", ""},
      {"txtEUD", "1e308", "\u03b5ud(%): \"1e308\" is outside the allowed range: it must lie between 0.05 and 20 %"},
      {"txtEUD", "20.01", "\u03b5ud(%): \"20.01\" is outside the allowed range: it must lie between 0.05 and 20 %"},
      {"txtEUD", "20", ""},
  };
  for (const auto& c : kCases) {
    RecordingHost host = WorkedExample();
    host[c.field] = c.text;
    const RunOutcome out = DesignRun(host);
    if (c.message[0] == '\0') {
      EXPECT_NE(out.error, RunError::OutOfRange)
          << c.field << " " << c.text << ": " << out.errorText;
      EXPECT_NE(out.error, RunError::Overflow) << c.field << " " << c.text;
      continue;
    }
    EXPECT_EQ(out.error, RunError::OutOfRange) << c.field << " " << c.text;
    EXPECT_EQ(out.errorText, c.message);
    EXPECT_EQ(out.errorField, c.field);
    EXPECT_TRUE(host.writes.empty());
  }
  // The cover's range ends at half the largest diameter, and any pile holds
  // it below half its own.
  RecordingHost wide = WorkedExample();
  wide["txtH"] = "500";
  wide["txtdl"] = "250";
  const RunOutcome out = DesignRun(wide);
  EXPECT_EQ(out.errorText,
            "d'(cm): \"250\" is outside the allowed range: the cover must be "
            "less than half the pile diameter (250.00 cm)");
}

TEST_F(DesignRunTest, NegativeMomentIsDesignedLikeThePositiveOne) {
  RecordingHost up = WorkedExample();
  up["txtM"] = "30000";
  up["txtFh"] = "0";
  RecordingHost down = WorkedExample();
  down["txtM"] = "-30000";
  down["txtFh"] = "0";
  ASSERT_TRUE(DesignRun(up).completed);
  ASSERT_TRUE(DesignRun(down).completed);
  EXPECT_EQ(up["txtAs"], down["txtAs"]);
  EXPECT_EQ(down["txtMm"], "-30000");
  EXPECT_NE(down["txtAs"], "5.65") << "more than the minimum steel";
}

TEST_F(DesignRunTest, UnwritableFileIsReportedAndResultsStayShown) {
  RecordingHost host = WorkedExample();
  host.drawingFile = dir_ / "missing" / kDrawingFileName;
  const RunOutcome out = DesignRun(host);
  EXPECT_TRUE(out.completed);
  EXPECT_EQ(host.writes.size(), 12u);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_NE(host.messages[1].text.find("KORVEN.TXT could not be written"), std::string::npos);
  EXPECT_NE(host.messages[1].text.find((dir_ / "missing").string()), std::string::npos);
  EXPECT_EQ(out.fileError, host.messages[1].text);
}

TEST_F(DesignRunTest, NoDrawingFileMeansNoClosingMessage) {
  RecordingHost host = WorkedExample();
  host.drawingFile.reset();
  ASSERT_TRUE(DesignRun(host).completed);
  EXPECT_EQ(host.MessageTexts(), std::vector<std::string>{std::string(kMsgVerifyDelta)});
  EXPECT_FALSE(fs::exists(file_));
}

}  // namespace
}  // namespace korven
