#pragma once
// The soil profile beside the pile, to scale: the layers with their names,
// N and su, the water table, and the pile's length against them. One
// drawing for the window, the report and the page.

#include <cstddef>
#include <string>

#include "analysis/soil_profile.h"

namespace korven {

// An <svg> element (UTF-8) of `soil` with a pile of diameter `D` and length
// `L` (both cm) from the ground surface down; numbers with the decimal
// separator `sep`.
std::string SoilProfileSvg(const SoilProfile& soil, double D, double L,
                           char sep);

// What every drawing of the soil draws alike: the tone of the i-th layer
// (the layers alternate between two), the outline between layers, and the
// water table's colour and its mark, the inverted triangle whose tip
// stands on the water line at (x, y).
const char* SoilLayerFill(std::size_t layer);
inline constexpr const char* kSoilLayerStroke = "#8a7350";
inline constexpr const char* kWaterColour = "#1f5fa8";
void WaterTableMark(std::string& svg, double x, double y);

}  // namespace korven
