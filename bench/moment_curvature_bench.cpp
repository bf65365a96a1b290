// Time of one moment-curvature curve of 40 points of the circular section,
// as the pile analysis asks for one per load case: the worked pile (D 60,
// 8 bars, As 30 cm2, C30, fyk 500) without axial force, under a moderate
// and a heavy compression and in tension, and a large pile of 24 bars.

#include <benchmark/benchmark.h>

#include "section/moment_curvature.h"

namespace {

korven::SectionMaterials Pile(double D, double cover, double Sb, double As) {
  korven::SectionMaterials s;
  s.D = D;
  s.cover = cover;
  s.Sb = Sb;
  s.As = As;
  s.fck = 30.0;
  s.fyk = 500.0;
  return s;
}

void BM_MomentCurvature(benchmark::State& state, korven::SectionMaterials s,
                        double N) {
  korven::MomentCurvature c;
  for (auto _ : state) {
    c = korven::ComputeMomentCurvature(s, N, 40);
    benchmark::DoNotOptimize(c.Mu);
  }
  if (!c.ok) {
    state.SkipWithError(c.message.c_str());
    return;
  }
  state.counters["points"] = static_cast<double>(c.kappa.size());
}
BENCHMARK_CAPTURE(BM_MomentCurvature, D60_N0, Pile(60, 5, 8, 30), 0.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MomentCurvature, D60_N1500, Pile(60, 5, 8, 30), 1500.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MomentCurvature, D60_N8000, Pile(60, 5, 8, 30), 8000.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MomentCurvature, D60_Nminus800, Pile(60, 5, 8, 30), -800.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MomentCurvature, D120_24bars_N4000,
                  Pile(120, 10, 24, 226), 4000.0)
    ->Unit(benchmark::kMicrosecond);

// The secant stiffness of a curve at one moment, as the pile's iteration
// asks for it at every node.
void BM_SecantEI(benchmark::State& state) {
  const korven::MomentCurvature c =
      korven::ComputeMomentCurvature(Pile(60, 5, 8, 30), 1500.0, 40);
  double M = 0.0;
  for (auto _ : state) {
    M = M >= c.Mu ? 0.0 : M + 7.3;
    benchmark::DoNotOptimize(c.secantEI(M));
  }
}
BENCHMARK(BM_SecantEI);

}  // namespace

BENCHMARK_MAIN();
