/*
 * Prepares the pile for its analysis: spring layers from the soil profile, the axial force shed
 * down the shaft, the anchorage length of a bar, and the deepest moment at cracking.
 * SetPileSprings clears and then fills two parallel lists in the record, the analysis's layers and
 * the report's, through one lambda that keeps them in step.
 */
#include "analysis/pile_design.h"

#include <algorithm>
#include <cmath>

#include "analysis/axial_capacity.h"
#include "section/moment_curvature.h"

namespace korven {

void SetPileSprings(const SoilProfile& soil, double alphaShaft,
                    PileRecord& record) {
  record.springs.layers.clear();
  record.layers.clear();
  record.springs.waterTable = soil.waterTable;
  const auto add = [&](double top, const SoilLayer& layer, bool below) {
    pile::PyLayer py;
    py.top = top;
    py.su = LayerStrength(layer, alphaShaft);
    py.eps50 = LayerEps50(layer, alphaShaft);
    py.gamma = layer.gamma;
    py.k = layer.k.value_or(0.0);
    py.family = layer.py ? *layer.py : pile::ChooseFamily(py.su, below);
    record.springs.layers.push_back(py);
    LayerSprings shown;
    shown.top = top;
    shown.family = py.family;
    shown.chosen = !layer.py;
    shown.su = py.su;
    shown.eps50 = py.eps50;
    shown.gamma = py.gamma;
    shown.k = py.k;
    record.layers.push_back(shown);
  };
  const double water = soil.waterTable;
  for (std::size_t i = 0; i < soil.layers.size(); ++i) {
    const SoilLayer& layer = soil.layers[i];
    const double bottom = i + 1 < soil.layers.size()
                              ? soil.layers[i + 1].top
                              : std::numeric_limits<double>::infinity();
    // Example: a chosen layer from 2 m to 6 m with water at 3 m gives two entries, with tops 2
    // (above water) and 3 (below).
    const bool crossed = !layer.py && water > layer.top && water < bottom;
    add(layer.top, layer, layer.top >= water);
    if (crossed) add(water, layer, true);
  }
}

void AxialForceAlong(const AxialCapacity& axial, double Nd,
                     const std::vector<double>& z, std::vector<double>& N) {
  N.resize(z.size());
  // Compression is shared by the shaft and the toe, tension by the shaft.
  const double whole = axial.shaftCapacity +
                       (Nd > 0.0 ? axial.pointCapacity : 0.0);
  for (std::size_t i = 0; i < z.size(); ++i) {
    // Depths are in m and layer tops in cm; the break assumes the layers are in order of depth.
    const double cm = z[i] * 100.0;
    double above = 0.0;  // shaft resistance above the depth, kN
    for (const LayerShaft& s : axial.layers) {
      if (cm <= s.top) break;
      if (s.length <= 0.0) continue;
      // A layer with its top at 100 cm and 200 cm long adds half its capacity at a depth of 200
      // cm.
      above += s.capacity * std::min(1.0, (cm - s.top) / s.length);
    }
    // Example: Nd 500, whole 1000 and above 400 give 300; with no capacity, Nd passes unshed.
    N[i] = whole > 0.0 ? Nd * (1.0 - std::min(1.0, above / whole)) : Nd;
  }
}

double AnchorageLength(int diameter, double fck, double fyk, double gammaC,
                       double gammaS) {
  if (diameter <= 0) return 0.0;
  const double fctd = 0.7 * ConcreteMeanValuesOf(fck).fctm / gammaC;
  const double fbd = 2.25 * fctd;
  // The mm of the diameter times a dimensionless stress ratio, divided by 1000, gives m.
  return diameter / 4.0 * (fyk / gammaS) / fbd / 1000.0;
}

double CrackedDepth(const std::vector<const pile::PileResponse*>& cases,
                    double Mcr) {
  double depth = 0.0;
  for (const pile::PileResponse* r : cases) {
    for (std::size_t i = 0; i < r->z.size(); ++i) {
      // The result is the deepest node reaching Mcr in any case; with no cases or nodes it is 0.
      if (std::fabs(r->M[i]) >= Mcr) depth = std::max(depth, r->z[i]);
    }
  }
  return depth;
}

}  // namespace korven
