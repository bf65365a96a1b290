#include "analysis/axial_capacity.h"

#include <algorithm>
#include <cmath>

#include "analysis/soil_profile.h"
#include "analysis/soil_rules.h"
#include "section/section_model.h"

namespace korven {

AxialCapacity ComputeAxialCapacity(double D, double L, double Nsh, double Np,
                                   double alpha_sh, double alpha_p) {
  return ComputeAxialCapacity(D, L, ProgramsSoilProfile(Nsh, Np, L), alpha_sh,
                              alpha_p);
}

AxialCapacity ComputeAxialCapacity(double D, double L, const SoilProfile& soil,
                                   double alpha_sh, double alpha_p) {
  AxialCapacity a;
  ComputeAxialCapacity(D, L, soil, alpha_sh, alpha_p, a);
  return a;
}

namespace {

// The depth of a layer's top in cm, a boundary at the toe exactly there.
double TopAlongShaft(double topMetres, double L) {
  const double z = topMetres * 100.0;
  return std::fabs(z - L) <= kToeTolerance ? L : z;
}

}  // namespace

void ComputeAxialCapacity(double D, double L, const SoilProfile& soil,
                          double alpha_sh, double alpha_p, AxialCapacity& a) {
  std::vector<LayerShaft> layers = std::move(a.layers);
  layers.clear();
  a = AxialCapacity{};
  // Lateral area over the whole depth and point area, D and L from cm to m.
  a.shaftArea = kPi * (D / 100.0) * (L / 100.0);
  a.pointArea = kPi * (D / 100.0) * (D / 100.0) / 4.0;

  // Skempton, bored piles in clay: shaft adhesion 0.45 c in each layer the
  // shaft crosses, over the shaft's length in it. One layer along the whole
  // shaft gives 0.45 csh Ash by the very same operations.
  const std::size_t n = soil.layers.size();
  std::size_t toe = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double top = TopAlongShaft(soil.layers[i].top, L);
    if (!(top <= L)) break;
    toe = i;  // the toe on a boundary stands in the lower layer
    if (!(top < L)) continue;
    const double bottom =
        i + 1 < n ? std::min(TopAlongShaft(soil.layers[i + 1].top, L), L) : L;
    LayerShaft& s = layers.emplace_back();
    s.layer = i;
    s.top = top;
    s.bottom = bottom;
    s.length = bottom - top;
    s.N = soil.layers[i].N;
    s.source = soil.layers[i].su ? CohesionSource::Measured
                                 : CohesionSource::FromN;
    // Undrained cohesion from the blow count (kPa), unless measured.
    s.cohesion = LayerStrength(soil.layers[i], alpha_sh);
    s.area = kPi * (D / 100.0) * (s.length / 100.0);
    s.capacity = kShaftAdhesion * s.cohesion * s.area;
  }

  // The shaft's sums, and its mean cohesion and blow count weighted by
  // length; a single layer's own values as they are.
  if (layers.size() == 1) {
    a.shaftCapacity = layers[0].capacity;
    a.shaftCohesion = layers[0].cohesion;
    a.blowsShaft = layers[0].N;
  } else if (!layers.empty()) {
    double capacity = 0.0;
    double cohesion = 0.0;
    double blows = 0.0;
    for (const LayerShaft& s : layers) {
      capacity += s.capacity;
      cohesion += s.cohesion * s.length;
      blows += s.N * s.length;
    }
    a.shaftCapacity = capacity;
    a.shaftCohesion = cohesion / L;
    a.blowsShaft = blows / L;
  }

  // The point: 9 c of the layer the toe stands in, reduced for diameters
  // of a metre and more.
  if (n > 0) {
    const SoilLayer& point = soil.layers[toe];
    a.toeLayer = toe;
    a.pointSource =
        point.su ? CohesionSource::Measured : CohesionSource::FromN;
    a.pointCohesion = LayerStrength(point, alpha_p);
    a.blowsPoint = point.N;
  }
  a.pointFactor = D < kLargeDiameter ? kPointFactorSmall : kPointFactorLarge;
  a.pointCapacity = kBearingFactor * a.pointFactor * a.pointCohesion * a.pointArea;
  a.allowable = (a.pointCapacity + a.shaftCapacity) / kAxialSafetyFactor;
  a.layers = std::move(layers);
}

}  // namespace korven
