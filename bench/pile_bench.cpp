// Time of one nonlinear analysis of a pile on p-y springs: a bored pile D
// 0.8 m, 20 m in soft clay (Matlock, static), free head, H 200 kN, meshed
// in 199 elements (200 nodes); and the same pile from the library's own
// mesh.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "pile/pile_analysis.h"

namespace {

using namespace korven::pile;

PileModel SoftClayPile(int elements) {
  PileModel m;
  m.D = 0.8;
  m.length = 20.0;
  // E 30 GPa, I = pi D^4 / 64.
  m.EI = 3.0e7 * std::numbers::pi * std::pow(0.8, 4) / 64.0;
  PyLayer clay;
  clay.family = PyFamily::SoftClay;
  clay.su = 30.0;
  clay.eps50 = 0.01;
  clay.gamma = 8.0;
  m.soil.layers = {clay};
  m.soil.waterTable = 0.0;
  m.elements = elements;
  return m;
}

void BM_PileSoftClay200Nodes(benchmark::State& state) {
  const PileModel m = SoftClayPile(199);
  const PileLoads loads{200.0, 0.0, 0.0};
  int iterations = 0;
  for (auto _ : state) {
    const PileResponse r = AnalysePile(m, loads);
    benchmark::DoNotOptimize(r.headDeflection);
    iterations = r.iterations;
  }
  state.counters["newton"] = iterations;
}
BENCHMARK(BM_PileSoftClay200Nodes)->Unit(benchmark::kMicrosecond);

void BM_PileSoftClayLibraryMesh(benchmark::State& state) {
  const PileModel m = SoftClayPile(0);
  const PileLoads loads{200.0, 0.0, 0.0};
  std::size_t nodes = 0;
  for (auto _ : state) {
    const PileResponse r = AnalysePile(m, loads);
    benchmark::DoNotOptimize(r.headDeflection);
    nodes = r.z.size();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_PileSoftClayLibraryMesh)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
