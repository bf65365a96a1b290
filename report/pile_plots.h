#pragma once
// The pile along its length as the engineer plots it: deflection,
// rotation, moment, shear and soil reaction against depth for every load
// case; the head's load against its deflection; p-y curves. One drawing
// for the window, the report and the page. Each function takes plain
// numbers, draws whatever it is given (no node, one node, all zeros, huge
// values) and writes no NaN or infinity into the SVG.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "analysis/soil_profile.h"
#include "pile/pile_analysis.h"

namespace korven {

// One load case's response as the profiles draw it.
struct PileCurves {
  std::string name;  // the load case, as the legend names it
  // Its nodes (z, y, theta, M, V, p), not owned; null: nothing drawn.
  const pile::PileResponse* response = nullptr;
};

// An <svg> element (UTF-8): five panels side by side against one depth
// axis (0 at the ground surface, the head at -stickUp above it): y (mm),
// theta (mrad), M (kN.m), V (kN) and p (kN/m). Every case a thin line, the
// one at `governing` (an index into `cases`; out of range: none) bold in
// the design colour and first in the legend, with its largest moment at
// the nodes marked with its value and depth. Behind the panels the layers
// of `soil` and its water table, and at the left a column of the layers
// with the pile of diameter `D` down to its toe at `L` (m below the ground;
// `stickUp` m above it). Numbers with the decimal separator `sep`.
std::string PileProfilesSvg(const std::vector<PileCurves>& cases,
                            std::size_t governing, const SoilProfile& soil,
                            double D, double L, double stickUp, char sep);

// An <svg> element: the head's load against its deflection, by load
// steps: `points` are (H kN, y mm), y across and H up, from the origin.
std::string LoadDeflectionSvg(
    const std::vector<std::array<double, 2>>& points, char sep);

// One p-y curve as its caller sampled it.
struct PyCurvePlot {
  std::string caption;  // "z = 2 m, soft clay"
  std::vector<std::array<double, 2>> points;  // (y mm, p kN/m)
};

// An <svg> element: p-y curves, y (mm) across and p (kN/m) up, each named
// in a legend.
std::string PyCurvesSvg(const std::vector<PyCurvePlot>& curves, char sep);

}  // namespace korven
