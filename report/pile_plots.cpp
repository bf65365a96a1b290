#include "report/pile_plots.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/number_text.h"
#include "report/soil_drawing.h"
#include "report/svg_draw.h"

namespace korven {
namespace {

using svg_draw::Axis;
using svg_draw::Coord;
using svg_draw::kDesignColour;
using svg_draw::kGridColour;
using svg_draw::kMaxTicks;
using svg_draw::Label;
using svg_draw::Line;

// No axis counts in thousands of its unit: the plots keep kN, kN.m, mm.
constexpr double kNoThousands = std::numeric_limits<double>::infinity();
// Values beyond this magnitude are drawn at it: the spans and the steps of
// the axes stay finite whatever the numbers.
constexpr double kLargest = 1e300;
// About the width of a character of the legends' and the marks' font
// (11 px).
constexpr double kCharWidth = 6.5;
// Bold, as the governing case's name in the legend: wider ("G+Q+W
// (governs)" ran into the next entry's line at 6.5 px).
constexpr double kBoldCharWidth = 7.6;
// The tick labels' font, the svg's own 12 px, named so that they can be
// told from the other texts.
constexpr const char* kTickFont = " font-size=\"12\"";

// The other load cases' colours, in turn; the governing one is drawn in
// the design colour.
constexpr const char* kCaseColours[] = {svg_draw::kSectionColour, "#2e8b57",
                                        "#8a5a00", "#6a3d9a", "#00838f",
                                        "#7f7f7f"};

double Tame(double v) {
  return std::isfinite(v) ? std::clamp(v, -kLargest, kLargest) : v;
}

std::string Fill(const char* colour) {
  return std::string(" fill=\"") + colour + "\"";
}

// The range of values seen, always holding 0.
struct Range {
  double lo = 0.0;
  double hi = 0.0;
  void Add(double v) {
    if (!std::isfinite(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};

// A plotting area and its axes: x across; y up, or down for a depth.
struct Frame {
  double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;  // px
  Axis x, y;
  bool down = false;  // y grows downwards (depth)
  double X(double v) const { return left + x.Fraction(v) * (right - left); }
  double Y(double v) const {
    const double f = y.Fraction(v);
    return down ? top + f * (bottom - top) : bottom - f * (bottom - top);
  }
  double TickX(long i) const {
    return left + (right - left) * static_cast<double>(i) /
                      static_cast<double>(std::max(1L, x.Ticks()));
  }
  double TickY(long i) const {
    const double f =
        static_cast<double>(i) / static_cast<double>(std::max(1L, y.Ticks()));
    return down ? top + f * (bottom - top) : bottom - f * (bottom - top);
  }
};

// The lines through the points (px), broken where a point is not finite.
void Polylines(std::string& s, const std::vector<std::array<double, 2>>& px,
               const char* colour, const char* width,
               std::string_view extra = {}) {
  std::string points;
  int count = 0;
  const auto flush = [&] {
    if (count >= 2) {
      s += "<polyline fill=\"none\" stroke=\"";
      s += colour;
      s += "\" stroke-width=\"";
      s += width;
      s += "\" stroke-linejoin=\"round\"";
      s += extra;
      s += " points=\"" + points + "\"/>\n";
    } else if (count == 1) {
      // A single point: a dot where a line cannot be drawn.
      const std::size_t comma = points.find(',');
      s += "<circle cx=\"" + points.substr(0, comma) + "\" cy=\"" +
           points.substr(comma + 1) + "\" r=\"2\" fill=\"" + colour + "\"/>\n";
    }
    points.clear();
    count = 0;
  };
  for (const auto& [x, y] : px) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
      flush();
      continue;
    }
    if (count > 0) points += ' ';
    points += Coord(x) + "," + Coord(y);
    ++count;
  }
  flush();
}

// The grid, the ticks and their labels, the frame and the zero line across
// of a frame; its y axis's only where `yAxis` (a depth's are drawn once
// for all the panels). A label across that would run into the one before
// it, or more than `room` px past the frame's sides, is left out (its tick
// stays).
void Grid(std::string& s, const Frame& f, char sep, bool yAxis,
          double room) {
  double lastRight = -std::numeric_limits<double>::infinity();
  for (long i = 0; i <= f.x.Ticks() && i <= kMaxTicks; ++i) {
    const double x = f.TickX(i);
    Line(s, x, f.top, x, f.bottom, kGridColour, "0.6");
    Line(s, x, f.bottom, x, f.bottom + 4.0, "#000000", "1");
    const std::string text = f.x.TickText(i, sep);
    const double half = svg_draw::TextWidth(text, 7.0) / 2.0;
    if (x - half < lastRight + 8.0 || x - half < f.left - room ||
        x + half > f.right + room) {
      continue;
    }
    Label(s, x, f.bottom + 16.0, "middle", text, kTickFont);
    lastRight = x + half;
  }
  for (long i = 0; yAxis && i <= f.y.Ticks() && i <= kMaxTicks; ++i) {
    const double y = f.TickY(i);
    Line(s, f.left, y, f.right, y, kGridColour, "0.6");
    Line(s, f.left - 4.0, y, f.left, y, "#000000", "1");
    Label(s, f.left - 7.0, y + 4.0, "end", f.y.TickText(i, sep), kTickFont);
  }
  s += "<rect x=\"" + Coord(f.left) + "\" y=\"" + Coord(f.top) +
       "\" width=\"" + Coord(f.right - f.left) + "\" height=\"" +
       Coord(f.bottom - f.top) +
       "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>\n";
  // The zero line across, where it lies inside.
  const double x0 = f.X(0.0);
  if (x0 > f.left + 0.5 && x0 < f.right - 0.5) {
    Line(s, x0, f.top, x0, f.bottom, "#000000", "1");
  }
}

// A legend of entries (colour, text, bold) in rows from (x, y) up to
// `right`, at most `rows` of them; what does not fit is counted.
struct LegendEntry {
  const char* colour;
  std::string text;
  bool bold = false;
};
// Returns the rows it took.
int Legend(std::string& s, const std::vector<LegendEntry>& entries, double x0,
           double y0, double right, int rows) {
  double x = x0;
  double y = y0;
  int row = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const LegendEntry& e = entries[i];
    const double w =
        26.0 +
        svg_draw::TextWidth(e.text, e.bold ? kBoldCharWidth : kCharWidth) +
        16.0;
    if (x > x0 && x + w > right) {
      ++row;
      x = x0;
      y += 16.0;
    }
    if (row >= rows) {
      y -= 16.0;
      Label(s, x0, y + 16.0, "start",
            "and " + std::to_string(entries.size() - i) + " more",
            " font-size=\"11\"");
      return rows;
    }
    Line(s, x, y - 4.0, x + 22.0, y - 4.0, e.colour, e.bold ? "2.4" : "1.2");
    Label(s, x + 26.0, y, "start", e.text,
          Fill(e.colour) + " font-size=\"11\"" +
              (e.bold ? " font-weight=\"bold\"" : ""));
    x += w;
  }
  return entries.empty() ? 0 : row + 1;
}

// The colour of the k-th of the cases that do not govern.
const char* CaseColour(std::size_t k) {
  return kCaseColours[k % std::size(kCaseColours)];
}

// ---- the profiles along the pile ---------------------------------------

// Drawn at the full width of a printed page, about 540 px of it.
constexpr double kProfilesWidth = 800.0;
constexpr double kProfilesHeight = 580.0;
constexpr double kPanelsTop = 100.0;
constexpr double kPanelsBottom = kProfilesHeight - 34.0;
constexpr double kColumnLeft = 62.0;   // the soil column
constexpr double kColumnRight = 112.0;
constexpr double kPanelsLeft = 136.0;
constexpr double kPanelsRight = kProfilesWidth - 22.0;
// Between panels: room for the end labels of two axes across, each up to
// five characters ("-1000") long.
constexpr double kPanelGap = 40.0;
constexpr int kPanels = 5;
constexpr double kDepthTicksWanted = 10.0;
constexpr double kAcrossTicksWanted = 5.0;

struct Quantity {
  std::vector<double> pile::PileResponse::*values;
  double factor;        // to the unit shown
  const char* title;    // with the unit
};
constexpr Quantity kQuantities[kPanels] = {
    {&pile::PileResponse::y, 1000.0, "y (mm)"},
    {&pile::PileResponse::theta, 1000.0, "θ (mrad)"},
    {&pile::PileResponse::M, 1.0, "M (kN·m)"},
    {&pile::PileResponse::V, 1.0, "V (kN)"},
    {&pile::PileResponse::p, 1.0, "p (kN/m)"},
};
constexpr int kMomentPanel = 2;

// The points (value, z) of one quantity of a response; nodes past the
// shorter of the two arrays are left out.
std::vector<std::array<double, 2>> Points(const pile::PileResponse& r,
                                          const Quantity& q) {
  const std::vector<double>& v = r.*q.values;
  const std::size_t n = std::min(v.size(), r.z.size());
  std::vector<std::array<double, 2>> points(n);
  for (std::size_t i = 0; i < n; ++i) {
    points[i] = {Tame(v[i] * q.factor), Tame(r.z[i])};
  }
  return points;
}

// The depth axis: `lo` (the head) to `hi` (the toe) with a little room
// either side, ticks at whole steps.
Axis DepthAxis(double lo, double hi) {
  Axis a = svg_draw::NiceAxis(lo, hi, kDepthTicksWanted, kNoThousands);
  // The axis ends at the pile's ends, not at whole steps: what NiceAxis
  // gives is kept for its step and decimals only.
  const double room = 0.02 * (hi - lo);
  a.lo = lo - room;
  a.hi = hi + room;
  return a;
}

}  // namespace

std::string PileProfilesSvg(const std::vector<PileCurves>& cases,
                            std::size_t governing, const SoilProfile& soil,
                            double D, double L, double stickUp, char sep) {
  const auto number = [sep](double v, const char* pattern) {
    return FormatNumber(v, pattern, sep);
  };
  const double toe = std::isfinite(L) && L > 0.0 ? Tame(L) : 0.0;
  const double head =
      std::isfinite(stickUp) && stickUp > 0.0 ? -Tame(stickUp) : 0.0;
  // The cases that have something to draw.
  std::vector<std::size_t> drawn;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    if (cases[k].response != nullptr) drawn.push_back(k);
  }
  // The depth: the pile's, widened to every node.
  Range depth;
  depth.Add(head);
  depth.Add(toe);
  for (const std::size_t k : drawn) {
    for (const double z : cases[k].response->z) depth.Add(Tame(z));
  }
  if (!(depth.hi > depth.lo)) depth.hi = depth.lo + 1.0;
  const Axis za = DepthAxis(depth.lo, depth.hi);

  std::string s;
  s.reserve(32768);
  constexpr const char* kTitle = "The pile along its length";
  svg_draw::OpenSvg(s, static_cast<int>(kProfilesWidth),
                    static_cast<int>(kProfilesHeight), kTitle);
  Label(s, kProfilesWidth / 2.0, 22.0, "middle", kTitle,
        " font-size=\"15\" font-weight=\"bold\"");

  // The legend: the governing case first.
  std::vector<LegendEntry> legend;
  const bool governs = governing < cases.size() &&
                       cases[governing].response != nullptr;
  if (governs) {
    legend.push_back({kDesignColour,
                      cases[governing].name +
                          (drawn.size() > 1 ? " (governs)" : ""),
                      true});
  }
  std::size_t other = 0;
  for (const std::size_t k : drawn) {
    if (governs && k == governing) continue;
    legend.push_back({CaseColour(other++), cases[k].name, false});
  }
  Legend(s, legend, kPanelsLeft, 46.0, kPanelsRight, 2);

  const double panelWidth =
      (kPanelsRight - kPanelsLeft - kPanelGap * (kPanels - 1)) / kPanels;
  Frame column;
  column.left = kColumnLeft;
  column.right = kColumnRight;
  column.top = kPanelsTop;
  column.bottom = kPanelsBottom;
  column.y = za;
  column.down = true;
  const auto zPx = [&](double z) {
    return std::clamp(column.Y(z), kPanelsTop, kPanelsBottom);
  };

  // The soil behind the panels and in the column: each layer from its top
  // to the next one's, the last to the bottom; above the ground, air.
  const double ground = zPx(0.0);
  const std::size_t layers = soil.layers.size();
  for (std::size_t i = 0; i < layers; ++i) {
    const double top = zPx(std::max(0.0, Tame(soil.layers[i].top)));
    const double next =
        i + 1 < layers ? zPx(Tame(soil.layers[i + 1].top)) : kPanelsBottom;
    if (!(next > top)) continue;
    const std::string band = "\" height=\"" + Coord(next - top) +
                             "\" fill=\"" + SoilLayerFill(i) + "\"";
    s += "<rect x=\"" + Coord(kColumnLeft) + "\" y=\"" + Coord(top) +
         "\" width=\"" + Coord(kColumnRight - kColumnLeft) + band +
         " stroke=\"" + kSoilLayerStroke + "\" stroke-width=\"0.5\"/>\n";
    for (int q = 0; q < kPanels; ++q) {
      const double x = kPanelsLeft + q * (panelWidth + kPanelGap);
      s += "<rect x=\"" + Coord(x) + "\" y=\"" + Coord(top) + "\" width=\"" +
           Coord(panelWidth) + band + " fill-opacity=\"0.55\"/>\n";
    }
  }

  // The panels: their axes across from every case's values.
  std::vector<Frame> frames(kPanels);
  for (int q = 0; q < kPanels; ++q) {
    Frame& f = frames[q];
    f.left = kPanelsLeft + q * (panelWidth + kPanelGap);
    f.right = f.left + panelWidth;
    f.top = kPanelsTop;
    f.bottom = kPanelsBottom;
    f.y = za;
    f.down = true;
    Range r;
    for (const std::size_t k : drawn) {
      for (const auto& p : Points(*cases[k].response, kQuantities[q])) {
        r.Add(p[0]);
      }
    }
    f.x = svg_draw::AxisAcross(r.lo, r.hi, kAcrossTicksWanted, panelWidth,
                               kNoThousands, sep);
    Grid(s, f, sep, false, kPanelGap / 2.0 - 2.0);
    Label(s, (f.left + f.right) / 2.0, kPanelsTop - 10.0, "middle",
          kQuantities[q].title, " font-weight=\"bold\"");
  }

  // The depth scale at the left of the soil column.
  Line(s, kColumnLeft, kPanelsTop, kColumnLeft, kPanelsBottom, "#000000", "1");
  {
    const long first = static_cast<long>(std::ceil(za.lo / za.step - 1e-9));
    const long last = static_cast<long>(std::floor(za.hi / za.step + 1e-9));
    for (long i = first; i <= last && i - first <= kMaxTicks; ++i) {
      const double z = static_cast<double>(i) * za.step;
      const double y = column.Y(z);
      Line(s, kColumnLeft - 4.0, y, kColumnLeft, y, "#000000", "1");
      for (const Frame& f : frames) {
        Line(s, f.left, y, f.right, y, kGridColour, "0.6");
      }
      Label(s, kColumnLeft - 7.0, y + 4.0, "end", za.ValueText(z, sep),
            kTickFont);
    }
  }
  Label(s, 16.0, (kPanelsTop + kPanelsBottom) / 2.0, "middle",
        "z (m) below the ground",
        " transform=\"rotate(-90 16 " +
            Coord((kPanelsTop + kPanelsBottom) / 2.0) + ")\"");
  Label(s, (kColumnLeft + kColumnRight) / 2.0, kPanelsTop - 10.0, "middle",
        "soil", " font-weight=\"bold\"");

  // The layers' names in the column, upright along the layer where they
  // fit, else the layers' numbers.
  for (std::size_t i = 0; i < layers; ++i) {
    const double top = zPx(std::max(0.0, Tame(soil.layers[i].top)));
    const double next =
        i + 1 < layers ? zPx(Tame(soil.layers[i + 1].top)) : kPanelsBottom;
    if (next - top < 13.0) continue;
    const std::string& name = soil.layers[i].name;
    const double mid = (top + next) / 2.0;
    if (!name.empty() &&
        svg_draw::TextWidth(name, 6.0) <= next - top - 6.0) {
      const double x = kColumnLeft + 16.0;
      Label(s, x, mid, "middle", name,
            " font-size=\"10\" transform=\"rotate(-90 " + Coord(x) + " " +
                Coord(mid) + ")\"");
    } else {
      Label(s, kColumnLeft + 5.0, mid + 4.0, "start", std::to_string(i + 1),
            " font-size=\"10\"");
    }
  }

  // The pile in the column: its width exaggerated to be seen.
  if (toe > head) {
    const double width = std::clamp(
        std::isfinite(D) && D > 0.0 ? D / (za.hi - za.lo) *
                                          (kPanelsBottom - kPanelsTop)
                                    : 0.0,
        5.0, 12.0);
    const double x = kColumnRight - width - 4.0;
    s += "<rect x=\"" + Coord(x) + "\" y=\"" + Coord(zPx(head)) +
         "\" width=\"" + Coord(width) + "\" height=\"" +
         Coord(zPx(toe) - zPx(head)) + "\" fill=\"#b8b8b8\" stroke=\"" +
         svg_draw::kSectionColour + "\" stroke-width=\"1\"/>\n";
  }

  // The ground surface across the column and the panels, and the water.
  Line(s, kColumnLeft, ground, kPanelsRight, ground, "#000000", "1.6");
  if (std::isfinite(soil.waterTable) && soil.waterTable >= za.lo &&
      soil.waterTable <= za.hi) {
    const double w = zPx(soil.waterTable);
    Line(s, kColumnLeft, w, kPanelsRight, w, kWaterColour, "1",
         " stroke-dasharray=\"6 4\"");
    WaterTableMark(s, kPanelsRight - 14.0, w);
  }

  // The curves: the other cases thin, the governing one bold over them.
  for (int q = 0; q < kPanels; ++q) {
    const Frame& f = frames[q];
    const auto toPx = [&](const pile::PileResponse& r) {
      std::vector<std::array<double, 2>> px = Points(r, kQuantities[q]);
      for (auto& p : px) p = {f.X(p[0]), f.Y(p[1])};
      return px;
    };
    other = 0;
    for (const std::size_t k : drawn) {
      if (governs && k == governing) continue;
      Polylines(s, toPx(*cases[k].response), CaseColour(other++), "1.2");
    }
    if (governs) {
      Polylines(s, toPx(*cases[governing].response), kDesignColour, "2.4");
    }
  }

  // The governing case's largest moment at the nodes: its value and depth.
  if (governs) {
    const pile::PileResponse& r = *cases[governing].response;
    const std::size_t n = std::min(r.M.size(), r.z.size());
    std::size_t at = n;
    for (std::size_t i = 0; i < n; ++i) {
      if (!std::isfinite(r.M[i]) || !std::isfinite(r.z[i])) continue;
      if (at == n || std::fabs(r.M[i]) > std::fabs(r.M[at])) at = i;
    }
    if (at < n) {
      const Frame& f = frames[kMomentPanel];
      const double M = Tame(r.M[at]);
      const double z = Tame(r.z[at]);
      const double x = f.X(M);
      const double y = f.Y(z);
      Line(s, f.left, y, f.right, y, kDesignColour, "0.8",
           " stroke-dasharray=\"3 3\"");
      s += "<circle cx=\"" + Coord(x) + "\" cy=\"" + Coord(y) +
           "\" r=\"4\" fill=\"" + kDesignColour +
           "\" stroke=\"#ffffff\" stroke-width=\"1\"/>\n";
      const std::string value = "Mmax = " + number(M, "#0.0") + " kN·m";
      const std::string where = "at z = " + number(z, "#0.00") + " m";
      // On the side of the panel with more room, above the point unless
      // it is near the top.
      const bool right = x < (f.left + f.right) / 2.0;
      const double tx = right ? x + 7.0 : x - 7.0;
      const double ty = y - 22.0 < f.top + 4.0 ? y + 16.0 : y - 20.0;
      // On a white ground, so that the curves behind do not cross it.
      const double w = std::max(svg_draw::TextWidth(value, kCharWidth),
                                svg_draw::TextWidth(where, kCharWidth)) +
                       4.0;
      s += "<rect x=\"" + Coord(right ? tx - 2.0 : tx - w + 2.0) +
           "\" y=\"" + Coord(ty - 11.0) + "\" width=\"" + Coord(w) +
           "\" height=\"28\" fill=\"#ffffff\" fill-opacity=\"0.85\"/>\n";
      const std::string style =
          Fill(kDesignColour) + " font-size=\"11\" font-weight=\"bold\"";
      Label(s, tx, ty, right ? "start" : "end", value, style);
      Label(s, tx, ty + 13.0, right ? "start" : "end", where, style);
    }
  }
  if (drawn.empty()) {
    Label(s, (kPanelsLeft + kPanelsRight) / 2.0,
          (kPanelsTop + kPanelsBottom) / 2.0, "middle",
          "No analysis along the pile to draw");
  }
  s += "</svg>\n";
  return s;
}

namespace {

// ---- the x-y plots -----------------------------------------------------

constexpr double kPlotWidth = 480.0;
constexpr double kPlotHeight = 340.0;
constexpr double kPlotLeft = 74.0;  // the plotting area across
constexpr double kPlotRight = kPlotWidth - 18.0;

// A frame of an x-y plot from the origin: its axes from the points (their
// ranges widened to 0), titled, with its axes' titles.
Frame XyFrame(std::string& s, const std::vector<std::array<double, 2>>& all,
              double top, const char* title, const char* xTitle,
              const char* yTitle, char sep) {
  Range rx, ry;
  for (const auto& [x, y] : all) {
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    rx.Add(Tame(x));
    ry.Add(Tame(y));
  }
  Frame f;
  f.left = kPlotLeft;
  f.right = kPlotRight;
  f.top = top;
  f.bottom = kPlotHeight - 50.0;
  f.x = svg_draw::AxisAcross(rx.lo, rx.hi, 8.0, f.right - f.left,
                             kNoThousands, sep);
  f.y = svg_draw::NiceAxis(ry.lo, ry.hi, 6.0, kNoThousands);
  // A plot from the origin starts at it: no padding past 0 where every
  // value lies on one side (0 is a whole step).
  for (auto [axis, range] : {std::pair{&f.x, rx}, std::pair{&f.y, ry}}) {
    if (range.hi > range.lo && range.lo == 0.0) axis->lo = 0.0;
    if (range.hi > range.lo && range.hi == 0.0) axis->hi = 0.0;
  }
  svg_draw::OpenSvg(s, static_cast<int>(kPlotWidth),
                    static_cast<int>(kPlotHeight), title);
  Label(s, kPlotWidth / 2.0, 22.0, "middle", title,
        " font-size=\"15\" font-weight=\"bold\"");
  Grid(s, f, sep, true, kPlotWidth - kPlotRight - 2.0);
  const double y0 = f.Y(0.0);
  if (y0 > f.top + 0.5 && y0 < f.bottom - 0.5) {
    Line(s, f.left, y0, f.right, y0, "#000000", "1");
  }
  Label(s, (f.left + f.right) / 2.0, kPlotHeight - 12.0, "middle", xTitle);
  const double mid = (f.top + f.bottom) / 2.0;
  Label(s, 18.0, mid, "middle", yTitle,
        " transform=\"rotate(-90 18 " + Coord(mid) + ")\"");
  return f;
}

std::vector<std::array<double, 2>> ToPx(
    const Frame& f, const std::vector<std::array<double, 2>>& xy) {
  std::vector<std::array<double, 2>> px;
  px.reserve(xy.size());
  for (const auto& [x, y] : xy) px.push_back({f.X(Tame(x)), f.Y(Tame(y))});
  return px;
}

}  // namespace

std::string LoadDeflectionSvg(
    const std::vector<std::array<double, 2>>& points, char sep) {
  // (y mm, H kN) from the origin, the first load step's start.
  std::vector<std::array<double, 2>> yH{{0.0, 0.0}};
  for (const auto& [H, y] : points) yH.push_back({y, H});
  std::string s;
  const Frame f = XyFrame(s, yH, 44.0, "Load against deflection at the head",
                          "y at the head (mm)", "H (kN)", sep);
  const std::vector<std::array<double, 2>> px = ToPx(f, yH);
  Polylines(s, px, kDesignColour, "2");
  for (std::size_t i = 1; i < px.size(); ++i) {
    if (!std::isfinite(px[i][0]) || !std::isfinite(px[i][1])) continue;
    s += "<circle cx=\"" + Coord(px[i][0]) + "\" cy=\"" + Coord(px[i][1]) +
         "\" r=\"3\" fill=\"#ffffff\" stroke=\"" + kDesignColour +
         "\" stroke-width=\"1.5\"/>\n";
  }
  if (points.empty()) {
    Label(s, (f.left + f.right) / 2.0, (f.top + f.bottom) / 2.0, "middle",
          "No load steps to draw");
  }
  s += "</svg>\n";
  return s;
}

std::string PyCurvesSvg(const std::vector<PyCurvePlot>& curves, char sep) {
  std::vector<std::array<double, 2>> all;
  std::vector<LegendEntry> legend;
  for (std::size_t k = 0; k < curves.size(); ++k) {
    all.insert(all.end(), curves[k].points.begin(), curves[k].points.end());
    legend.push_back({CaseColour(k), curves[k].caption, false});
  }
  // The legend above the plot, as many rows as it takes up to four.
  constexpr int kLegendRows = 4;
  std::string key;
  const int rows =
      Legend(key, legend, kPlotLeft, 46.0, kPlotRight, kLegendRows);
  std::string s;
  const Frame f = XyFrame(s, all, 50.0 + 16.0 * rows, "p-y curves", "y (mm)",
                          "p (kN/m)", sep);
  s += key;
  for (std::size_t k = 0; k < curves.size(); ++k) {
    Polylines(s, ToPx(f, curves[k].points), CaseColour(k), "1.8");
  }
  if (all.empty()) {
    Label(s, (f.left + f.right) / 2.0, (f.top + f.bottom) / 2.0, "middle",
          "No curves to draw");
  }
  s += "</svg>\n";
  return s;
}

}  // namespace korven
