#pragma once
// The soil profile beside the pile, to scale: the layers with their names,
// N and su, the water table, and the pile's length against them. One
// drawing for the window, the report and the page.

#include <string>

#include "analysis/soil_profile.h"

namespace korven {

// An <svg> element (UTF-8) of `soil` with a pile of diameter `D` and length
// `L` (both cm) from the ground surface down; numbers with the decimal
// separator `sep`.
std::string SoilProfileSvg(const SoilProfile& soil, double D, double L,
                           char sep);

}  // namespace korven
