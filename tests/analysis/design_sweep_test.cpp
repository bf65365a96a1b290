// Whole design runs over a sample of realistic piles and loads: every run
// keeps its promise (results or one clear message, within a bounded number
// of evaluations), and every designed ratio balances the final strain state
// of its section. Prints how many runs ended with which message.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include <unistd.h>

#include "analysis/design_run.h"
#include "section/design_code.h"
#include "section/section_model.h"
#include "support/recording_host.h"
#include "support/reference_section.h"
#include "support/run_invariant.h"
#include "support/sanitizer.h"

namespace korven {
namespace {

namespace fs = std::filesystem;
using testing::RecordingHost;

// Runs in the sample; KORVEN_SWEEP_RUNS overrides. Fewer under the
// sanitizers, which slow the arithmetic down several times.
long SweepRuns() {
  if (const char* env = std::getenv("KORVEN_SWEEP_RUNS")) {
    const long n = std::strtol(env, nullptr, 10);
    if (n > 0) return n;
  }
#ifdef KORVEN_SANITIZED
  return 5000;
#else
  return 20000;
#endif
}

// Uniform numbers from a fixed seed, the same on every platform.
class Sample {
 public:
  explicit Sample(std::uint64_t seed) : gen_(seed) {}
  double Uniform(double lo, double hi) {
    const double u = static_cast<double>(gen_() >> 11) * 0x1.0p-53;
    return lo + (hi - lo) * u;
  }
  long Whole(long lo, long hi) {
    return lo + static_cast<long>(gen_() % static_cast<std::uint64_t>(hi - lo + 1));
  }

 private:
  std::mt19937_64 gen_;
};

// A number as a user types it, to `decimals` places, with `sep`.
std::string Typed(double v, int decimals, char sep) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string text(buf);
  for (char& c : text) {
    if (c == '.') c = sep;
  }
  return text;
}

struct Load {
  double D, L, P, M, H, Sb, cover, epsUd;
};

Load DrawLoad(Sample& s) {
  Load l;
  l.D = s.Whole(30, 150);
  l.L = s.Whole(30, 300) * 10.0;
  l.P = std::round(s.Uniform(-1500.0, 8000.0) * 10.0) / 10.0;
  l.M = static_cast<double>(s.Whole(-30000, 30000));
  l.H = std::round(s.Uniform(-100.0, 800.0) * 10.0) / 10.0;
  l.Sb = static_cast<double>(s.Whole(1, 39));
  l.cover = std::round(s.Uniform(2.5, std::min(10.0, l.D / 4.0)) * 10.0) / 10.0;
  // One pile in ten a hostile one: a lone bar, or the bars a cover's tenth
  // of a centimetre or so from the centre.
  const long hostile = s.Whole(0, 19);
  if (hostile == 0) l.Sb = 1.0;
  if (hostile == 1) l.cover = l.D / 2.0 - std::round(s.Uniform(0.1, 1.0) * 10.0) / 10.0;
  l.epsUd = std::round(s.Uniform(0.2, 2.0) * 100.0) / 100.0;
  return l;
}

// The ratio the run designed, searched again on the run's own section, and
// the unbalance of its final strain state.
struct Balance {
  bool checked = false;  // false for closed formulas and for rho = 0
  double error = 0.0;
  double tolerance = 0.0;  // the unbalance allowed under this load
  double xi = 0.0;
  double rho = 0.0;
  double As = 0.0;       // as the run shows it, from this rho
  bool scan = false;  // the ratio came from the sign-change scan
};

Balance CheckBalance(const RunOutcome& out) {
  const DesignInputs& in = out.inputs;
  const double D = in.pileDiameter;
  SectionModel m;
  m.D = D;
  m.fcd = in.alphaCC * in.fck / in.gammaC / 10.0;
  SetSteelDesignValues(m, in.fyk, in.gammaS, in.steelModulus);
  m.eps_ud = in.epsUd;
  LayOutBars(m, in.barCount, in.cover / D);
  MidDepthConcreteForce(m);
  const double Ac = kPi * (D / 2.0) * (D / 2.0);
  const double NSd = in.axialLoad * in.gammaF;
  const double MSd = out.results.designMoment * in.gammaF;
  const double nu = NSd / (Ac * m.fcd);
  const double mu = MSd / (Ac * m.fcd * D);
  // A ratio the run solved again by the scan (its section fell short of the
  // load) is searched again the same way.
  const bool refined = out.record.refined[out.record.envelope.steel];
  m.nu = nu;
  m.mu = mu;
  const RatioResult r = refined ? DesignSectionRatioPrecisely(m)
                                : testing::DesignRatio(m, nu, mu);

  Balance b;
  b.rho = r.rho;
  b.xi = r.xi;
  b.scan = r.basis == RatioBasis::Scan;
  b.As = ReinforcementAreas(r.rho, Ac, D, NSd, m.fcd, m.fyd, in.horizontalLoad,
                            in.gammaF)
             .As;
  if (!HasStrainState(r.basis) || r.rho == 0.0) return b;
  b.checked = true;
  b.error = testing::FinalUnbalance(m, mu, r);
  b.tolerance = EquilibriumTolerance(nu);
  return b;
}

// What is wrong with the record of a completed run's section design, or
// nothing: the results are its values, and its final strain state is a
// straight line through zero at xi that sits on one of the pivots (far
// bars at the steel limit, edge at 3.5 per mille, 2 per mille at 3/7 of
// the depth) with the ratio the run designed.
std::string RecordViolation(const RunOutcome& out, const Balance& b) {
  const SectionRecord& s = out.record.section();
  if (s.areas.As != out.results.steelArea ||
      s.areas.AsMin != out.results.minSteelArea ||
      s.areas.AswPerS != out.results.stirrupArea) {
    return "the record's areas are not the results";
  }
  if (!HasStrainState(s.ratio.basis) || !b.checked) return "";
  if (s.rho != b.rho || s.ratio.xi != b.xi) {
    return "the record's ratio or xi is not the design's";
  }
  const struct {
    double xi, epsC, epsFar;
  } st{s.ratio.xi, s.ratio.eps_c, s.ratio.eps_far};
  const double depth = 1.0 - s.coverRatio;
  const double tol = 1e-9 * std::max(1.0, std::fabs(st.epsC));
  if (st.xi != 0.0 && st.xi < 1e30 &&
      std::fabs(st.epsC * (st.xi - depth) / st.xi - st.epsFar) >
          1e-7 * std::max(1.0, std::fabs(st.epsFar))) {
    return "the recorded strains are not a straight line through zero at xi";
  }
  const double atThreeSevenths =
      st.epsC - (st.epsC - st.epsFar) * (kPivotDepthNum / kPivotDepthDen) / depth;
  const bool steelPivot = std::fabs(st.epsFar + kPercentToPerMille * out.inputs.epsUd) <=
                          1e-9 * kPercentToPerMille * out.inputs.epsUd;
  const bool concretePivot = std::fabs(st.epsC - kEpsCu) <= tol;
  const bool domainFive =
      st.xi > 1.0 && std::fabs(atThreeSevenths - kEpsC2) <= 1e-6;
  if (!steelPivot && !concretePivot && !domainFive) {
    return "the recorded strain state sits on no pivot";
  }
  return "";
}

// Strain states any one run of the sample may evaluate. The stepped
// searches of a design end within a few hundred trials, and the sign-change
// scan after them samples each of its three ranges 40 times and refines
// each bracket in a few steps; a run above this bound is one whose searches
// went round in circles.
constexpr long kMaxSweepRunEvaluations = 2000;

// Why a run stopped, for the counts.
std::string StopKind(RunError error) {
  if (error == RunError::NoReinforcement) return "no reinforcement carries it";
  if (error == RunError::Overflow) return "arithmetic overflow";
  return "refused input";
}

TEST(DesignSweep, EveryRealisticRunEndsAndEveryRatioBalancesItsState) {

  const long runs = SweepRuns();
  Sample sample(20240611);
  // Every kind is listed, those that never happened with 0.
  std::map<std::string, long> counts{
      {"completed", 0}, {"warning: verify delta (betaL > 2)", 0},
      {"warning: ratio > 0.04", 0}, {"warning: Hd > VRdmax", 0},
      {"no reinforcement carries it (Sb = 1)", 0},
      {"no reinforcement carries it", 0}, {"warning: moment neglected", 0},
      {"arithmetic overflow", 0}, {"refused input", 0}};
  long failures = 0;
  long maxEvaluations = 0;
  std::string maxEvaluationsInputs;
  double maxError = 0.0;
  double maxUtilisation = 0.0;  // of a design shown without the warning
  std::string maxUtilisationInputs;
  for (long i = 0; i < runs; ++i) {
    const Load l = DrawLoad(sample);
    const char sep = i % 2 == 0 ? '.' : ',';
    RecordingHost host(sep);
    host.Type(Typed(l.D, 0, sep), Typed(l.L, 0, sep), Typed(l.P, 1, sep),
              Typed(l.M, 0, sep), Typed(l.H, 1, sep), Typed(l.Sb, 0, sep),
              Typed(l.cover, 1, sep), Typed(l.epsUd, 2, sep));
    host["txtBc"] = Typed(2.0 * l.D, 0, sep);
    host["txtDc"] = Typed(l.D, 0, sep);
    host["txta"] = "20";
    host["txtb"] = "10";
    // One pile in four of another site and other materials, anywhere in
    // the ranges the design data may take.
    if (sample.Whole(0, 3) == 0) {
      host["txtfck"] = Typed(sample.Whole(12, 50), 0, sep);
      host["txtAlfacc"] = Typed(sample.Uniform(0.8, 1.0), 2, sep);
      host["txtGamac"] = Typed(sample.Uniform(1.0, 2.0), 2, sep);
      host["txtfyk"] = Typed(sample.Whole(200, 600), 0, sep);
      host["txtGamas"] = Typed(sample.Uniform(1.0, 2.0), 2, sep);
      host["txtGamaf"] = Typed(sample.Uniform(1.0, 2.0), 2, sep);
      host["txtNsh"] = Typed(sample.Uniform(1.0, 100.0), 1, sep);
      host["txtNp"] = Typed(sample.Uniform(1.0, 100.0), 1, sep);
      host["txtAlfash"] = Typed(sample.Uniform(1.0, 30.0), 1, sep);
      host["txtAlfap"] = Typed(sample.Uniform(1.0, 30.0), 1, sep);
    }

    RunOutcome out;
    // No drawing file: the file's own tests cover it, and a sample of this
    // size would spend its time on the file's flushes to disk.
    const std::string why = testing::RunAndCheck(host, &out);
    if (out.evaluations > maxEvaluations) {
      maxEvaluations = out.evaluations;
      maxEvaluationsInputs = testing::DescribeInputs(host);
    }
    if (!why.empty()) {
      if (++failures <= 10) ADD_FAILURE() << why;
      continue;
    }
    if (!out.completed) {
      const std::string kind = StopKind(out.error);
      ++counts[out.error == RunError::NoReinforcement && l.Sb == 1.0
                   ? kind + " (Sb = 1)"
                   : kind];
      if (kind == "refused input" ||
          (out.error == RunError::NoReinforcement && l.Sb != 1.0)) {
        std::printf("refused: %s\n  inputs: %s\n", out.errorText.c_str(),
                    testing::DescribeInputs(host).c_str());
      }
      continue;
    }
    ++counts["completed"];
    ++counts[std::string("completed, case ") + CaseLetter(out.designCase)];
    for (const auto& msg : host.messages) {
      if (msg.text == kMsgVerifyDelta) ++counts["warning: verify delta (betaL > 2)"];
      if (msg.text == kMsgRatioAboveMax) ++counts["warning: ratio > 0.04"];
      if (msg.text == kMsgShearAboveCrushing) ++counts["warning: Hd > VRdmax"];
      if (msg.text.rfind(kMsgMomentNeglected, 0) == 0) {
        ++counts["warning: moment neglected"];
      }
    }
    if (!out.record.warnings.momentNeglected &&
        out.record.check.utilisation > maxUtilisation) {
      maxUtilisation = out.record.check.utilisation;
      maxUtilisationInputs = testing::DescribeInputs(host);
    }

    const Balance b = CheckBalance(out);
    if (b.scan) ++counts["completed, ratio from the sign-change scan"];
    if (out.record.refined[out.record.envelope.steel]) {
      ++counts["completed, ratio solved again by the scan"];
    }
    // The ratio searched again is the run's: same As.
    if (std::fabs(b.As - out.results.steelArea) > 1e-9 * std::max(1.0, b.As)) {
      if (++failures <= 10) {
        ADD_FAILURE() << "As " << out.results.steelArea << " but the ratio "
                      << b.rho << " gives " << b.As << "\n  inputs: "
                      << testing::DescribeInputs(host);
      }
    }
    if (const std::string why = RecordViolation(out, b); !why.empty()) {
      if (++failures <= 10) {
        ADD_FAILURE() << why << "\n  inputs: " << testing::DescribeInputs(host);
      }
    }
    if (!b.checked) continue;
    ++counts["completed, equilibrium checked"];
    maxError = std::max(maxError, b.error);
    if (!(b.error <= b.tolerance)) {
      if (++failures <= 10) {
        ADD_FAILURE() << "rho " << b.rho << " at xi " << b.xi
                      << " leaves an unbalance of " << b.error << " (case "
                      << CaseLetter(out.designCase) << ")\n  inputs: "
                      << testing::DescribeInputs(host);
      }
    }
  }

  std::printf("design sweep: %ld runs, %ld broken\n", runs, failures);
  for (const auto& [kind, n] : counts) std::printf("  %-45s %6ld\n", kind.c_str(), n);
  std::printf("  largest unbalance %.3g (allowed %.3g), most evaluations in a run %ld\n",
              maxError, kEquilibriumTolerance, maxEvaluations);
  std::printf("  (most evaluations: %s)\n", maxEvaluationsInputs.c_str());
  std::printf("  largest utilisation shown without a warning %.6f (%s)\n",
              maxUtilisation, maxUtilisationInputs.c_str());
  EXPECT_EQ(failures, 0);
  EXPECT_LE(maxEvaluations, kMaxSweepRunEvaluations) << maxEvaluationsInputs;
}

}  // namespace
}  // namespace korven
