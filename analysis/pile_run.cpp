#include "analysis/pile_run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "analysis/number_text.h"
#include "section/interaction_diagram.h"

namespace korven {

// The pile, its head and its soil as the analysis takes them, with the
// stiffness of the settings (the gross section, or a factor on it).
pile::PileModel PileModelOf(const DesignInputs& in, PileRecord& pr) {
  pile::PileModel model;
  const double D = in.pileDiameter / 100.0;
  model.D = D;
  model.length = in.pileDepth / 100.0;
  model.stickUp = pr.settings.stickUp;
  pr.Ec = pr.settings.Ec.value_or(ConcreteMeanValuesOf(in.fck).Ecm);
  // The physical pi: this is no published result of the program's.
  pr.EIgross = pr.Ec * 1000.0 * std::numbers::pi * D * D * D * D / 64.0;
  model.EI = pr.EIgross;
  if (pr.settings.stiffness == PileStiffness::Factor) {
    model.EI *= pr.settings.stiffnessFactor;
  }
  model.head = pr.settings.head;
  model.rotationalStiffness = pr.settings.rotationalStiffness;
  model.soil = pr.springs;
  return model;
}

// The section as provided as its stiffness sees it: the bars of the run
// with the steel area `As` (cm2), mean material values, the concrete's
// modulus `Ec` (MPa).
SectionMaterials SectionOfPile(const DesignInputs& in, double As, double Ec) {
  SectionMaterials s;
  s.D = in.pileDiameter;
  s.cover = in.cover;
  s.Sb = in.barCount;
  s.As = As;
  s.fck = in.fck;
  s.fyk = in.fyk;
  s.Es = in.steelModulus * 10.0;  // kN/cm2 to MPa
  s.Ecm = Ec;
  return s;
}

// Case `c` along the pile (of bending stiffness EI, kN.m2): at gamma_f
// times its loads for the moments and shears, at its loads for the head's
// deflection. The reason it has no answer, or empty.
std::string AnalyseCase(const pile::PreparedPile& pile,
                        const pile::SectionStiffness& factoredStiffness,
                        const pile::SectionStiffness& stiffness,
                        double EI, double gammaF, char sep, CaseDesign& c) {
  PileCaseAnalysis& a = c.pile;
  a = PileCaseAnalysis{};
  const pile::PileLoads loads{c.H, c.M / 100.0, c.P};
  const pile::PileLoads factored{c.H * gammaF, c.M / 100.0 * gammaF,
                                 c.P * gammaF};
  a.factored = pile.Analyse(factored, factoredStiffness);
  if (!a.factored.converged()) {
    return "the analysis along the pile at the factored loads (\u03b3f = " +
           ShortestNumber(gammaF, sep) + ") has no answer: " +
           a.factored.message;
  }
  // From the factored answer over gamma_f: near the characteristic one,
  // fewer iterations to it.
  a.characteristic = pile.Analyse(loads, stiffness, &a.factored, 1.0 / gammaF);
  if (!a.characteristic.converged()) {
    return "the analysis along the pile at the characteristic loads has no "
           "answer: " +
           a.characteristic.message;
  }
  a.EI = EI;
  a.analysed = true;
  return {};
}

// Axial forces at which the check along the pile samples the section's
// resisting moment between the least and the largest N(z).
constexpr int kResistanceSamples = 9;
// A node whose moment, against the resistance the samples bound, uses more
// than this has its resistance computed at its own axial force.
constexpr double kExactAbove = 0.97;

// The section with the ratio `rho` at every node of the case's factored
// analysis, under N(z) and M(z): its utilisation and the largest.
//
// The resisting moment on each side is a concave function of N (the
// interaction boundary is convex), so between two axial forces it lies
// above the chord of the two: the chord through MRd at a few axial forces
// bounds it from below. A node whose moment is well inside the bound,
// |M(z)| / bound <= kExactAbove, is carried and keeps that ratio; the
// others are searched: their utilisation along the ray through the load,
// as every design is checked.
void CheckAlongPile(const AxialCapacity& axial, double gammaF, double rho,
                    SectionModel& m, CaseDesign& c) {
  PileCaseAnalysis& a = c.pile;
  const pile::PileResponse& r = a.factored;
  AxialForceAlong(axial, c.P * gammaF, r.z, a.N);
  const std::size_t n = r.z.size();
  a.utilisation.assign(n, 0.0);
  a.maxUtilisation = 0.0;
  a.maxUtilisationDepth = 0.0;
  a.checkedRatio = rho;
  if (n == 0) return;
  const auto [lo, hi] = std::minmax_element(a.N.begin(), a.N.end());
  const double Nlo = *lo, Nhi = *hi;
  const int samples = Nhi > Nlo ? kResistanceSamples : 1;
  // The resisting moment at the samples, positive side then negative;
  // NaN where the section carries no such N.
  std::array<std::array<double, kResistanceSamples>, 2> MRd;
  std::array<bool, 2> sampled{false, false};
  const auto sampleN = [&](int j) {
    return samples == 1 ? Nlo : Nlo + (Nhi - Nlo) * j / (samples - 1);
  };
  const auto exact = [&](double N, int side) {
    const std::optional<double> R =
        MomentResistance(m, rho, N, side == 0 ? 1.0 : -1.0);
    return R ? std::fabs(*R) : std::numeric_limits<double>::quiet_NaN();
  };
  for (std::size_t i = 0; i < n; ++i) {
    const double M = std::fabs(r.M[i]) * 100.0;  // kN.cm
    if (M == 0.0) continue;
    const int side = r.M[i] > 0.0 ? 0 : 1;
    if (!sampled[side]) {
      for (int j = 0; j < samples; ++j) MRd[side][j] = exact(sampleN(j), side);
      sampled[side] = true;
    }
    // The chord between the samples either side of N(z).
    double bound = std::numeric_limits<double>::quiet_NaN();
    if (samples == 1) {
      bound = MRd[side][0];
    } else {
      const double t = (a.N[i] - Nlo) / (Nhi - Nlo) * (samples - 1);
      const int j = std::clamp(static_cast<int>(t), 0, samples - 2);
      const double f = std::clamp(t - j, 0.0, 1.0);
      bound = MRd[side][j] + (MRd[side][j + 1] - MRd[side][j]) * f;
    }
    double u = bound > 0.0 ? M / bound : std::numeric_limits<double>::infinity();
    if (!(u <= kExactAbove)) {
      // Near the boundary, the utilisation the design is held to: along
      // the ray through the load (near the axial ends the moment's share
      // of a vanishing resistance says little).
      u = Utilisation(m, rho, a.N[i], r.M[i] * 100.0);
    }
    a.utilisation[i] = u;
    if (!(u <= a.maxUtilisation)) {
      a.maxUtilisation = u;
      a.maxUtilisationDepth = r.z[i];
    }
  }
}

}  // namespace korven
