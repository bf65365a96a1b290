#include "analysis/soil_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis/axial_capacity.h"
#include "analysis/design_run.h"
#include "analysis/input_fields.h"
#include "analysis/number_text.h"

namespace korven {
namespace {

// The program takes pi as 3.141593 throughout (its report says so).
constexpr double kHandPi = 3.141593;

std::size_t FieldIndex(const char* field) {
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    if (std::strcmp(kInputFields[i].field, field) == 0) return i;
  }
  ADD_FAILURE() << field;
  return 0;
}

// The texts of a pile of diameter D and length L (cm) under P, M, H, the
// program's design data.
InputTexts Pile(const std::string& D, const std::string& L,
                const std::string& P = "1000", const std::string& M = "5000",
                const std::string& H = "50") {
  InputTexts t;
  SetDefaultTexts(t);
  const std::pair<const char*, std::string> typed[] = {
      {"txtH", D},   {"txtDp", L},  {"txtP", P},   {"txtM", M},
      {"txtFh", H},  {"txtSb", "8"}, {"txtdl", "5"}, {"txtEUD", "1"},
      {"txtBc", "120"}, {"txtDc", "80"}, {"txta", "20"}, {"txtb", "10"}};
  for (const auto& [field, text] : typed) t[FieldIndex(field)] = text;
  return t;
}

using Row = std::vector<std::string>;  // top, name, N, su, gamma, eps50

SoilTexts Soil(std::vector<Row> rows, std::string water = "") {
  SoilTexts s;
  for (Row& r : rows) {
    r.resize(std::size(kSoilColumns));
    s.layers.rows.push_back(std::move(r));
  }
  s.waterTable = std::move(water);
  return s;
}

// Soft clay N 4 from 0 to 6 m over stiff clay N 30, the water at 2 m; a
// pile 60 cm across and 10 m long through both, the program's alphas (13).
TEST(LayeredAxialCapacity, TwoClaysByHand) {
  const RunOutcome out =
      ComputeRun(Pile("60", "1000"), ComputeOptions{},
                 {}, Soil({{"0", "soft clay", "4"}, {"6", "stiff clay", "30"}},
                          "2"));
  ASSERT_TRUE(out.completed) << out.errorText;
  const AxialCapacity& a = out.record.axial;

  // By hand: cu = 97.6 N / 13; the lateral area in a layer π D l.
  const double cu1 = 97.6 * 4 / 13;   // 30.0308 kPa
  const double cu2 = 97.6 * 30 / 13;  // 225.2308 kPa
  const double area1 = kHandPi * 0.6 * 6.0;  // m2
  const double area2 = kHandPi * 0.6 * 4.0;
  const double psh1 = 0.45 * cu1 * area1;  // 152.838 kN
  const double psh2 = 0.45 * cu2 * area2;  // 764.190 kN
  const double psh = psh1 + psh2;          // 917.028 kN
  const double ap = kHandPi * 0.6 * 0.6 / 4;
  const double pp = 9 * 0.8 * cu2 * ap;    // 458.514 kN
  const double pa = (pp + psh) / 2;        // 687.771 kN
  EXPECT_NEAR(psh, 917.028, 1e-3);
  EXPECT_NEAR(pa, 687.771, 1e-3);

  ASSERT_EQ(a.layers.size(), 2u);
  const struct {
    std::size_t layer;
    double top, bottom, length, cu, capacity;
  } expected[] = {{0, 0, 600, 600, cu1, psh1}, {1, 600, 1000, 400, cu2, psh2}};
  for (std::size_t i = 0; i < 2; ++i) {
    const LayerShaft& s = a.layers[i];
    EXPECT_EQ(s.layer, expected[i].layer);
    EXPECT_NEAR(s.top, expected[i].top, 1e-9) << i;
    EXPECT_NEAR(s.bottom, expected[i].bottom, 1e-9) << i;
    EXPECT_NEAR(s.length, expected[i].length, 1e-9) << i;
    EXPECT_NEAR(s.cohesion, expected[i].cu, 1e-9) << i;
    EXPECT_EQ(s.source, CohesionSource::FromN);
    EXPECT_NEAR(s.capacity, expected[i].capacity, 1e-9) << i;
  }
  EXPECT_NEAR(a.shaftCapacity, psh, 1e-9);
  EXPECT_NEAR(a.shaftCohesion, (cu1 * 600 + cu2 * 400) / 1000, 1e-9);
  // Psh = 0.45 csh Ash still holds with the mean cohesion.
  EXPECT_NEAR(0.45 * a.shaftCohesion * a.shaftArea, psh, 1e-9);
  EXPECT_EQ(a.toeLayer, 1u);
  EXPECT_NEAR(a.pointCohesion, cu2, 1e-9);
  EXPECT_NEAR(a.pointCapacity, pp, 1e-9);
  EXPECT_NEAR(a.allowable, pa, 1e-9);
  EXPECT_NEAR(a.blowsShaft, (4 * 6.0 + 30 * 4.0) / 10, 1e-12);  // 14.4
  EXPECT_EQ(a.blowsPoint, 30.0);
  EXPECT_EQ(out.shownNsh, "14.4");
  EXPECT_EQ(out.shownNp, "30");
  // The window's results are these.
  EXPECT_EQ(out.display[4], "917");  // Psh
  EXPECT_EQ(out.display[6], "688");  // Pa
  // The lateral rule takes the derived counts: Nsh 14.4 is not soft clay,
  // the stiffness term is 480 Np of the toe layer.
  EXPECT_EQ(out.record.lateral().phi, 1.5);
  EXPECT_NEAR(out.record.lateral().S, 480 * 30.0, 1e-9);
  EXPECT_NEAR(out.record.lateral().cu, 0.75 * (cu1 * 600 + cu2 * 400) / 1000,
              1e-9);
  // The profile is kept as read, the ground water too.
  const SoilProfile& soil = out.record.soil;
  EXPECT_FALSE(soil.programs);
  ASSERT_EQ(soil.layers.size(), 2u);
  EXPECT_EQ(soil.waterTable, 2.0);
  EXPECT_EQ(soil.layers[1].name, "stiff clay");
  EXPECT_EQ(soil.layers[1].gamma, kDefaultEffectiveWeight);
}

// A measured su takes the place of N's cohesion, along the shaft and at
// the point; a toe on a boundary stands in the lower layer and the shaft
// has no sliver below it.
TEST(LayeredAxialCapacity, MeasuredStrengthAndTheToeOnABoundary) {
  const struct {
    const char* L;
    std::vector<Row> rows;
    std::size_t shaftLayers;
    double psh;  // by hand
    double cp;
    CohesionSource pointSource;
  } cases[] = {
      // Stiff clay measured at 150 kPa below 6 m; 10 m pile.
      {"1000",
       {{"0", "soft", "4"}, {"6", "stiff", "30", "150"}},
       2,
       0.45 * (97.6 * 4 / 13) * kHandPi * 0.6 * 6 +
           0.45 * 150 * kHandPi * 0.6 * 4,
       150,
       CohesionSource::Measured},
      // The toe exactly on the boundary at 6 m.
      {"600",
       {{"0", "soft", "4"}, {"6", "stiff", "30"}},
       1,
       0.45 * (97.6 * 4 / 13) * kHandPi * 0.6 * 6,
       97.6 * 30 / 13,
       CohesionSource::FromN},
      // Within a hundredth of a micrometre of it: at the toe.
      {"600",
       {{"0", "soft", "4"}, {"6.00000000001", "stiff", "30"}},
       1,
       0.45 * (97.6 * 4 / 13) * kHandPi * 0.6 * 6,
       97.6 * 30 / 13,
       CohesionSource::FromN},
      // A typed decimal boundary against a decimal length: 3.35 m, 335 cm.
      {"335",
       {{"0", "soft", "4", "20"}, {"3.35", "stiff", "30"}},
       1,
       0.45 * 20 * kHandPi * 0.6 * 3.35,
       97.6 * 30 / 13,
       CohesionSource::FromN},
      // The toe a centimetre above the boundary: in the upper layer.
      {"599",
       {{"0", "soft", "4"}, {"6", "stiff", "30"}},
       1,
       0.45 * (97.6 * 4 / 13) * kHandPi * 0.6 * 5.99,
       97.6 * 4 / 13,
       CohesionSource::FromN},
  };
  for (const auto& c : cases) {
    const RunOutcome out =
        ComputeRun(Pile("60", c.L), ComputeOptions{}, {}, Soil(c.rows));
    ASSERT_TRUE(out.completed) << out.errorText;
    const AxialCapacity& a = out.record.axial;
    EXPECT_EQ(a.layers.size(), c.shaftLayers) << c.L;
    for (const LayerShaft& s : a.layers) EXPECT_GT(s.length, 0.5) << c.L;
    EXPECT_NEAR(a.shaftCapacity, c.psh, 1e-9) << c.L;
    EXPECT_NEAR(a.pointCohesion, c.cp, 1e-9) << c.L;
    EXPECT_EQ(a.pointSource, c.pointSource) << c.L;
  }
}

// The computation before layers, kept here as the reference.
AxialCapacity OneClay(double D, double L, double Nsh, double Np,
                      double alpha_sh, double alpha_p) {
  AxialCapacity a;
  a.shaftArea = kHandPi * (D / 100.0) * (L / 100.0);
  a.pointArea = kHandPi * (D / 100.0) * (D / 100.0) / 4.0;
  a.shaftCohesion = 97.6 * Nsh / alpha_sh;
  a.pointCohesion = 97.6 * Np / alpha_p;
  a.shaftCapacity = 0.45 * a.shaftCohesion * a.shaftArea;
  a.pointFactor = D < 100.0 ? 0.8 : 0.74;
  a.pointCapacity = 9.0 * a.pointFactor * a.pointCohesion * a.pointArea;
  a.allowable = (a.pointCapacity + a.shaftCapacity) / 2.0;
  return a;
}

void ExpectSameBits(const AxialCapacity& got, const AxialCapacity& want,
                    const std::string& of) {
  EXPECT_EQ(got.shaftArea, want.shaftArea) << of;
  EXPECT_EQ(got.pointArea, want.pointArea) << of;
  EXPECT_EQ(got.shaftCohesion, want.shaftCohesion) << of;
  EXPECT_EQ(got.pointCohesion, want.pointCohesion) << of;
  EXPECT_EQ(got.shaftCapacity, want.shaftCapacity) << of;
  EXPECT_EQ(got.pointFactor, want.pointFactor) << of;
  EXPECT_EQ(got.pointCapacity, want.pointCapacity) << of;
  EXPECT_EQ(got.allowable, want.allowable) << of;
}

// The program's profile, and the same typed as two layers, give the one
// clay's results to the bit, and so the same lateral response and design.
TEST(LayeredAxialCapacity, OneClayAlongTheShaftGivesTheOneClayResultsExactly) {
  std::mt19937 random(20261214);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto decimals = [&](double lo, double hi, double step) {
    return ShortestNumber(
        lo + std::floor(unit(random) * (hi - lo) / step) * step, '.');
  };
  for (int k = 0; k < 60; ++k) {
    const std::string D = decimals(20, 300, 0.5);
    const std::string L = decimals(100, 6000, k % 3 == 0 ? 0.1 : 1);
    const std::string Nsh = decimals(1, 100, k % 2 == 0 ? 1 : 0.25);
    const std::string Np = decimals(1, 100, 1);
    const std::string alphaSh = decimals(3, 20, 0.5);
    const std::string alphaP = decimals(3, 20, 0.5);
    const double d = *ParseNumber(D, '.');
    const double l = *ParseNumber(L, '.');
    const double nsh = *ParseNumber(Nsh, '.');
    const double np = *ParseNumber(Np, '.');
    const std::string of = "D " + D + " L " + L + " Nsh " + Nsh + " Np " + Np +
                           " alphas " + alphaSh + " " + alphaP;
    InputTexts t = Pile(D, L, "100", "0", "1");
    t[FieldIndex("txtAlfash")] = alphaSh;
    t[FieldIndex("txtAlfap")] = alphaP;
    const AxialCapacity want = OneClay(d, l, nsh, np, *ParseNumber(alphaSh, '.'),
                                       *ParseNumber(alphaP, '.'));
    // The design data's Nsh and Np.
    InputTexts byData = t;
    byData[FieldIndex("txtNsh")] = Nsh;
    byData[FieldIndex("txtNp")] = Np;
    const RunOutcome program = ComputeRun(byData, ComputeOptions{});
    // The same soil typed as a profile, the boundary at the toe.
    const RunOutcome typed = ComputeRun(
        t, ComputeOptions{}, {},
        Soil({{"0", "", Nsh}, {ShortestNumber(l / 100.0, '.'), "", Np}}));
    ASSERT_EQ(program.error, typed.error) << of;
    ExpectSameBits(program.record.axial, want, of + " (program's)");
    ExpectSameBits(typed.record.axial, want, of + " (typed)");
    EXPECT_TRUE(program.record.soil.programs);
    if (!program.completed) continue;
    EXPECT_EQ(program.display, typed.display) << of;
    EXPECT_EQ(program.shownNsh, Nsh) << of;
    EXPECT_EQ(typed.shownNsh, Nsh) << of;
    EXPECT_EQ(typed.shownNp, Np) << of;
    EXPECT_EQ(program.record.lateral().M2, typed.record.lateral().M2) << of;
    EXPECT_EQ(program.record.lateral().topDeflection,
              typed.record.lateral().topDeflection)
        << of;
  }
}

// Every refusal names the layer and the value, changes nothing, and says
// which layer the window should point at.
TEST(SoilProfileReading, BadProfilesAreRefusedWithOneMessage) {
  std::vector<Row> many;
  for (int i = 0; i < 51; ++i) many.push_back({std::to_string(i), "", "10"});
  const struct {
    std::vector<Row> rows;
    std::string water;
    std::string start;  // the message starts so
    int layer;
  } cases[] = {
      {{{"0.5", "fill", "4"}}, "",
       "Soil profile, layer 1 (fill), top 0.5 m: the first layer starts at "
       "the ground surface; its top must be 0 m",
       0},
      {{{"0", "", "4"}, {"4", "stiff", "30"}, {"2.5", "", "40"}}, "",
       "Soil profile, layer 3, top 2.5 m is not below the top of layer 2 "
       "(stiff), 4 m",
       2},
      {{{"0", "", "4"}, {"4", "", "30"}, {"4", "", "40"}}, "",
       "Soil profile, layer 3, top 4 m is not below the top of layer 2, 4 m", 2},
      {{{"0", "", "4"}, {"4", "silt", "30"}, {"4.005", "", "40"}}, "",
       "Soil profile, layer 2 (silt), from 4 m to 4.005 m, is 0.5 cm thick, "
       "thinner than the 1 cm a layer must be",
       1},
      {{{"0", "", "0"}}, "",
       "Soil profile, layer 1, N(bpf): \"0\" is outside the allowed range: it "
       "must lie between 1 and 100 bpf (an SPT test is stopped at refusal, "
       "100 blows)",
       0},
      {{{"0", "", "4"}, {"3", "", "30", "0.5"}}, "",
       "Soil profile, layer 2, su(kPa): \"0.5\" is outside the allowed range: "
       "it must lie between 1 and 1000 kPa",
       1},
      {{{"0", "", "4", "", "20"}}, "",
       "Soil profile, layer 1, γ'(kN/m³): \"20\" is outside the allowed range: "
       "it must lie between 1 and 15 kN/m³",
       0},
      {{{"0", "", "4", "", "", "0.5"}}, "",
       "Soil profile, layer 1, ε50: \"0.5\" is outside the allowed range: it "
       "must lie between 0.0005 and 0.05",
       0},
      {{{"0", "", "four"}}, "",
       "Soil profile, layer 1, N(bpf): \"four\" is not a number", 0},
      {{{"0", "", "  "}}, "",
       "Soil profile, layer 1, N(bpf): the cell is empty; type a number", 0},
      {{{"", "", "4"}}, "",
       "Soil profile, layer 1, top(m): the cell is empty; type a number", 0},
      {{{"0", "", "1e400"}}, "", "Soil profile, layer 1, N(bpf): \"1e400\"", 0},
      {{{"0", "", "nan"}}, "", "Soil profile, layer 1, N(bpf): \"nan\"", 0},
      {many, "", "The soil profile has 51 layers; at most 50 are allowed", -1},
      {{{"0", "", "4"}}, "deep",
       "Soil profile, the depth of the water table: \"deep\" is not a number",
       -1},
      {{{"0", "", "4"}}, "-1",
       "Soil profile, the depth of the water table: \"-1\" is negative", -1},
      {{}, "-0.5",
       "Soil profile, the depth of the water table: \"-0.5\" is negative", -1},
  };
  for (const auto& c : cases) {
    const SoilTexts soil = Soil(c.rows, c.water);
    const SoilReading reading = ReadSoilProfile(soil, '.');
    EXPECT_EQ(reading.refusal.substr(0, c.start.size()), c.start);
    EXPECT_EQ(reading.layer, c.layer) << c.start;
    const RunOutcome out = ComputeRun(Pile("60", "1000"), ComputeOptions{}, {},
                                      soil);
    EXPECT_FALSE(out.completed) << c.start;
    EXPECT_EQ(out.error, RunError::SoilProfile) << c.start;
    EXPECT_EQ(out.errorText, reading.refusal);
    EXPECT_EQ(out.errorLayer, c.layer) << c.start;
    EXPECT_TRUE(out.errorField.empty());
    EXPECT_TRUE(out.shownNsh.empty());
    for (const std::string& d : out.display) EXPECT_TRUE(d.empty());
  }
}

TEST(SoilProfileReading, CommaSeparatorAndDefaults) {
  const SoilReading r = ReadSoilProfile(
      Soil({{" 0 ", " made ground ", "5", "", "", ""},
            {"2,5", "clay", "12,5", "60", "9,5", "0,008"}},
           "1,25"),
      ',');
  ASSERT_TRUE(r.refusal.empty()) << r.refusal;
  const SoilProfile& p = r.profile;
  ASSERT_EQ(p.layers.size(), 2u);
  EXPECT_EQ(p.waterTable, 1.25);
  EXPECT_EQ(p.layers[0].name, "made ground");
  EXPECT_EQ(p.layers[0].gamma, kDefaultEffectiveWeight);
  EXPECT_FALSE(p.layers[0].su);
  EXPECT_FALSE(p.layers[0].eps50);
  EXPECT_EQ(p.layers[1].top, 2.5);
  EXPECT_EQ(p.layers[1].N, 12.5);
  EXPECT_EQ(p.layers[1].su, 60.0);
  EXPECT_EQ(p.layers[1].gamma, 9.5);
  EXPECT_EQ(p.layers[1].eps50, 0.008);
  // A row with fewer cells than columns reads the rest as blank.
  SoilTexts shortRow;
  shortRow.layers.rows = {{"0", "clay", "7"}};
  const SoilReading s = ReadSoilProfile(shortRow, '.');
  ASSERT_TRUE(s.refusal.empty()) << s.refusal;
  EXPECT_EQ(s.profile.layers[0].N, 7.0);
}

// Reese's table of eps50 against su, and a typed eps50 kept.
TEST(SoilProfileReading, StrainAtHalfStrengthFromTheTable) {
  const struct {
    double su, eps50;
  } table[] = {{1, 0.020},   {24.99, 0.020}, {25, 0.010},   {49.9, 0.010},
               {50, 0.007},  {99.9, 0.007},  {100, 0.005},  {199.9, 0.005},
               {200, 0.004}, {1000, 0.004}};
  for (const auto& row : table) {
    EXPECT_EQ(Eps50FromStrength(row.su), row.eps50) << row.su;
  }
  SoilLayer layer;
  layer.N = 4;  // 97.6 4 / 13 = 30 kPa: 0.010
  EXPECT_EQ(LayerEps50(layer, 13.0), 0.010);
  layer.su = 120.0;
  EXPECT_EQ(LayerEps50(layer, 13.0), 0.005);
  layer.eps50 = 0.012;
  EXPECT_EQ(LayerEps50(layer, 13.0), 0.012);
}

// A profile beside Nsh or Np changed from the program's values: which to
// believe is the user's to say. The program's values with a profile, and
// changed values without one, both run.
TEST(SoilProfileReading, SoilGivenTwiceIsRefused) {
  const SoilTexts soil = Soil({{"0", "", "4"}, {"6", "", "30"}});
  const struct {
    const char* Nsh;
    const char* Np;
    bool withProfile;
    RunError error;
    const char* says;
  } cases[] = {
      {"25", "30", true, RunError::SoilGivenTwice, "Nsh = 25 in the design"},
      {"20", "35", true, RunError::SoilGivenTwice, "Np = 35 in the design"},
      {"25", "35", true, RunError::SoilGivenTwice, "Nsh = 25 and Np = 35"},
      {"20", "30", true, RunError::None, ""},
      {"25", "35", false, RunError::None, ""},
  };
  for (const auto& c : cases) {
    InputTexts t = Pile("60", "1000");
    t[FieldIndex("txtNsh")] = c.Nsh;
    t[FieldIndex("txtNp")] = c.Np;
    const RunOutcome out =
        ComputeRun(t, ComputeOptions{}, {}, c.withProfile ? soil : SoilTexts{});
    EXPECT_EQ(out.error, c.error) << c.Nsh << " " << c.Np;
    if (c.error == RunError::None) {
      EXPECT_TRUE(out.completed) << out.errorText;
      continue;
    }
    EXPECT_NE(out.errorText.find(c.says), std::string::npos) << out.errorText;
    EXPECT_EQ(out.errorText.rfind("The soil is given twice: by the soil "
                                  "profile and by ", 0),
              0u)
        << out.errorText;
    EXPECT_NE(out.errorText.find("set Nsh and Np back to the program's "
                                 "values (20 and 30)"),
              std::string::npos)
        << out.errorText;
    EXPECT_EQ(out.errorLayer, -1);
  }
}

// The ends of every range, many layers, layers far below the toe and a
// pile longer than the profile's last top: each runs or is refused, never
// anything else.
TEST(LayeredAxialCapacity, ExtremeProfilesRunOrAreRefused) {
  std::vector<Row> fifty;
  for (int i = 0; i < 50; ++i) {
    fifty.push_back({ShortestNumber(i * 0.01, '.'), "", i % 2 ? "100" : "1",
                     i % 3 ? "" : "1000", "15", "0.0005"});
  }
  const std::vector<std::vector<Row>> profiles = {
      fifty,
      {{"0", "", "1", "1", "1", "0.05"}},
      {{"0", "", "100", "1000"}, {"999.99", "", "1"}, {"1000", "", "100"}},
      {{"0", "", "100"}, {"0.01", "", "1"}},
  };
  const char* lengths[] = {"100", "20000", "100.5", "1"};
  for (const auto& rows : profiles) {
    for (const char* L : lengths) {
      const RunOutcome out = ComputeRun(Pile("500", L, "2000000", "0", "0"),
                                        ComputeOptions{}, {}, Soil(rows));
      if (!out.completed) {
        EXPECT_FALSE(out.errorText.empty());
        continue;
      }
      const AxialCapacity& a = out.record.axial;
      EXPECT_TRUE(std::isfinite(a.allowable));
      double length = 0.0;
      double capacity = 0.0;
      for (const LayerShaft& s : a.layers) {
        EXPECT_GT(s.length, 0.0);
        length += s.length;
        capacity += s.capacity;
      }
      // The layers share the whole shaft, and their resistances its sum.
      EXPECT_NEAR(length, *ParseNumber(L, '.'), 1e-9);
      EXPECT_NEAR(capacity, a.shaftCapacity, 1e-9 * a.shaftCapacity);
    }
  }
}

}  // namespace
}  // namespace korven
