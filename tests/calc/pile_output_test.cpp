// korven-calc's forms of the analysis along the pile (the listing's lines,
// the JSON members, the CSV columns), written from a run's record made by
// hand: what each shows, in its units, and nothing where it did not run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "calc/report.h"

namespace korven::calc {
namespace {

// A completed run of one case analysed along the pile: a 10 m pile in
// three nodes, the head at the ground. By hand, in the outputs' units:
//   head deflection 0.0123 m (characteristic) = 12.3 mm, rotation -0.0021
//   rad; the largest moment 456.78 kN.m at 3.25 m (factored); the
//   factored deflections 0.0185, 0.002 and 0 m = 18.5, 2 and 0 mm.
CaseResult Analysed() {
  CaseResult r;
  RunOutcome& o = r.outcome;
  o.completed = true;
  o.sep = '.';
  PileRecord& p = o.record.pile;
  p.analysed = true;
  p.settings.method = LateralMethod::Envelope;
  p.settings.head = pile::HeadFixity::RotationalSpring;
  p.settings.rotationalStiffness = 25000.0;
  p.settings.stickUp = 0.5;
  p.settings.stiffness = PileStiffness::Factor;
  p.settings.stiffnessFactor = 0.35;
  p.Ec = 27085.2;
  p.EIgross = 172330.0;
  p.tolerance = 1e-6;
  p.elements = 80;
  p.analysisGoverns = true;
  p.cageLength = 6.254;
  p.crackingMoment = 98.5;
  CaseDesign& c = o.record.cases.emplace_back();
  c.name = "G+Q";
  c.pile.analysed = true;
  c.pile.EI = 60315.5;
  pile::PileResponse& ch = c.pile.characteristic;
  ch.status = pile::PileStatus::Converged;
  ch.headDeflection = 0.0123;
  ch.headRotation = -0.0021;
  pile::PileResponse& f = c.pile.factored;
  f.status = pile::PileStatus::Converged;
  f.z = {0.0, 5.0, 10.0};
  f.y = {0.0185, 0.002, 0.0};
  f.theta = {-0.003, -0.0005, 0.0};
  f.M = {0.0, 456.78, 0.0};
  f.V = {70.0, -12.5, 0.0};
  f.p = {0.0, -35.25, 0.0};
  f.headDeflection = 0.0185;
  f.maxMoment = 456.78;
  f.maxMomentDepth = 3.25;
  return r;
}

TEST(PileOutput, TheListingSaysTheMethodTheHeadTheMomentAndTheCage) {
  EXPECT_EQ(PileListing(Analysed().outcome),
            "Lateral analysis (p-y, envelope method): its largest moment "
            "designs the section\n"
            "  Head deflection = 12.3 mm (characteristic loads)\n"
            "  Largest moment  = 456.78 kN.m at 3.25 m (factored loads)\n"
            "  Cage length     = 6.25 m\n");
  CaseResult comma = Analysed();
  comma.outcome.sep = ',';
  EXPECT_NE(PileListing(comma.outcome).find("= 12,3 mm"), std::string::npos);
  CaseResult notRun = Analysed();
  notRun.outcome.record.pile.analysed = false;
  EXPECT_EQ(PileListing(notRun.outcome), "");
}

TEST(PileOutput, JsonGivesTheCaseTheProfileAndTheSettingsInForce) {
  const CaseResult r = Analysed();
  const nlohmann::ordered_json j =
      CaseJson(CaseTexts(), r, {nullptr, false, true});
  EXPECT_DOUBLE_EQ(j["headDeflection_mm"].get<double>(), 12.3);
  EXPECT_DOUBLE_EQ(j["headRotation_rad"].get<double>(), -0.0021);
  EXPECT_DOUBLE_EQ(j["maxMoment_kNm"].get<double>(), 456.78);
  EXPECT_DOUBLE_EQ(j["maxMomentDepth_m"].get<double>(), 3.25);
  const nlohmann::ordered_json& profile = j["profile"];
  const std::vector<std::string> columns = {
      "depth_m",  "deflection_mm", "rotation_rad",
      "moment_kNm", "shear_kN",    "soilReaction_kN_per_m"};
  ASSERT_EQ(profile.size(), columns.size());
  for (const std::string& c : columns) {
    ASSERT_TRUE(profile.contains(c)) << c;
    EXPECT_EQ(profile[c].size(), 3u) << c;
  }
  EXPECT_DOUBLE_EQ(profile["deflection_mm"][0].get<double>(), 18.5);
  EXPECT_DOUBLE_EQ(profile["deflection_mm"][1].get<double>(), 2.0);
  EXPECT_EQ(profile["depth_m"], nlohmann::ordered_json({0.0, 5.0, 10.0}));
  EXPECT_EQ(profile["soilReaction_kN_per_m"][1], -35.25);
  // Each of the load cases carries its own.
  ASSERT_EQ(j["loadCases"].size(), 1u);
  EXPECT_EQ(j["loadCases"][0]["profile"], profile);
  EXPECT_EQ(j["loadCases"][0]["maxMoment_kNm"], 456.78);

  const nlohmann::ordered_json& lateral = j["lateral"];
  EXPECT_EQ(lateral["lateralMethod"], "envelope");
  EXPECT_EQ(lateral["head"], "spring");
  EXPECT_EQ(lateral["headRotationStiffness"], 25000.0);
  EXPECT_EQ(lateral["stickUp"], 0.5);
  EXPECT_EQ(lateral["pileStiffness"], 0.35);
  EXPECT_EQ(lateral["Ec"], 27085.2);
  EXPECT_EQ(lateral["elements"], 80);
  EXPECT_EQ(lateral["tolerance"], 1e-6);
  EXPECT_EQ(lateral["EIgross_kNm2"], 172330.0);
  EXPECT_EQ(lateral["EI_kNm2"], 60315.5);
  EXPECT_EQ(lateral["cageLength_m"], 6.254);
  EXPECT_EQ(lateral["governs"], "py");

  // A fixed head has no spring; the program's stiffness by its name.
  CaseResult fixed = Analysed();
  fixed.outcome.record.pile.settings.head = pile::HeadFixity::Fixed;
  fixed.outcome.record.pile.settings.stiffness = PileStiffness::Cracked;
  const nlohmann::ordered_json f = PileJson(fixed.outcome);
  EXPECT_EQ(f["head"], "fixed");
  EXPECT_TRUE(f["headRotationStiffness"].is_null());
  EXPECT_EQ(f["pileStiffness"], "cracked");
}

TEST(PileOutput, NothingOfTheAnalysisWhereItDidNotRun) {
  CaseResult r = Analysed();
  r.outcome.record.pile.analysed = false;
  r.outcome.record.cases[0].pile.analysed = false;
  const nlohmann::ordered_json j =
      CaseJson(CaseTexts(), r, {nullptr, false, true});
  for (const char* member : {"lateral", "headDeflection_mm", "headRotation_rad",
                             "maxMoment_kNm", "maxMomentDepth_m", "profile"}) {
    EXPECT_FALSE(j.contains(member)) << member;
    EXPECT_FALSE(j["loadCases"][0].contains(member)) << member;
  }
  EXPECT_TRUE(PileJson(r.outcome).is_null());
}

// The CSV's columns of the analysis come after all the others, only where
// asked for; a row whose analysis did not run leaves them empty.
TEST(PileOutput, CsvColumnsAfterTheOthersOnlyWhereAsked) {
  std::string plain;
  std::string asked;
  AppendCsvResultHeader(plain, ',');
  AppendCsvResultHeader(asked, ',', false, true);
  EXPECT_EQ(asked, plain.substr(0, plain.size() - 1) +
                       ",headDeflection_mm,headRotation_rad,maxMoment_kNm,"
                       "maxMomentDepth_m\n");
  const CaseResult r = Analysed();
  std::string row;
  std::string rowAsked;
  AppendCsvResults(row, r, ';', ',');
  AppendCsvResults(rowAsked, r, ';', ',', false, true);
  EXPECT_EQ(rowAsked,
            row.substr(0, row.size() - 1) + ";12,3;-0,0021;456,78;3,25\n");
  CaseResult notRun = Analysed();
  notRun.outcome.record.cases[0].pile.analysed = false;
  std::string empty;
  AppendCsvResults(empty, notRun, ',', '.', false, true);
  EXPECT_TRUE(empty.ends_with(",,,,\n")) << empty;
  EXPECT_TRUE(IsOutputColumn("maxMoment_kNm", false, true));
  EXPECT_FALSE(IsOutputColumn("maxMoment_kNm"));
}

}  // namespace
}  // namespace korven::calc
