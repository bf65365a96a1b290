#pragma once
// The ground a pile stands in: clay layers from the surface down, each with
// its SPT blow count and, where measured, its undrained shear strength; the
// ground water; and the pile's axial capacity summed layer by layer.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/input_tables.h"
#include "pile/pile_analysis.h"

namespace korven {

struct SoilLayer {
  double top = 0.0;               // m below the ground surface
  std::string name;               // as typed, may be empty
  double N = 0.0;                 // SPT blow count
  std::optional<double> su;       // kPa, measured; used instead of N's
  double gamma = 0.0;             // kN/m3, effective unit weight
  std::optional<double> eps50;    // as typed; else from su by the table
  std::optional<pile::PyFamily> py;  // the p-y curves; else chosen
  std::optional<double> k;        // kN/m3, modulus of subgrade reaction
};

struct SoilProfile {
  std::vector<SoilLayer> layers;  // at least one; the first at 0
  double waterTable = 0.0;        // m below the ground surface
  // The program's own profile, made of the design data Nsh and Np: no
  // layer table was given.
  bool programs = false;
};

// The effective unit weight of a layer given without one, kN/m3.
inline constexpr double kDefaultEffectiveWeight = 8.0;

// The thinnest layer a profile may have, m.
inline constexpr double kThinnestLayer = 0.01;

// The program's profile of a pile `L` cm long: one clay of blow count `Nsh`
// from the surface, and one of `Np` from the toe down. The water table is
// `waterTable` m deep.
SoilProfile ProgramsSoilProfile(double Nsh, double Np, double L,
                                double waterTable = 0.0);
// The same into `soil`, whose vector keeps its capacity.
void SetProgramsSoilProfile(SoilProfile& soil, double Nsh, double Np, double L,
                            double waterTable);

// The undrained shear strength of a layer, kPa: the measured su, else
// kCohesionPerBlow N / alpha.
double LayerStrength(const SoilLayer& layer, double alpha);

// The strain at half the peak strength of a clay of undrained strength
// `su` kPa, from the table of Reese, Cox and Koop (1975) for stiff clay,
// as the p-y curves of clay take it: su < 25 kPa 0.020, 25-50 kPa 0.010,
// 50-100 kPa 0.007, 100-200 kPa 0.005, above 200 kPa 0.004.
double Eps50FromStrength(double su);
// A layer's eps50: as typed, else from its strength (with `alpha` where
// that comes from N).
double LayerEps50(const SoilLayer& layer, double alpha);

// The layer's name for messages and captions: "layer 2 (stiff clay)",
// "layer 2" where it has none; numbered from 1.
std::string LayerCaption(const SoilProfile& soil, std::size_t index);

}  // namespace korven

namespace korven {

// The soil as typed, read with the decimal separator `sep`: the profile,
// or, with `refusal` set, why it cannot be used, naming the layer and the
// value ("layer 3 (stiff clay): top 2.5 m is not below the top of layer 2,
// 4 m"). `layer`: the index of the row the refusal is about, -1 for the
// water table or the profile as a whole.
struct SoilReading {
  SoilProfile profile;
  std::string refusal;
  int layer = -1;
};
SoilReading ReadSoilProfile(const SoilTexts& soil, char sep);
// The same into `reading`, whose strings and vectors keep their capacity
// (a run reads into its record).
void ReadSoilProfile(const SoilTexts& soil, char sep, SoilReading& reading);

}  // namespace korven
