// The two drawings of the final strain state, side by side under the
// section design: the section sketch (the circle, the bars numbered on
// their circle, the cover, the compressed edge, the moment's direction, the
// compressed zone and the neutral axis) and the strains over the depth (the
// strain line, the bar levels, the limits that bear on it). Both are drawn
// with the depth of the section on the same rows, so that the neutral axis
// and the edges line up across the two.

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/number_text.h"
#include "report/markup.h"
#include "report/report.h"
#include "report/svg_draw.h"
#include "section/design_code.h"

namespace korven {
namespace {

using svg_draw::Coord;
using svg_draw::kDesignColour;
using svg_draw::kGridColour;
using svg_draw::Label;
using svg_draw::Line;

// Each canvas, 300 x 344 px: about 8 cm wide at 96 px an inch.
constexpr double kWidth = 300.0;
constexpr double kHeight = 344.0;
// The compressed edge and the far edge, on both drawings.
constexpr double kEdgeTop = 78.0;
constexpr double kEdgeBottom = 258.0;
// The sketch's circle.
constexpr double kRadius = (kEdgeBottom - kEdgeTop) / 2.0;
constexpr double kCentreX = 138.0;
constexpr double kCentreY = (kEdgeTop + kEdgeBottom) / 2.0;
// The strain diagram's plotting width.
constexpr double kPlotLeft = 56.0;
constexpr double kPlotRight = 280.0;

// The colours of the interaction diagram: the section's outline and its
// strain line as the boundary, the compressed concrete as the region the
// section resists; the stretched part of the strains and the limits.
constexpr const char* kOutlineStroke = svg_draw::kSectionColour;
constexpr const char* kCompressedFill = svg_draw::kSectionFill;
constexpr const char* kTensionFill = "#fbe4e4";
constexpr const char* kLimitColour = "#777777";

// About the width of a label: 0.62 of the font size a character.
double TextWidth(std::string_view utf8, double fontSize) {
  return svg_draw::TextWidth(utf8, 0.62 * fontSize);
}

void Circle(std::string& s, double x, double y, double r,
            std::string_view attributes) {
  s += "<circle cx=\"" + Coord(x) + "\" cy=\"" + Coord(y) + "\" r=\"" +
       Coord(r) + "\" ";
  s += attributes;
  s += "/>\n";
}

// An arrowhead at (x, y) pointing along (dx, dy).
void ArrowHead(std::string& s, double x, double y, double dx, double dy,
               const char* fill) {
  const double n = std::hypot(dx, dy);
  if (!(n > 0.0)) return;
  const double ux = dx / n, uy = dy / n;
  const double bx = x - 9.0 * ux, by = y - 9.0 * uy;
  s += "<polygon points=\"" + Coord(x) + "," + Coord(y) + " " +
       Coord(bx - 4.0 * uy) + "," + Coord(by + 4.0 * ux) + " " +
       Coord(bx + 4.0 * uy) + "," + Coord(by - 4.0 * ux) + "\" fill=\"" +
       fill + "\"/>\n";
}

std::string Start(const char* title) {
  std::string s;
  s.reserve(8192);
  svg_draw::OpenSvg(s, static_cast<int>(kWidth), static_cast<int>(kHeight),
                    title);
  Label(s, kWidth / 2.0, 20.0, "middle", title,
        " font-size=\"14\" font-weight=\"bold\"");
  return s;
}

// What the drawings say where there is nothing to draw.
std::string Nothing(std::string s, const std::string& why) {
  Label(s, kWidth / 2.0, kCentreY, "middle", why);
  s += "</svg>\n";
  return s;
}

// A length of the section as typed or computed: up to seven significant
// digits, no trailing zeros.
std::string Length(double cm, char sep) {
  return FormatSignificant(cm, 7, sep) + " cm";
}

// A strain limit: three significant digits ("3.5", "1.74", "10").
std::string Limit(double perMille, char sep) {
  return FormatSignificant(perMille, 3, sep);
}

bool HasState(const Report& r) {
  return r.completed && r.finalState.D > 0.0 && r.finalState.Sb > 0;
}

// Where the sketch writes the neutral axis's depth: on the axis, or at the
// edge it lies beyond.
double NeutralAxisLabelY(const FinalState& f) {
  return kEdgeTop + std::clamp(f.xi, 0.0, 1.0) * (kEdgeBottom - kEdgeTop);
}

// The neutral-axis text of both drawings.
std::string NeutralAxisDepth(const FinalState& f, char sep) {
  return FormatNumber(f.neutralAxisDepth, "#0.00", sep) + " cm";
}

}  // namespace

namespace report_markup {

std::string SectionSketchSvgElement(const Report& r) {
  std::string s = Start("Section and neutral axis");
  if (!HasState(r)) return Nothing(std::move(s), "No design to draw");
  const FinalState& f = r.finalState;
  const char sep = r.sep;
  const double scale = kRadius / (f.D / 2.0);  // px a cm
  const double barRadius = kRadius * (f.D - 2.0 * f.cover) / f.D;

  const BarChoice& b = r.bars;
  std::string caption = std::to_string(f.Sb);
  caption += b.diameter > 0 ? " Ø " + std::to_string(b.diameter) + " mm"
                            : std::string(f.Sb == 1 ? " bar" : " bars");
  caption += " on a circle of " + Length(f.D - 2.0 * f.cover, sep);
  Label(s, kWidth / 2.0, 38.0, "middle", caption);

  // The compressed zone: the segment above the neutral axis, the whole
  // circle where the section is compressed throughout.
  const bool axisInside = f.hasNeutralAxis && f.xi > 0.0 && f.xi < 1.0;
  const bool wholly = (f.hasNeutralAxis && f.xi >= 1.0) ||
                      f.kind == FinalStateKind::Uniform;
  const double yAxis = kEdgeTop + f.xi * 2.0 * kRadius;
  if (wholly) {
    Circle(s, kCentreX, kCentreY, kRadius,
           std::string("class=\"compressed\" fill=\"") + kCompressedFill +
               "\" stroke=\"none\"");
  } else if (axisInside) {
    const double h = kCentreY - yAxis;
    const double w = std::sqrt(std::max(0.0, kRadius * kRadius - h * h));
    s += "<path class=\"compressed\" d=\"M" + Coord(kCentreX - w) + " " +
         Coord(yAxis) + " A" + Coord(kRadius) + " " + Coord(kRadius) +
         " 0 " + (f.xi > 0.5 ? "1" : "0") + " 1 " + Coord(kCentreX + w) +
         " " + Coord(yAxis) + " Z\" fill=\"" + kCompressedFill +
         "\" stroke=\"none\"/>\n";
  }

  // The section and the circle the bar centres lie on.
  Circle(s, kCentreX, kCentreY, kRadius,
         std::string("class=\"section\" fill=\"none\" stroke=\"") +
             kOutlineStroke + "\" stroke-width=\"1.8\"");
  Circle(s, kCentreX, kCentreY, barRadius,
         "fill=\"none\" stroke=\"#999999\" stroke-width=\"0.8\" "
         "stroke-dasharray=\"3,3\"");

  // The compressed edge: a thick arc over the top, named (none without a
  // moment).
  if (f.MSd != 0.0) {
    const double a = 0.45;  // rad either side of the top
    s += "<path d=\"M" + Coord(kCentreX - kRadius * std::sin(a)) + " " +
         Coord(kCentreY - kRadius * std::cos(a)) + " A" + Coord(kRadius) +
         " " + Coord(kRadius) + " 0 0 1 " +
         Coord(kCentreX + kRadius * std::sin(a)) + " " +
         Coord(kCentreY - kRadius * std::cos(a)) + "\" fill=\"none\" stroke=\"" +
         kDesignColour + "\" stroke-width=\"3.5\"/>\n";
    Label(s, kCentreX, kEdgeTop - 8.0, "middle", "compressed edge",
          std::string(" font-size=\"11\" fill=\"") + kDesignColour + "\"");
  }

  // The bars, drawn at their size (at least a visible dot), numbered
  // inside the bar circle, or outside it where that circle is small.
  const int diameter = b.diameter > 0 ? b.diameter : kBarDiameters[std::size(kBarDiameters) - 1];
  const double dot = std::clamp(diameter / 20.0 * scale, 2.8, 9.0);
  const double fontSize = f.Sb <= 16 ? 10.0 : 8.0;
  const double numberRadius =
      barRadius >= 34.0 ? barRadius - dot - 8.0 : barRadius + dot + 8.0;
  for (const FinalStateBar& bar : f.bars) {
    const double sx = std::sin(bar.angle), cy = std::cos(bar.angle);
    Circle(s, kCentreX + barRadius * sx, kCentreY - barRadius * cy, dot,
           "class=\"bar\" fill=\"#000000\"");
    Label(s, kCentreX + numberRadius * sx,
          kCentreY - numberRadius * cy + fontSize * 0.36, "middle",
          std::to_string(bar.number),
          " class=\"bar-number\" font-size=\"" + Coord(fontSize) + "\"");
  }

  // The cover, from the centre of a bar out to the edge: the bar nearest
  // the lower right, or the lower left where the neutral axis's depth is
  // written beside that place.
  const auto coverAt = [&](double wanted) {
    const FinalStateBar* best = &f.bars.front();
    for (const FinalStateBar& bar : f.bars) {
      const auto gap = [wanted](double a) {
        return std::fabs(std::remainder(a - wanted, 2.0 * kPi));
      };
      if (gap(bar.angle) < gap(best->angle)) best = &bar;
    }
    return best->angle;
  };
  double phi = coverAt(0.75 * kPi);
  const double labelY = kCentreY - (kRadius + 8.0) * std::cos(phi);
  if (f.hasNeutralAxis && std::fabs(labelY - NeutralAxisLabelY(f)) < 28.0) {
    phi = coverAt(1.25 * kPi);
  }
  {
    const double sx = std::sin(phi), cy = std::cos(phi);
    const auto at = [&](double radius, double across) {
      return std::pair{kCentreX + radius * sx + across * cy,
                       kCentreY - radius * cy + across * sx};
    };
    const auto [x1, y1] = at(barRadius, 0.0);
    const auto [x2, y2] = at(kRadius, 0.0);
    Line(s, x1, y1, x2, y2, "#000000", "1", " class=\"cover\"");
    for (const double radius : {barRadius, kRadius}) {
      const auto [ax, ay] = at(radius, -5.0);
      const auto [bx, by] = at(radius, 5.0);
      Line(s, ax, ay, bx, by, "#000000", "1");
    }
    // Beside the outer end: on the side the radius points to, or to the
    // right of a radius near the top or the bottom.
    const auto [tx, ty] = at(kRadius + 8.0, 0.0);
    const bool upright = std::fabs(sx) < 0.35;
    Label(s, upright ? x2 + 9.0 : tx, upright ? (y1 + y2) / 2.0 + 4.0 : ty + 4.0,
          sx < 0.0 && !upright ? "end" : "start",
          "d' = " + Length(f.cover, sep), " font-size=\"11\"");
  }

  // The moment's direction: an arrow on the left towards the compressed
  // edge (none without a moment).
  if (f.MSd != 0.0) {
    const double x = 20.0;
    Line(s, x, kCentreY + 22.0, x, kEdgeTop + 9.0, kDesignColour, "2",
         " class=\"moment\"");
    ArrowHead(s, x, kEdgeTop, 0.0, -1.0, kDesignColour);
    // Clear of the neutral axis's line.
    double y = kEdgeTop + 30.0;
    if (axisInside && std::fabs(yAxis - y + 4.0) < 12.0) y = yAxis + 18.0;
    Label(s, x + 7.0, y, "start", "MSd",
          std::string(" fill=\"") + kDesignColour + "\"");
  }

  // The neutral axis of the final state, and its depth on the right.
  if (f.hasNeutralAxis) {
    if (axisInside) {
      Line(s, kCentreX - kRadius - 8.0, yAxis, kCentreX + kRadius + 8.0, yAxis,
           kDesignColour, "1.5",
           " class=\"neutral-axis\" stroke-dasharray=\"6,3\"");
    }
    const double y = NeutralAxisLabelY(f);
    const double x = kCentreX + kRadius + 8.0;
    const std::string fill = std::string(" fill=\"") + kDesignColour + "\"";
    Label(s, x, y - 5.0, "start", "ξ·D =", fill);
    Label(s, x, y + 10.0, "start", NeutralAxisDepth(f, sep), fill);
  }

  // The diameter.
  {
    const double y = kEdgeBottom + 16.0;
    Line(s, kCentreX - kRadius, y, kCentreX + kRadius, y, "#000000", "1");
    Line(s, kCentreX - kRadius, y - 5.0, kCentreX - kRadius, y + 5.0,
         "#000000", "1");
    Line(s, kCentreX + kRadius, y - 5.0, kCentreX + kRadius, y + 5.0,
         "#000000", "1");
    Label(s, kCentreX, y + 15.0, "middle", "D = " + Length(f.D, sep),
          " font-size=\"11\"");
  }

  std::string state;
  switch (f.kind) {
    case FinalStateKind::Strains:
      state = axisInside ? "Shaded: the compressed concrete."
              : f.xi <= 0.0 ? "The neutral axis lies above the section."
                            : "The neutral axis lies below the section.";
      break;
    case FinalStateKind::Uniform:
      state = "The whole section at " + Limit(kEpsC2, sep) + " ‰.";
      break;
    case FinalStateKind::Tension:
      state = "Every bar in tension, no concrete.";
      break;
    case FinalStateKind::None:
      state = "No strain state behind the design.";
      break;
  }
  Label(s, 8.0, 320.0, "start", state, " font-size=\"11\"");
  if (f.MSd != 0.0) {
    Label(s, 8.0, 336.0, "start", "Arrow: MSd, towards the edge it compresses.",
          " font-size=\"11\"");
  }
  s += "</svg>\n";
  return s;
}

std::string StrainDiagramSvgElement(const Report& r) {
  std::string s = Start("Strains over the depth");
  if (!HasState(r)) return Nothing(std::move(s), "No design to draw");
  const FinalState& f = r.finalState;
  const char sep = r.sep;
  Label(s, kWidth / 2.0, 38.0, "middle", "ε in ‰, compression positive");
  if (f.kind == FinalStateKind::None) {
    return Nothing(std::move(s), "No strain state behind the design");
  }

  // The limits that bear on this state: the concrete's where it is
  // compressed (3.5 for a neutral axis within the section, 2 for a section
  // compressed throughout), the yield strain where bars take stress either
  // way, the steel limit where the bars in tension come near it (beyond
  // half of it).
  double lo = std::min({0.0, f.eps_c, f.epsFarEdge});
  double hi = std::max({0.0, f.eps_c, f.epsFarEdge});
  struct Reference {
    double eps;
    std::string name;
  };
  std::vector<Reference> references;
  const bool throughout =
      f.kind == FinalStateKind::Uniform || (f.hasNeutralAxis && f.xi >= 1.0);
  if (hi > 0.0) {
    if (throughout) {
      references.push_back({kEpsC2, "εc2 = " + Limit(kEpsC2, sep)});
    } else {
      references.push_back({kEpsCu, "εcu = " + Limit(kEpsCu, sep)});
    }
  }
  double barLo = 0.0, barHi = 0.0;
  for (const FinalStateLevel& level : f.levels) {
    barLo = std::min(barLo, level.eps);
    barHi = std::max(barHi, level.eps);
  }
  if (barHi > 0.0) {
    references.push_back({f.epsYd, "εyd = " + Limit(f.epsYd, sep)});
  }
  if (barLo < 0.0) {
    references.push_back({-f.epsYd, "−εyd = " + Limit(-f.epsYd, sep)});
  }
  if (barLo < -f.epsYd && barLo < -0.5 * f.epsUd) {
    references.push_back({-f.epsUd, "−εud = " + Limit(-f.epsUd, sep)});
  }
  for (const Reference& ref : references) {
    lo = std::min(lo, ref.eps);
    hi = std::max(hi, ref.eps);
  }
  const double pad = 0.06 * (hi - lo) + 1e-9;
  lo -= pad;
  hi += pad;
  const auto X = [&](double eps) {
    return kPlotLeft + (eps - lo) / (hi - lo) * (kPlotRight - kPlotLeft);
  };
  const auto Y = [&](double depth) {
    return kEdgeTop + depth / f.D * (kEdgeBottom - kEdgeTop);
  };
  const double x0 = X(0.0);

  // The strain line over the depth, its compressed and its stretched part
  // shaded.
  const double xc = X(f.eps_c);
  const double xf = X(f.epsFarEdge);
  const bool crosses = (f.eps_c > 0.0) != (f.epsFarEdge > 0.0) &&
                       f.eps_c != f.epsFarEdge && f.eps_c != 0.0;
  const auto polygon = [&](const std::vector<std::pair<double, double>>& p,
                           const char* fill) {
    s += "<polygon points=\"";
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (i > 0) s += ' ';
      s += Coord(p[i].first) + "," + Coord(p[i].second);
    }
    s += "\" fill=\"";
    s += fill;
    s += "\" stroke=\"none\"/>\n";
  };
  if (crosses) {
    const double depth0 = f.D * f.eps_c / (f.eps_c - f.epsFarEdge);
    const double y0 = Y(depth0);
    polygon({{x0, kEdgeTop}, {xc, kEdgeTop}, {x0, y0}},
            f.eps_c > 0.0 ? kCompressedFill : kTensionFill);
    polygon({{x0, y0}, {xf, kEdgeBottom}, {x0, kEdgeBottom}},
            f.epsFarEdge > 0.0 ? kCompressedFill : kTensionFill);
  } else {
    polygon({{x0, kEdgeTop}, {xc, kEdgeTop}, {xf, kEdgeBottom},
             {x0, kEdgeBottom}},
            std::max(f.eps_c, f.epsFarEdge) > 0.0 ? kCompressedFill
                                                  : kTensionFill);
  }

  // The edges of the section and the depth axis.
  Line(s, kPlotLeft, kEdgeTop, kPlotRight, kEdgeTop, kGridColour, "1");
  Line(s, kPlotLeft, kEdgeBottom, kPlotRight, kEdgeBottom, kGridColour, "1");
  Label(s, kPlotLeft - 6.0, kEdgeTop + 4.0, "end", "0", " font-size=\"11\"");
  Label(s, kPlotLeft - 6.0, kEdgeBottom + 4.0, "end",
        FormatSignificant(f.D, 7, sep), " font-size=\"11\"");
  Label(s, 16.0, kCentreY, "middle", "y (cm)",
        " font-size=\"11\" transform=\"rotate(-90 16 " + Coord(kCentreY) + ")\"");

  // The limits, named under the plot, staggered where they would touch.
  std::sort(references.begin(), references.end(),
            [](const Reference& a, const Reference& b) { return a.eps < b.eps; });
  std::vector<double> rowEnds(3, -1e9);
  for (const Reference& ref : references) {
    const double x = X(ref.eps);
    Line(s, x, kEdgeTop - 6.0, x, kEdgeBottom + 6.0, kLimitColour, "0.8",
         " class=\"limit\" stroke-dasharray=\"3,3\"");
    const double w = TextWidth(ref.name, 10.0);
    const double left = std::clamp(x - w / 2.0, 2.0, kWidth - 2.0 - w);
    std::size_t row = 0;
    while (row + 1 < rowEnds.size() && left < rowEnds[row] + 4.0) ++row;
    rowEnds[row] = left + w;
    Label(s, left, kEdgeBottom + 34.0 + 12.0 * static_cast<double>(row),
          "start", ref.name,
          std::string(" font-size=\"10\" fill=\"") + kLimitColour + "\"");
  }

  // Zero strain, and the strain line itself.
  Line(s, x0, kEdgeTop - 10.0, x0, kEdgeBottom + 6.0, "#000000", "1.2");
  Line(s, xc, kEdgeTop, xf, kEdgeBottom, kOutlineStroke, "1.8",
       " class=\"strain-line\"");

  // The neutral axis, level with the sketch's.
  // Its depth is written at the end away from zero strain, where the
  // strain line crosses it, above it unless that is the edge.
  // The box it takes, which the bar levels' strains keep clear of.
  struct Box {
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
    bool Meets(const Box& o) const {
      return left < o.right && o.left < right && top < o.bottom &&
             o.top < bottom;
    }
  } axisBox;
  if (f.hasNeutralAxis && f.xi > 0.0 && f.xi < 1.0) {
    const double y = Y(f.neutralAxisDepth);
    Line(s, kPlotLeft, y, kPlotRight, y, kDesignColour, "1.5",
         " class=\"neutral-axis\" stroke-dasharray=\"6,3\"");
    const bool right = x0 < (kPlotLeft + kPlotRight) / 2.0;
    const std::string text = "ξ·D = " + NeutralAxisDepth(f, sep);
    const double w = TextWidth(text, 11.0);
    const double x = right ? kPlotRight : kPlotLeft + 2.0;
    const double baseline = y - kEdgeTop < 16.0 ? y + 14.0 : y - 5.0;
    axisBox = {right ? x - w : x, right ? x : x + w, baseline - 10.0,
               baseline + 2.0};
    Label(s, x, baseline, right ? "end" : "start", text,
          std::string(" font-size=\"11\" fill=\"") + kDesignColour + "\"");
  }

  // The bar levels on the line, their strains beside them where there is
  // room.
  double lastLabel = -1e9;
  for (const FinalStateLevel& level : f.levels) {
    const double x = X(level.eps);
    const double y = Y(level.depth);
    Circle(s, x, y, 3.2, "class=\"level\" fill=\"#000000\"");
    if (y - lastLabel < 11.0) continue;
    const std::string text = FormatNumber(level.eps, "#0.000", sep);
    const double w = TextWidth(text, 10.0);
    bool right = level.eps >= 0.0;
    if (right && x + 7.0 + w > kWidth - 2.0) right = false;
    // Into the margin, but clear of the depths written at the edges.
    const bool byEdge = y - kEdgeTop < 12.0 || kEdgeBottom - y < 12.0;
    if (!right && x - 7.0 - w < (byEdge ? kPlotLeft : 2.0)) right = true;
    const Box box{right ? x + 7.0 : x - 7.0 - w, right ? x + 7.0 + w : x - 7.0,
                  y - 5.5, y + 5.5};
    if (box.Meets(axisBox)) continue;
    lastLabel = y;
    Label(s, right ? x + 7.0 : x - 7.0, y + 3.5, right ? "start" : "end",
          text, " font-size=\"10\"");
  }

  // The strains of the two edges.
  const std::string fill = std::string(" fill=\"") + kOutlineStroke + "\"";
  const std::string top = "εc = " + FormatNumber(f.eps_c, "#0.00", sep) + " ‰";
  const double wTop = TextWidth(top, 12.0);
  Label(s, std::clamp(xc, 2.0 + wTop / 2.0, kWidth - 2.0 - wTop / 2.0),
        kEdgeTop - 14.0, "middle", top, fill);
  const std::string bottom = FormatNumber(f.epsFarEdge, "#0.00", sep) + " ‰";
  const double wBottom = TextWidth(bottom, 12.0);
  Label(s, std::clamp(xf, kPlotLeft + wBottom / 2.0, kWidth - 2.0 - wBottom / 2.0),
        kEdgeBottom + 18.0, "middle", bottom, fill);

  Label(s, 8.0, 336.0, "start", "Dots: the bar levels; dashed: the limits.",
        " font-size=\"11\"");
  s += "</svg>\n";
  return s;
}

}  // namespace report_markup

std::string SectionSketchSvg(const Report& report) {
  return svg_draw::SvgDocument(report_markup::SectionSketchSvgElement(report));
}

std::string StrainDiagramSvg(const Report& report) {
  return svg_draw::SvgDocument(report_markup::StrainDiagramSvgElement(report));
}

}  // namespace korven
