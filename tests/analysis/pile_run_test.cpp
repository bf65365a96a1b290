// The design run with the pile analysed along its length: which moment
// designs the section under each lateral method, the section as provided
// checked at every depth against an interaction boundary built
// independently of the run's checks, the refusals, and a default run that
// stays the program's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "analysis/design_run.h"
#include "analysis/pile_design.h"
#include "section/interaction_diagram.h"
#include "section/moment_curvature.h"
#include "support/recording_host.h"
#include "support/run_invariant.h"
#include "support/sanitizer.h"

namespace korven {
namespace {

std::size_t Index(std::string_view field) {
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    if (field == kInputFields[i].field) return i;
  }
  return kInputFields.size();
}

// The program's worked pile with the loads given.
InputTexts Pile(const std::string& D, const std::string& L,
                const std::string& P, const std::string& M,
                const std::string& H, const std::string& Sb = "12") {
  InputTexts t;
  SetDefaultTexts(t, '.');
  t[Index("txtH")] = D;
  t[Index("txtDp")] = L;
  t[Index("txtP")] = P;
  t[Index("txtM")] = M;
  t[Index("txtFh")] = H;
  t[Index("txtSb")] = Sb;
  t[Index("txtdl")] = "7";
  t[Index("txtEUD")] = "1";
  return t;
}

LateralTexts Method(const std::string& method) {
  LateralTexts l;
  l.texts[kLateralMethod] = method;
  return l;
}

// Whether (N, M) lies inside the closed polygon `boundary` (even-odd rule),
// or within `slack` of it in reduced terms.
bool Inside(const std::vector<NMPoint>& boundary, double N, double M) {
  bool in = false;
  for (std::size_t i = 0, j = boundary.size() - 1; i < boundary.size();
       j = i++) {
    const NMPoint& a = boundary[i];
    const NMPoint& b = boundary[j];
    if ((a.N > N) != (b.N > N) &&
        M < (b.M - a.M) * (N - a.N) / (b.N - a.N) + a.M) {
      in = !in;
    }
  }
  return in;
}

TEST(PileRun, WithoutSettingsTheAnalysisDoesNotRunAndTheResultsAreThePrograms) {
  const InputTexts t = Pile("80", "1200", "1500", "2000", "100");
  const RunOutcome plain = ComputeRun(t, {});
  ASSERT_TRUE(plain.completed) << plain.errorText;
  EXPECT_FALSE(plain.record.pile.analysed);
  EXPECT_FALSE(plain.record.cases[0].pile.analysed);
  // The program's method named, and the analysis shown beside: the same
  // twelve results.
  const RunOutcome named = ComputeRun(t, {}, {}, {}, Method("program"));
  ASSERT_TRUE(named.completed) << named.errorText;
  EXPECT_TRUE(named.record.pile.analysed);
  EXPECT_EQ(named.display, plain.display);
}

TEST(PileRun, EachMethodDesignsForItsMoment) {
  const InputTexts t = Pile("80", "1200", "1500", "2000", "100");
  const RunOutcome program = ComputeRun(t, {}, {}, {}, Method("program"));
  const RunOutcome py = ComputeRun(t, {}, {}, {}, Method("py"));
  const RunOutcome envelope = ComputeRun(t, {}, {}, {}, Method("envelope"));
  ASSERT_TRUE(program.completed && py.completed && envelope.completed)
      << program.errorText << py.errorText << envelope.errorText;
  const double gammaF = program.inputs.gammaF;
  const CaseDesign& c = py.record.cases[0];
  // py: the largest moment along the pile at the factored loads, over
  // gamma_f, rounded up to a whole kN.cm.
  const double largest = std::fabs(c.pile.factored.maxMoment) * 100.0;
  EXPECT_EQ(std::fabs(py.results.designMoment),
            std::ceil(largest / gammaF));
  EXPECT_GE(std::fabs(py.results.designMoment) * gammaF, largest);
  // program: the rule's moment, whatever the analysis finds.
  EXPECT_EQ(program.results.designMoment,
            program.record.cases[0].lateral.designMoment);
  // envelope: the larger of the two, and it says which.
  const double larger = std::max(std::fabs(program.results.designMoment),
                                 std::fabs(py.results.designMoment));
  EXPECT_EQ(std::fabs(envelope.results.designMoment), larger);
  EXPECT_EQ(envelope.record.pile.analysisGoverns,
            std::fabs(py.results.designMoment) >
                std::fabs(program.results.designMoment));
  // The deflection is the analysis's at the characteristic loads.
  EXPECT_DOUBLE_EQ(py.results.topDeflection,
                   c.pile.characteristic.headDeflection * 1000.0);
  EXPECT_TRUE(std::find(py.messages.begin(), py.messages.end(),
                        std::string(kMsgVerifyDelta)) == py.messages.end());
}

TEST(PileRun, TheProgramsRuleSaysWhereTheAnalysisFindsMore) {
  // A long pile with a large head shear: the beam on springs finds a
  // larger moment than the rule's M + 1.5 H D.
  const InputTexts t = Pile("60", "2000", "800", "0", "150");
  const RunOutcome out = ComputeRun(t, {}, {}, {}, Method("program"));
  ASSERT_TRUE(out.completed) << out.errorText;
  const double Mm = out.results.designMoment * out.inputs.gammaF / 100.0;
  const double found = std::fabs(out.record.cases[0].pile.factored.maxMoment);
  if (found > std::fabs(Mm)) {
    bool said = false;
    for (const std::string& m : out.messages) {
      said = said || m.find("largest moment of") != std::string::npos;
    }
    EXPECT_TRUE(said);
  }
}

TEST(PileRun, RefusalsNameTheSettingAndTheCase) {
  const InputTexts t = Pile("80", "1200", "1500", "2000", "100");
  ComputeOptions options;
  options.naming = InputNaming::Option;
  LateralTexts bad = Method("broms");
  const RunOutcome refused = ComputeRun(t, options, {}, {}, bad);
  EXPECT_EQ(refused.error, RunError::LateralSetting);
  EXPECT_EQ(refused.errorSetting, static_cast<int>(kLateralMethod));
  EXPECT_EQ(refused.errorText.rfind("--lateral-method: \"broms\"", 0), 0u)
      << refused.errorText;

  // A load no soil holds: the analysis has no answer, and the run names
  // the case rather than design from it.
  LoadCases cases;
  cases.more.push_back({"Impact", "100", "0", "400000"});
  const RunOutcome lost =
      ComputeRun(Pile("40", "300", "100", "0", "10"), {}, cases, {},
                 Method("py"));
  EXPECT_EQ(lost.error, RunError::PileAnalysis) << lost.errorText;
  EXPECT_NE(lost.errorText.find("Impact"), std::string::npos)
      << lost.errorText;
  EXPECT_EQ(lost.errorCase, 1);

  // Beside the program's rule the same is said and the run completes.
  ComputeOptions shown;
  shown.pileAnalysis = true;
  const RunOutcome beside =
      ComputeRun(Pile("40", "300", "100", "0", "10"), shown, cases);
  if (beside.completed) {
    EXPECT_FALSE(beside.record.pile.analysed);
    bool said = false;
    for (const std::string& m : beside.messages) {
      said = said || m.find("not shown") != std::string::npos;
    }
    EXPECT_TRUE(said);
  }
}

TEST(PileRun, TheAxialForceIsShedToTheShaftByHand) {
  // Soft clay N 4 over stiff clay N 30 at 6 m, a pile 80 cm across and 15 m
  // long (alpha 13): Psh,1 = 0.45 * 30.03 * pi * 0.8 * 6 = 203.78 kN, Psh,2
  // = 0.45 * 225.23 * pi * 0.8 * 9 = 2292.57 kN, Pp = 9 * 0.8 * 225.23 *
  // 0.5027 = 815.2 kN. Nd = 2250 kN: at 6 m 2250 (1 - 203.78 / 3311.5) =
  // 2111.5 kN, at 3 m half the first layer's share off, 2180.8 kN, at the
  // toe 2250 * 815.2 / 3311.5 = 553.9 kN.
  SoilTexts soil;
  std::vector<std::string> row(std::size(kSoilColumns));
  row[kSoilTop] = "0";
  row[kSoilN] = "4";
  soil.layers.rows.push_back(row);
  row[kSoilTop] = "6";
  row[kSoilN] = "30";
  soil.layers.rows.push_back(row);
  const RunOutcome out = ComputeRun(Pile("80", "1500", "1500", "2000", "100"),
                                    {}, {}, soil, Method("envelope"));
  ASSERT_TRUE(out.completed) << out.errorText;
  std::vector<double> N;
  AxialForceAlong(out.record.axial, 2250.0, {-1.0, 0.0, 3.0, 6.0, 15.0}, N);
  EXPECT_NEAR(N[0], 2250.0, 1e-9);  // above the ground
  EXPECT_NEAR(N[1], 2250.0, 1e-9);
  EXPECT_NEAR(N[2], 2180.8, 0.1);
  EXPECT_NEAR(N[3], 2111.5, 0.1);
  EXPECT_NEAR(N[4], 553.9, 0.1);
  // In tension the toe takes nothing: all of it is off at the toe.
  AxialForceAlong(out.record.axial, -300.0, {15.0}, N);
  EXPECT_NEAR(N[0], 0.0, 1e-9);
}

TEST(PileRun, SpringsAreChosenByStrengthAndWater) {
  // A soft clay (cu 30) and a stiff one (cu 225) with water at 2 m: the
  // stiff clay above the water is dry, below it under water; the soft clay
  // is soft on both sides, and a family given is kept.
  SoilProfile soil = ProgramsSoilProfile(4, 30, 1500, 2.0);
  soil.layers[1].top = 6.0;
  PileRecord record;
  SetPileSprings(soil, 13.0, record);
  ASSERT_EQ(record.layers.size(), 3u);
  EXPECT_EQ(record.layers[0].family, pile::PyFamily::SoftClay);
  EXPECT_EQ(record.layers[1].family, pile::PyFamily::SoftClay);
  EXPECT_DOUBLE_EQ(record.layers[1].top, 2.0);
  EXPECT_EQ(record.layers[2].family, pile::PyFamily::StiffClayWater);
  soil.waterTable = 10.0;
  SetPileSprings(soil, 13.0, record);
  ASSERT_EQ(record.layers.size(), 3u);
  EXPECT_EQ(record.layers[1].family, pile::PyFamily::StiffClayDry);
  EXPECT_DOUBLE_EQ(record.layers[2].top, 10.0);
  EXPECT_EQ(record.layers[2].family, pile::PyFamily::StiffClayWater);
  soil.layers[1].py = pile::PyFamily::ApiClay;
  SetPileSprings(soil, 13.0, record);
  ASSERT_EQ(record.layers.size(), 2u);
  EXPECT_EQ(record.layers[1].family, pile::PyFamily::ApiClay);
  EXPECT_FALSE(record.layers[1].chosen);
}

TEST(PileRun, AnchorageAndCrackingByHand) {
  // 18 mm bars, fck 25 MPa, fyk 500 MPa, gamma_c 1.5, gamma_s 1.15:
  // fctm = 0.30 * 25^(2/3) = 2.5649, fctd = 0.7 * 2.5649 / 1.5 = 1.1970,
  // fbd = 2.25 * 1.1970 = 2.6932, lb = 18 / 4 * 434.78 / 2.6932 = 726.5 mm.
  EXPECT_NEAR(AnchorageLength(18, 25.0, 500.0, 1.5, 1.15), 0.7265, 0.0005);
  EXPECT_EQ(AnchorageLength(0, 25.0, 500.0, 1.5, 1.15), 0.0);
  // Ecm of C25/30: 22000 * 3.3^0.3 = 31 476 MPa.
  EXPECT_NEAR(ConcreteMeanValuesOf(25.0).Ecm, 31476.0, 1.0);
}

TEST(PileRun, TheCrackedPileTakesTheSecantOfItsSection) {
  const InputTexts t = Pile("80", "1500", "1500", "2000", "150");
  LateralTexts cracked = Method("py");
  cracked.texts[kLateralStiffness] = "cracked";
  const RunOutcome out = ComputeRun(t, {}, {}, {}, cracked);
  ASSERT_TRUE(out.completed) << out.errorText;
  const RunOutcome gross = ComputeRun(t, {}, {}, {}, Method("py"));
  ASSERT_TRUE(gross.completed) << gross.errorText;
  // A softer pile deflects more at its head.
  EXPECT_GT(out.results.topDeflection, gross.results.topDeflection);
  // A factor on the gross stiffness scales it: a quarter of it deflects
  // more than the gross.
  LateralTexts quarter = Method("py");
  quarter.texts[kLateralStiffness] = "0.25";
  const RunOutcome q = ComputeRun(t, {}, {}, {}, quarter);
  ASSERT_TRUE(q.completed) << q.errorText;
  EXPECT_DOUBLE_EQ(q.record.cases[0].pile.EI, 0.25 * q.record.pile.EIgross);
  EXPECT_GT(q.results.topDeflection, gross.results.topDeflection);
}

// A setting typed with "nan" in it is quoted as typed in its refusal: the
// run keeps its promise of a clear message (the fuzzer's finding).
TEST(PileRun, ARefusedSettingIsQuotedAsTyped) {
  testing::RecordingHost host(',');
  host.Type("60", "2000", "800", "0", "150", "10", "6", "1");
  host.lateral.texts[kLateralMethod] = "py";
  host.lateral.texts[kLateralStiffness] = "cra\xb7" "nan\xb7" "d";
  EXPECT_EQ(testing::RunAndCheck(host), "");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].text.find("Pile stiffness: \"cra"),
            std::string::npos);
}

// Uniform numbers from a fixed seed.
class Sample {
 public:
  explicit Sample(std::uint64_t seed) : gen_(seed) {}
  double Uniform(double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(gen_() >> 11) * 0x1.0p-53);
  }
  long Whole(long lo, long hi) {
    return lo + static_cast<long>(gen_() % static_cast<std::uint64_t>(hi - lo + 1));
  }

 private:
  std::mt19937_64 gen_;
};

std::string Text(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

long SweepRuns() {
  if (const char* env = std::getenv("KORVEN_PILE_SWEEP_RUNS")) {
    const long n = std::strtol(env, nullptr, 10);
    if (n > 0) return n;
  }
  // 20 000 hold as well (KORVEN_PILE_SWEEP_RUNS=20000, some 14 s).
#ifdef KORVEN_SANITIZED
  return 400;
#else
  return 2000;
#endif
}

// The envelope design over random piles in random layered clays: every
// completed design carries N(z), M(z) of every case at every node, judged
// against the boundary polygon of the section as provided.
TEST(PileRun, TheEnvelopeDesignHoldsItsCheckAtEveryDepth) {
  Sample s(20261214);
  const long runs = SweepRuns();
  long completed = 0, nodes = 0;
  for (long run = 0; run < runs; ++run) {
    const double D = s.Whole(40, 150);
    const double L = s.Whole(50, 300) * 10.0;
    InputTexts t = Pile(Text(D), Text(L), Text(s.Uniform(-300, 6000)),
                        std::to_string(s.Whole(-20000, 20000)),
                        Text(s.Uniform(-50, 400)),
                        std::to_string(s.Whole(6, 30)));
    SoilTexts soil;
    double top = 0.0;
    const long layers = s.Whole(1, 4);
    for (long k = 0; k < layers; ++k) {
      std::vector<std::string> row(std::size(kSoilColumns));
      row[kSoilTop] = Text(top);
      row[kSoilN] = std::to_string(s.Whole(2, 50));
      soil.layers.rows.push_back(row);
      top += s.Uniform(1.0, L / 100.0 / 2.0);
    }
    soil.waterTable = Text(s.Uniform(0.0, 5.0));
    LoadCases cases;
    if (s.Whole(0, 1)) {
      cases.more.push_back({"W", Text(s.Uniform(0, 3000)),
                            std::to_string(s.Whole(-5000, 5000)),
                            Text(s.Uniform(-100, 100))});
    }
    ComputeOptions options;
    options.resistance = false;
    const RunOutcome out =
        ComputeRun(t, options, cases, soil, Method("envelope"));
    if (!out.completed) {
      ASSERT_NE(out.error, RunError::None);
      ASSERT_FALSE(out.errorText.empty());
      continue;
    }
    ++completed;
    const std::vector<NMPoint> boundary = ProvidedBoundary(out, 720);
    ASSERT_FALSE(boundary.empty());
    // The load at every node brought a per cent and a half nearer the
    // origin along its ray must lie in the polygon: the run allows a design
    // a per cent beyond the boundary along that ray (two where the design
    // neglected a tiny moment), and the polygon's chords cut inside the
    // curve by less than the rest.
    for (const CaseDesign& c : out.record.cases) {
      ASSERT_TRUE(c.pile.analysed);
      const pile::PileResponse& r = c.pile.factored;
      ASSERT_EQ(c.pile.N.size(), r.z.size());
      const bool neglected =
          c.section.ratio.basis == RatioBasis::MomentNeglected ||
          out.record.section().ratio.basis == RatioBasis::MomentNeglected;
      const double shrink =
          1.0 / (1.0 + (neglected ? kNeglectedMomentTolerance
                                  : kDesignTolerance) +
                 0.005);
      for (std::size_t i = 0; i < r.z.size(); ++i, ++nodes) {
        EXPECT_TRUE(Inside(boundary, c.pile.N[i] * shrink,
                           r.M[i] * 100.0 * shrink))
            << "run " << run << " case " << c.name << " z " << r.z[i]
            << " N " << c.pile.N[i] << " M " << r.M[i] << " As "
            << out.results.steelArea;
      }
    }
  }
  std::printf("%ld of %ld piles designed, %ld nodes checked\n", completed,
              runs, nodes);
  EXPECT_GT(completed, runs / 2);
}

}  // namespace
}  // namespace korven
