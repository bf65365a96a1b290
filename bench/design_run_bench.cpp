// Time of the closed-form concrete resultant and of whole design runs, with
// the number of strain states each run evaluates ("trials").

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "calc/calc_host.h"
#include "section/section_model.h"

namespace {

using korven::calc::CalcHost;
using korven::calc::CaseTexts;

// Edge strain and gradient of states in every domain: parabola only, the
// plateau reached, the domain limit, half and whole section compressed,
// domain 5.
struct EdgeState {
  double eps_c, kappa;
};
constexpr EdgeState kStates[] = {
    {1.25, 12.5},        {20.0 / 7.0, 100.0 / 7.0}, {3.5, 15.0},
    {3.5, 7.0},          {3.5, 3.5},                {28.0 / 9.0, 70.0 / 27.0},
    {28.0 / 11.0, 14.0 / 11.0},
};
constexpr std::size_t kStateCount = std::size(kStates);

void BM_ConcreteResultant(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const EdgeState& s = kStates[i];
    i = i + 1 == kStateCount ? 0 : i + 1;
    double xi = 0.0;
    benchmark::DoNotOptimize(korven::ConcreteResultant(s.eps_c, s.kappa, xi));
    benchmark::DoNotOptimize(xi);
  }
}
BENCHMARK(BM_ConcreteResultant);

// D 60 cm, L 1000 cm, Sb 8, d' 5 cm, eps_ud 1 % with the loads P, M, H.
CaseTexts PileOf60(const char* P, const char* M, const char* H) {
  return {"60", "1000", P, M, H, "8", "5", "1", "", "", "", ""};
}

// One whole run (no drawing file), with the design case it must reach.
void BM_DesignRun(benchmark::State& state, CaseTexts texts, char expectedCase) {
  CalcHost host;  // no drawing file, no closing message
  long trials = 0;
  for (auto _ : state) {
    const auto& r = host.Run(texts);
    trials = r.outcome.evaluations;
    benchmark::DoNotOptimize(r.outcome.results.steelArea);
  }
  const auto& r = host.Run(texts);
  if (r.failed() || korven::CaseLetter(r.outcome.designCase) != expectedCase) {
    state.SkipWithError(("the case is not " + std::string(1, expectedCase) +
                         ": " + r.outcome.error)
                            .c_str());
    return;
  }
  state.counters["trials"] = static_cast<double>(trials);
  state.counters["runs/s"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

// The worked example: P 1000 kN, M 5000 kN.cm, H 50 kN, case C.
BENCHMARK_CAPTURE(BM_DesignRun, WorkedExample, PileOf60("1000", "5000", "50"), 'C');
BENCHMARK_CAPTURE(BM_DesignRun, CaseE, PileOf60("-1500", "1000", "10"), 'E');
BENCHMARK_CAPTURE(BM_DesignRun, CaseC, PileOf60("1500", "20000", "100"), 'C');
BENCHMARK_CAPTURE(BM_DesignRun, CaseA, PileOf60("3000", "1000", "10"), 'A');
BENCHMARK_CAPTURE(BM_DesignRun, CaseO, PileOf60("800", "500", "5"), 'O');

}  // namespace

BENCHMARK_MAIN();
