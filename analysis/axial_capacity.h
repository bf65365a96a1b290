#pragma once
// Bearing capacity of a bored pile in clay from SPT blow counts (Skempton),
// summed layer by layer over the soil the shaft crosses.

#include <cstddef>
#include <vector>

namespace korven {

struct SoilProfile;

// Where a layer's undrained cohesion comes from.
enum class CohesionSource {
  FromN,     // kCohesionPerBlow N / alpha
  Measured,  // the layer's su as given
};

// The shaft's share in one layer the shaft crosses.
struct LayerShaft {
  std::size_t layer = 0;   // index in the profile
  double top = 0.0;        // cm below the ground, where the shaft enters it
  double bottom = 0.0;     // cm, where it leaves it (the toe at most)
  double length = 0.0;     // cm of shaft in the layer, bottom - top
  double N = 0.0;          // the layer's blow count
  double cohesion = 0.0;   // cu, kPa (with alpha_sh where from N)
  CohesionSource source = CohesionSource::FromN;
  double area = 0.0;       // lateral area in the layer, m2
  double capacity = 0.0;   // kShaftAdhesion cu area, kN
};

struct AxialCapacity {
  double shaftArea = 0.0;      // Ash, m2
  double pointArea = 0.0;      // Ap, m2
  double shaftCohesion = 0.0;  // csh, kPa: the shaft's length-weighted cu
  double pointCohesion = 0.0;  // cp, kPa: the toe layer's cu
  double shaftCapacity = 0.0;  // Psh, kN
  double pointFactor = 0.0;    // omega, 0.8 below 1 m diameter, else 0.74
  double pointCapacity = 0.0;  // Pp, kN
  double allowable = 0.0;      // Pa, kN
  // The layers the shaft crosses, from the top down.
  std::vector<LayerShaft> layers;
  std::size_t toeLayer = 0;    // the layer the toe stands in
  CohesionSource pointSource = CohesionSource::FromN;
  double blowsShaft = 0.0;     // Nsh: the shaft's length-weighted N
  double blowsPoint = 0.0;     // Np: N of the toe layer
};

// D and L in cm; blow counts and SPT-to-cohesion ratios as given: one clay
// along the whole shaft and one at the point.
AxialCapacity ComputeAxialCapacity(double D, double L, double Nsh, double Np,
                                   double alpha_sh, double alpha_p);

// The same over the layers of `soil` (at least one, the first at 0). A
// layer boundary within kToeTolerance of the toe is at the toe; a toe on a
// boundary stands in the lower layer. `into`'s vector keeps its capacity.
void ComputeAxialCapacity(double D, double L, const SoilProfile& soil,
                          double alpha_sh, double alpha_p, AxialCapacity& into);
AxialCapacity ComputeAxialCapacity(double D, double L, const SoilProfile& soil,
                                   double alpha_sh, double alpha_p);

// A boundary this close to the toe (cm) is taken at the toe: depths are
// typed in m and the length in cm, and top·100 need not give L exactly.
inline constexpr double kToeTolerance = 1e-6;

}  // namespace korven
