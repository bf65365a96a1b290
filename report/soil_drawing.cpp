#include "report/soil_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "analysis/number_text.h"
#include "report/svg_draw.h"

namespace korven {

namespace {

using svg_draw::Coord;
using svg_draw::Label;
using svg_draw::Line;

constexpr int kWidth = 380;
constexpr int kHeight = 440;
constexpr double kTop = 40.0;      // the ground surface, px
constexpr double kBottom = 410.0;  // the deepest depth drawn, px
constexpr double kLeft = 56.0;     // the soil's left edge, px
constexpr double kRight = 360.0;   // its right edge
constexpr double kPileX = 90.0;    // the pile's axis
constexpr double kTextX = 140.0;   // the layers' labels start here

// A step of the depth scale that gives at most ten ticks.
double ScaleStep(double depth) {
  const double steps[] = {0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500};
  for (const double s : steps) {
    if (depth / s <= 10.0) return s;
  }
  return 1000.0;
}

}  // namespace

const char* SoilLayerFill(std::size_t layer) {
  constexpr const char* kFill[] = {"#efe4cf", "#e0cfae"};
  return kFill[layer % 2];
}

void WaterTableMark(std::string& s, double x, double y) {
  s += "<polygon points=\"" + Coord(x - 6.0) + "," + Coord(y - 11.0) + " " +
       Coord(x + 6.0) + "," + Coord(y - 11.0) + " " + Coord(x) + "," +
       Coord(y - 1.0) + "\" fill=\"none\" stroke=\"" + kWaterColour +
       "\" stroke-width=\"1.5\"/>\n";
}

std::string SoilProfileSvg(const SoilProfile& soil, double D, double L,
                           char sep) {
  const auto number = [sep](double v) { return ShortestNumber(v, sep); };
  const double toe = std::isfinite(L) && L > 0.0 ? L / 100.0 : 0.0;  // m
  // Deep enough to show the pile, every layer's top and the water, with
  // the last layer going on below.
  double deepest = std::max(toe, soil.waterTable);
  for (const SoilLayer& layer : soil.layers) deepest = std::max(deepest, layer.top);
  if (!std::isfinite(deepest) || deepest <= 0.0) deepest = 1.0;
  const double step = ScaleStep(deepest * 1.15);
  const double bottom = std::ceil(deepest * 1.15 / step) * step;
  const double scale = (kBottom - kTop) / bottom;  // px per m
  const auto y = [&](double z) { return kTop + std::min(z, bottom) * scale; };

  std::string s;
  svg_draw::OpenSvg(s, kWidth, kHeight, "Soil profile");
  Label(s, kWidth / 2.0, 20, "middle",
        soil.programs ? "Soil profile (the program's, from Nsh and Np)"
                      : "Soil profile",
        " font-weight=\"bold\"");

  // The layers, each to the next one's top, the last to the bottom.
  const std::size_t n = soil.layers.size();
  for (std::size_t i = 0; i < n; ++i) {
    const SoilLayer& layer = soil.layers[i];
    const double top = y(layer.top);
    const double next = i + 1 < n ? y(soil.layers[i + 1].top) : kBottom;
    s += "<rect x=\"" + Coord(kLeft) + "\" y=\"" + Coord(top) +
         "\" width=\"" + Coord(kRight - kLeft) + "\" height=\"" +
         Coord(std::max(0.0, next - top)) + "\" fill=\"" + SoilLayerFill(i) +
         "\" stroke=\"" + kSoilLayerStroke + "\" stroke-width=\"0.5\"/>\n";
    // Its label where the layer is tall enough to hold a line of text.
    if (next - top >= 13.0) {
      std::string text = layer.name.empty() ? "layer " + std::to_string(i + 1)
                                            : layer.name;
      text += ": N " + number(layer.N);
      if (layer.su) text += ", su " + number(*layer.su) + " kPa";
      Label(s, kTextX, (top + next) / 2.0 + 4.0, "start", text);
    }
  }

  // The depth scale.
  Line(s, kLeft, kTop, kLeft, kBottom, "#000000", "1");
  for (double z = 0.0; z <= bottom + step / 2.0; z += step) {
    Line(s, kLeft - 5.0, y(z), kLeft, y(z), "#000000", "1");
    Label(s, kLeft - 8.0, y(z) + 4.0, "end", number(z));
  }
  Label(s, kLeft - 8.0, kTop - 8.0, "end", "z (m)");
  // The ground surface.
  Line(s, kLeft, kTop, kRight, kTop, "#000000", "2");

  // The water table: a dashed line and the inverted triangle on it.
  if (std::isfinite(soil.waterTable) && soil.waterTable <= bottom) {
    const double w = y(soil.waterTable);
    Line(s, kLeft, w, kRight, w, kWaterColour, "1.5",
         " stroke-dasharray=\"6 4\"");
    const double x = kRight - 30.0;
    WaterTableMark(s, x, w);
    Label(s, x - 10.0, w - 3.0, "end", number(soil.waterTable) + " m",
          std::string(" fill=\"") + kWaterColour + "\"");
  }

  // The pile to scale in depth, its width exaggerated to be seen.
  if (toe > 0.0) {
    const double width =
        std::clamp(std::isfinite(D) ? D / 100.0 * scale : 0.0, 8.0, 30.0);
    s += "<rect x=\"" + Coord(kPileX - width / 2.0) + "\" y=\"" +
         Coord(kTop) + "\" width=\"" + Coord(width) + "\" height=\"" +
         Coord(y(toe) - kTop) + "\" fill=\"#b8b8b8\" stroke=\"" +
         svg_draw::kSectionColour + "\" stroke-width=\"1.5\"/>\n";
    // Its length, beside it.
    const double x = kPileX + width / 2.0 + 8.0;
    Line(s, kPileX - width / 2.0 - 4.0, y(toe), x + 4.0, y(toe),
         svg_draw::kSectionColour, "1");
    Label(s, kPileX, y(toe) + 15.0, "middle", "L = " + number(toe) + " m",
          std::string(" fill=\"") + svg_draw::kSectionColour + "\"");
  }
  s += "</svg>\n";
  return s;
}

}  // namespace korven
