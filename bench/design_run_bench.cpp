// Time of the closed-form concrete resultant and of whole design runs, with
// the number of strain states each run evaluates ("trials"), of a fixed
// mix of realistic cases per row, of the utilisation and the whole
// interaction boundary of a section, with their strain states per call, and
// of the calculation report; of one pile with one and with ten load cases,
// and in a soil profile of one and of twenty layers.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/input_fields.h"
#include "analysis/number_text.h"
#include "calc/calc_host.h"
#include "calc/csv.h"
#include "calc/report.h"
#include "report/report.h"
#include "section/interaction_diagram.h"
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

// D 60 cm, L 1000 cm, Sb 8, d' 5 cm, eps_ud 1 % with the loads P, M, H
// and the program's design data.
CaseTexts PileOf60(const char* P, const char* M, const char* H) {
  CaseTexts texts{"60", "1000", P, M, H, "8", "5", "1", "", "", "", ""};
  korven::SetDefaultTexts(texts, '.');
  return texts;
}

// One whole computation (no host, no drawing file), with the design case
// it must reach.
void BM_DesignRun(benchmark::State& state, CaseTexts texts, char expectedCase) {
  korven::RunOutcome out;
  long trials = 0;
  for (auto _ : state) {
    korven::ComputeRun(texts, {'.', korven::InputNaming::Option}, out);
    trials = out.evaluations;
    benchmark::DoNotOptimize(out.results.steelArea);
  }
  if (!out.completed || korven::CaseLetter(out.designCase) != expectedCase) {
    state.SkipWithError(("the case is not " + std::string(1, expectedCase) +
                         ": " + out.errorText)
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

// The worked example in a soil profile of state.range(0) layers, 0 for
// the program's profile (Nsh and Np of the design data): the layers of
// half a metre each down to the toe at 10 m, N rising from 4 to 42, every
// third with a measured su. The run reads the profile's texts and sums the
// shaft layer by layer.
void BM_SoilProfile(benchmark::State& state) {
  const auto layers = static_cast<int>(state.range(0));
  const CaseTexts texts = PileOf60("1000", "5000", "50");
  korven::SoilTexts soil;
  for (int i = 0; i < layers; ++i) {
    const double top = layers == 1 ? 0.0 : i * 10.0 / layers;
    soil.layers.rows.push_back(
        {korven::ShortestNumber(top, '.'), "clay " + std::to_string(i + 1),
         std::to_string(4 + 2 * i), i % 3 == 2 ? std::to_string(30 + 10 * i) : "",
         "", ""});
  }
  if (layers > 0) soil.waterTable = "2";
  korven::RunOutcome out;
  for (auto _ : state) {
    korven::ComputeRun(texts, {'.', korven::InputNaming::Option}, out, {},
                       soil);
    benchmark::DoNotOptimize(out.results.steelArea);
  }
  const std::size_t shaft = out.record.axial.layers.size();
  if (!out.completed || shaft != static_cast<std::size_t>(std::max(layers, 1))) {
    state.SkipWithError(("the pile is not designed: " + out.errorText).c_str());
    return;
  }
  state.counters["trials"] = static_cast<double>(out.evaluations);
}
BENCHMARK(BM_SoilProfile)->Arg(0)->Arg(1)->Arg(20);

// The load cases of the pile of 60 cm after the worked example's, which is
// the first: between them every design case, both signs of the moment and
// a tension; the last governs (As 118.55 cm2).
const korven::LoadCaseTexts kMoreCases[] = {
    {"2", "1500", "20000", "40"}, {"3", "-500", "3000", "10"},
    {"4", "2000", "10000", "60"}, {"5", "800", "15000", "30"},
    {"6", "1200", "-8000", "20"}, {"7", "3000", "1000", "10"},
    {"8", "600", "500", "5"},     {"9", "-1500", "1000", "10"},
    {"10", "2500", "25000", "80"},
};
constexpr std::size_t kPileCases = std::size(kMoreCases) + 1;

// One pile with its first state.range(0) load cases in one run: each case
// designed, the section with the governing steel checked under every one,
// the envelope. Time and strain states per run and per case.
void BM_LoadCases(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const CaseTexts texts = PileOf60("1000", "5000", "50");
  korven::LoadCases cases;
  cases.more.assign(kMoreCases, kMoreCases + (count - 1));
  korven::RunOutcome out;
  for (auto _ : state) {
    korven::ComputeRun(texts, {'.', korven::InputNaming::Option}, out, cases);
    benchmark::DoNotOptimize(out.results.steelArea);
  }
  if (!out.completed || out.record.cases.size() != count) {
    state.SkipWithError(("the pile is not designed: " + out.errorText).c_str());
    return;
  }
  state.counters["trials"] = static_cast<double>(out.evaluations);
  state.counters["time/case"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadCases)->Arg(1)->Arg(kPileCases);

// The same pile with its first state.range(0) load cases analysed along
// its length under the envelope method: each case on its springs at its
// factored and its characteristic loads, the section designed for the
// larger moment, checked at every depth of every case, the head's
// load-deflection curve.
void BM_PileLoadCases(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const CaseTexts texts = PileOf60("1000", "5000", "50");
  korven::LoadCases cases;
  cases.more.assign(kMoreCases, kMoreCases + (count - 1));
  korven::LateralTexts lateral;
  lateral.texts[korven::kLateralMethod] = "envelope";
  korven::RunOutcome out;
  for (auto _ : state) {
    korven::ComputeRun(texts, {'.', korven::InputNaming::Option}, out, cases,
                       {}, lateral);
    benchmark::DoNotOptimize(out.results.steelArea);
  }
  if (!out.completed || !out.record.pile.analysed) {
    state.SkipWithError(("the pile is not designed: " + out.errorText).c_str());
    return;
  }
  state.counters["trials"] = static_cast<double>(out.evaluations);
  state.counters["nodes"] = static_cast<double>(out.record.pile.elements + 1);
}
BENCHMARK(BM_PileLoadCases)->Arg(1)->Arg(kPileCases)->Unit(benchmark::kMillisecond);

// The same load cases each a run of its own, as a pile designed case by
// case would be: the measure the cases of one run are held to.
void BM_LoadCasesOneByOne(benchmark::State& state) {
  std::vector<CaseTexts> runs{PileOf60("1000", "5000", "50")};
  for (const korven::LoadCaseTexts& c : kMoreCases) {
    runs.push_back(PileOf60(c.P.c_str(), c.M.c_str(), c.H.c_str()));
  }
  korven::RunOutcome out;
  long trials = 0;
  for (auto _ : state) {
    trials = 0;
    for (const CaseTexts& texts : runs) {
      korven::ComputeRun(texts, {'.', korven::InputNaming::Option}, out);
      trials += out.evaluations;
      benchmark::DoNotOptimize(out.results.steelArea);
    }
  }
  state.counters["trials"] = static_cast<double>(trials);
  state.counters["time/case"] = benchmark::Counter(
      static_cast<double>(runs.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadCasesOneByOne);

// The cases of the design mix of bench/make_cases.py (piles D 30-150 cm, L
// 300-3000 cm, P -1500-8000 kN, M +-30000 kN.cm, H 0-800 kN, every bar
// count 1-39, d' 3-10 cm, eps_ud 0.2-2 %), drawn here from a fixed seed:
// the same rows on every run and machine.
std::vector<CaseTexts> DesignMix(std::size_t count) {
  std::mt19937_64 rng(20240501);
  const auto whole = [&rng](long lo, long hi) {
    return std::to_string(std::uniform_int_distribution<long>(lo, hi)(rng));
  };
  const auto decimal = [&rng](double lo, double hi, int decimals) {
    const double v = std::uniform_real_distribution<double>(lo, hi)(rng);
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return std::string(text);
  };
  std::vector<CaseTexts> rows(count);
  for (CaseTexts& t : rows) {
    // The design data as a table without their columns holds them.
    korven::SetDefaultTexts(t, '.');
    t[0] = whole(30, 150);              // D, cm
    t[1] = whole(300, 3000);            // L, cm
    t[2] = decimal(-1500, 8000, 1);     // P, kN
    t[3] = whole(-30000, 30000);        // M, kN.cm
    t[4] = decimal(0, 800, 1);          // H, kN
    t[5] = whole(1, 39);                // Sb
    t[6] = decimal(3, 10, 1);           // d', cm
    t[7] = decimal(0.2, 2, 2);          // eps_ud, %
  }
  return rows;
}

// Every row of the mix run and written as a CSV row, as korven-calc --batch
// does: time per row and strain states per row.
void BM_DesignMix(benchmark::State& state) {
  const std::vector<CaseTexts> rows = DesignMix(2000);
  CalcHost host;
  std::string out;
  long states = 0;
  long failed = 0;
  for (auto _ : state) {
    states = 0;
    failed = 0;
    for (const CaseTexts& texts : rows) {
      const auto& r = host.Run(texts);
      states += r.outcome.evaluations;
      failed += r.failed() ? 1 : 0;
      out.clear();
      for (std::size_t i = 0; i < korven::kTypedInputCount; ++i) {
        korven::calc::AppendCsvField(out, texts[i], ',');
        out += ',';
      }
      korven::calc::AppendCsvResults(out, r, ',', '.');
      benchmark::DoNotOptimize(out.data());
    }
  }
  const double n = static_cast<double>(rows.size());
  state.counters["time/row"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate |
             benchmark::Counter::kInvert);
  state.counters["states/row"] = static_cast<double>(states) / n;
  state.counters["failed/row"] = static_cast<double>(failed) / n;
}
BENCHMARK(BM_DesignMix)->Unit(benchmark::kMillisecond);

// Rows of the mix analysed along the pile and designed from the analysis
// (the lateral method py), as a table row that asks for it: no resisting
// moment, no load-deflection curve. Time per row.
void BM_DesignMixAlongThePile(benchmark::State& state) {
  const std::vector<CaseTexts> rows = DesignMix(200);
  korven::LateralTexts lateral;
  lateral.texts[korven::kLateralMethod] = "py";
  korven::ComputeOptions options{'.', korven::InputNaming::Column};
  options.resistance = false;
  korven::RunOutcome out;
  long failed = 0;
  for (auto _ : state) {
    failed = 0;
    for (const CaseTexts& texts : rows) {
      korven::ComputeRun(texts, options, out, {}, {}, lateral);
      failed += out.completed ? 0 : 1;
      benchmark::DoNotOptimize(out.results.steelArea);
    }
  }
  const double n = static_cast<double>(rows.size());
  state.counters["time/row"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate |
             benchmark::Counter::kInvert);
  state.counters["failed/row"] = static_cast<double>(failed) / n;
}
BENCHMARK(BM_DesignMixAlongThePile)->Unit(benchmark::kMillisecond);

// The pile of 60 cm with Sb bars at d' 5 cm, eps_ud 1 %, fck 12 MPa,
// fyk 400 MPa, gamma_c 1.4, gamma_s 1.15, as the design run sets it up.
korven::SectionModel SectionOf60(double Sb) {
  korven::SectionModel m;
  m.D = 60.0;
  m.fcd = 12.0 / 1.4 / 10.0;
  korven::SetSteelDesignValues(m, 400.0, 1.15, 20000.0);
  m.eps_ud = 1.0;
  korven::LayOutBars(m, Sb, 5.0 / 60.0);
  korven::MidDepthConcreteForce(m);
  return m;
}

// Loads (kN, kN.cm) of every side and domain for the utilisation: tension,
// bending, heavy compression, both signs of the moment, pure axial loads.
struct NMLoad {
  double N, M;
};
constexpr NMLoad kLoads[] = {
    {1000, 5000}, {-1500, 1000}, {1500, -20000}, {3000, 1000},
    {800, -500},  {0, 15000},    {4000, 0},      {-600, -8000},
};

// One utilisation of a section with rho 2 % (8 or 21 bars), the loads in
// turn: time and strain states per call.
void BM_Utilisation(benchmark::State& state) {
  korven::SectionModel m = SectionOf60(static_cast<double>(state.range(0)));
  const long before = m.evaluations;
  std::size_t i = 0;
  long calls = 0;
  for (auto _ : state) {
    const NMLoad& l = kLoads[i];
    i = i + 1 == std::size(kLoads) ? 0 : i + 1;
    benchmark::DoNotOptimize(korven::Utilisation(m, 0.02, l.N, l.M));
    ++calls;
  }
  state.counters["states/call"] =
      static_cast<double>(m.evaluations - before) / static_cast<double>(calls);
}
BENCHMARK(BM_Utilisation)->Arg(8)->Arg(21);

// The whole boundary of 240 points, as the drawing asks for it.
void BM_InteractionBoundary(benchmark::State& state) {
  korven::SectionModel m = SectionOf60(static_cast<double>(state.range(0)));
  const long before = m.evaluations;
  long calls = 0;
  std::size_t points = 0;
  for (auto _ : state) {
    const auto polygon = korven::InteractionBoundary(m, 0.02, 240);
    points = polygon.size();
    benchmark::DoNotOptimize(polygon.data());
    ++calls;
  }
  state.counters["states/call"] =
      static_cast<double>(m.evaluations - before) / static_cast<double>(calls);
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_InteractionBoundary)->Arg(8)->Arg(21)->Unit(benchmark::kMicrosecond);

// The calculation report of the worked example: the model (with the N-M
// boundary, MRd and the utilisation of the section as provided), the HTML
// with the diagram inline and the diagram alone.
void BM_Report(benchmark::State& state) {
  CalcHost host;
  const auto& r = host.Run(PileOf60("1000", "5000", "50"));
  const korven::ReportOptions options{"", "1.0.0", "2026-12-13 14:20", '.', {}};
  std::size_t bytes = 0;
  for (auto _ : state) {
    const korven::Report report = korven::BuildReport(r.outcome, options);
    const std::string html = korven::ReportHtml(report);
    const std::string svg = korven::DiagramSvg(report);
    bytes = html.size() + svg.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Report)->Unit(benchmark::kMicrosecond);

// The pile along its length as the window redraws it after a run: its
// three drawings and their line alone (Arg 0, PileDrawingsOf), against
// the whole report the drawings are also part of (Arg 1, BuildReport). A
// pile of 80 cm, 12 m, in soft clay over stiff clay, two load cases, the
// lateral method envelope.
void BM_PileDrawings(benchmark::State& state) {
  korven::InputTexts t;
  korven::SetDefaultTexts(t, '.');
  const std::pair<const char*, const char*> typed[] = {
      {"txtH", "80"},   {"txtDp", "1200"}, {"txtP", "1500"}, {"txtM", "8000"},
      {"txtFh", "90"},  {"txtSb", "10"},   {"txtdl", "5"},   {"txtEUD", "1"}};
  for (const auto& [field, text] : typed) {
    for (std::size_t i = 0; i < korven::kInputFields.size(); ++i) {
      if (std::string_view(korven::kInputFields[i].field) == field) t[i] = text;
    }
  }
  korven::SoilTexts soil;
  soil.layers.rows = {{"0", "soft clay", "5", "", "7", "", "", ""},
                      {"4", "stiff clay", "25", "120", "9", "", "", ""}};
  soil.waterTable = "2";
  korven::LoadCases cases;
  cases.firstName = "G+Q";
  cases.more = {{"G+Q+W", "1000", "18000", "115"}};
  korven::LateralTexts lateral;
  lateral.texts[korven::kLateralMethod] = "envelope";
  const korven::RunOutcome out = korven::ComputeRun(
      t, korven::ComputeOptions{'.'}, cases, soil, lateral);
  if (!out.completed || !out.record.pile.analysed) {
    state.SkipWithError("the pile was not analysed");
    return;
  }
  const korven::ReportOptions options{"", "1.0.0", "2026-12-14 12:00", '.', {}};
  std::size_t bytes = 0;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      const korven::PileDrawings d = korven::PileDrawingsOf(out, '.');
      bytes = d.profiles.size() + d.loadDeflection.size() + d.pyCurves.size();
    } else {
      const korven::Report r = korven::BuildReport(out, options);
      bytes = r.pile->profiles.size() + r.pile->loadDeflection.size() +
              r.pile->pyCurves.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PileDrawings)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
