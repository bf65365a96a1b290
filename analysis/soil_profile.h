#pragma once
// The ground a pile stands in: clay layers from the surface down, each with
// its SPT blow count and, where measured, its undrained shear strength; the
// ground water; and the pile's axial capacity summed layer by layer.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/input_tables.h"

namespace korven {

struct SoilLayer {
  double top = 0.0;               // m below the ground surface
  std::string name;               // as typed, may be empty
  double N = 0.0;                 // SPT blow count
  std::optional<double> su;       // kPa, measured; used instead of N's
  double gamma = 0.0;             // kN/m3, effective unit weight
  std::optional<double> eps50;    // as typed; else from su by the table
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

}  // namespace korven

namespace korven {

// The soil as typed, read with the decimal separator `sep`: the profile,
// or, with `refusal` set, why it cannot be used, naming the layer and the
// value ("layer 3 (stiff clay): top 2.5 m is not below the top of layer 2,
// 4 m").
struct SoilReading {
  SoilProfile profile;
  std::string refusal;
};
SoilReading ReadSoilProfile(const SoilTexts& soil, char sep);

}  // namespace korven
