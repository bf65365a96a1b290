// The one drawing of the N-M interaction diagram: M in kN·cm across (the
// unit of the inputs), N in kN up (compression up), the boundary of the section with As and,
// dashed, that of the section with the bars suggested, each named in a
// key, the design point with NSd and MSd marked, and MRd(NSd) on the
// boundary with As.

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

namespace korven {
namespace {

using svg_draw::Axis;
using svg_draw::Coord;
using svg_draw::kMaxTicks;
using svg_draw::NiceAxis;
using svg_draw::kDesignColour;
using svg_draw::kGridColour;
using svg_draw::Label;
using svg_draw::Line;

// The canvas, 640 x 480 (written as such in the svg element).
constexpr double kWidth = 640.0;
constexpr double kHeight = 480.0;
// The plotting area inside the canvas.
constexpr double kLeft = 84.0;
constexpr double kRight = kWidth - 28.0;
constexpr double kTop = 52.0;
constexpr double kBottom = kHeight - 58.0;
// Ticks wanted along an axis; a nice step gives 4 to 9 of them.
constexpr double kTicksWanted = 8.0;
// The largest magnitude an axis writes in kN (kN·cm across) before it
// counts in thousands of them: N in kN up to 10^5; M in kN·cm, the unit of
// the inputs and of every moment of the report, up to 10^8, beyond any
// pile the program designs, so that the labels stay short whatever the
// numbers.
constexpr double kLargestForce = 1e5;
constexpr double kLargestMoment = 1e8;

// The boundary and what the section resists.
constexpr const char* kBoundaryStroke = svg_draw::kSectionColour;
constexpr const char* kBoundaryFill = svg_draw::kSectionFill;

// About the width of a label at the font size 12: 7 px a character.
double TextWidth(std::string_view utf8) {
  return svg_draw::TextWidth(utf8, 7.0);
}

// Units of force by powers of 1000 of a kN.
constexpr const char* kForceUnits[] = {"kN", "MN", "GN", "TN", "PN"};
static_assert(std::size(kForceUnits) == svg_draw::kLargestThousands + 1);

// The axis across: fewer ticks while their labels would run into each
// other.
Axis AxisAcross(double lo, double hi, char sep) {
  return svg_draw::AxisAcross(lo, hi, kTicksWanted, kRight - kLeft,
                              kLargestMoment, sep);
}

class Canvas {
 public:
  Canvas(const Axis& x, const Axis& y) : x_(x), y_(y) {}
  double X(double m) const { return kLeft + x_.Fraction(m) * (kRight - kLeft); }
  double Y(double n) const {
    return kBottom - y_.Fraction(n) * (kBottom - kTop);
  }

 private:
  Axis x_;
  Axis y_;
};

// Beside a mark at x, on its right when the text fits there, else on its
// left: the anchor and the x of the text.
std::pair<const char*, double> Beside(double x, const std::string& text,
                                      bool preferRight) {
  const double w = TextWidth(text) + 8.0;
  const bool fitsRight = x + w <= kWidth - 4.0;
  const bool fitsLeft = x - w >= 4.0;
  const bool right = preferRight ? (fitsRight || !fitsLeft) : !fitsLeft;
  return right ? std::pair{"start", x + 8.0} : std::pair{"end", x - 8.0};
}

bool Finite(const NMPoint& p) {
  return std::isfinite(p.N) && std::isfinite(p.M);
}

}  // namespace

namespace report_markup {

std::string DiagramSvgElement(const Report& r) {
  const ReportDiagram& d = r.diagram;
  const char sep = r.sep;
  // kN·cm across, kN up.
  std::vector<NMPoint> boundary;
  boundary.reserve(d.boundary.size());
  for (const NMPoint& p : d.boundary) {
    if (Finite(p)) boundary.push_back(p);
  }
  const NMPoint design = d.design;
  const bool designShown = r.completed && Finite(design);
  const bool mrdShown = d.MRd && std::isfinite(*d.MRd) && designShown;

  double mLo = 0.0, mHi = 0.0, nLo = 0.0, nHi = 0.0;  // the origin is shown
  const auto include = [&](const NMPoint& p) {
    mLo = std::min(mLo, p.M);
    mHi = std::max(mHi, p.M);
    nLo = std::min(nLo, p.N);
    nHi = std::max(nHi, p.N);
  };
  for (const NMPoint& p : boundary) include(p);
  // The section with the bars suggested, beside the one with As.
  std::vector<NMPoint> barsBoundary;
  if (r.completed && boundary.size() >= 2) {
    for (const NMPoint& p : d.barsBoundary) {
      if (Finite(p)) barsBoundary.push_back(p);
    }
  }
  for (const NMPoint& p : barsBoundary) include(p);
  if (designShown) include(design);
  if (mrdShown) include({design.N, *d.MRd});
  // The loads of the other load cases.
  std::vector<std::pair<NMPoint, const std::string*>> others;
  if (r.completed) {
    for (const DiagramCase& other : d.others) {
      const NMPoint& p = other.load;
      if (!Finite(p)) continue;
      others.emplace_back(p, &other.name);
      include(p);
    }
  }
  const bool drawable = std::isfinite(mHi - mLo) && std::isfinite(nHi - nLo);
  if (!drawable) {
    mLo = mHi = nLo = nHi = 0.0;
    boundary.clear();
    barsBoundary.clear();
  }
  const Axis ax = AxisAcross(mLo, mHi, sep);
  const Axis ay = NiceAxis(nLo, nHi, kTicksWanted, kLargestForce);
  const Canvas c(ax, ay);

  std::string s;
  s.reserve(16384 + 24 * boundary.size());
  constexpr const char* kTitle = "N–M interaction diagram";
  svg_draw::OpenSvg(s, static_cast<int>(kWidth), static_cast<int>(kHeight),
                    kTitle);
  Label(s, kWidth / 2.0, 20.0, "middle", kTitle,
        " font-size=\"15\" font-weight=\"bold\"");
  Label(s, kWidth / 2.0, 38.0, "middle", d.caption);

  // The region the section resists.
  if (boundary.size() >= 3) {
    s += "<path d=\"";
    for (std::size_t i = 0; i < boundary.size(); ++i) {
      s += i == 0 ? "M" : " L";
      s += Coord(c.X(boundary[i].M)) + " " + Coord(c.Y(boundary[i].N));
    }
    s += " Z\" fill=\"";
    s += kBoundaryFill;
    s += "\" stroke=\"none\"/>\n";
  }

  // Grid, ticks and their labels.
  for (long i = 0; i <= ax.Ticks() && i <= kMaxTicks; ++i) {
    const double x = kLeft + (kRight - kLeft) * static_cast<double>(i) /
                                 static_cast<double>(ax.Ticks());
    Line(s, x, kTop, x, kBottom, kGridColour, "0.6");
    Line(s, x, kBottom, x, kBottom + 5.0, "#000000", "1");
    Label(s, x, kBottom + 18.0, "middle", ax.TickText(i, sep));
  }
  for (long i = 0; i <= ay.Ticks() && i <= kMaxTicks; ++i) {
    const double y = kBottom - (kBottom - kTop) * static_cast<double>(i) /
                                   static_cast<double>(ay.Ticks());
    Line(s, kLeft, y, kRight, y, kGridColour, "0.6");
    Line(s, kLeft - 5.0, y, kLeft, y, "#000000", "1");
    Label(s, kLeft - 8.0, y + 4.0, "end", ay.TickText(i, sep));
  }
  s += "<rect x=\"" + Coord(kLeft) + "\" y=\"" + Coord(kTop) + "\" width=\"" +
       Coord(kRight - kLeft) + "\" height=\"" + Coord(kBottom - kTop) +
       "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>\n";
  // The axes through the origin.
  Line(s, c.X(0.0), kTop, c.X(0.0), kBottom, "#000000", "1.2");
  Line(s, kLeft, c.Y(0.0), kRight, c.Y(0.0), "#000000", "1.2");
  Label(s, (kLeft + kRight) / 2.0, kHeight - 14.0, "middle",
        std::string("M (") + kForceUnits[ax.thousands] + "·cm)");
  Label(s, 18.0, (kTop + kBottom) / 2.0, "middle",
        std::string("N (") + kForceUnits[ay.thousands] + "), compression up",
        " transform=\"rotate(-90 18 " + Coord((kTop + kBottom) / 2.0) + ")\"");

  if (boundary.size() >= 2) {
    s += "<polyline fill=\"none\" stroke=\"";
    s += kBoundaryStroke;
    s += "\" stroke-width=\"1.8\" points=\"";
    for (std::size_t i = 0; i < boundary.size(); ++i) {
      if (i > 0) s += ' ';
      s += Coord(c.X(boundary[i].M)) + "," + Coord(c.Y(boundary[i].N));
    }
    s += "\"/>\n";
  }

  if (barsBoundary.size() >= 2) {
    s += "<polyline class=\"bars-boundary\" fill=\"none\" stroke=\"";
    s += kBoundaryStroke;
    s += "\" stroke-width=\"1.2\" stroke-dasharray=\"6,4\" points=\"";
    for (std::size_t i = 0; i < barsBoundary.size(); ++i) {
      if (i > 0) s += ' ';
      s += Coord(c.X(barsBoundary[i].M)) + "," + Coord(c.Y(barsBoundary[i].N));
    }
    s += "\"/>\n";
    // The key, in the corner above pure compression on the right: which
    // line is which section.
    const std::string stroke =
        std::string(" fill=\"") + kBoundaryStroke + "\"";
    const double x0 = kRight - 12.0;
    Line(s, x0 - 24.0, kTop + 14.0, x0, kTop + 14.0, kBoundaryStroke, "1.8");
    Label(s, x0 - 30.0, kTop + 18.0, "end", "with As", stroke);
    Line(s, x0 - 24.0, kTop + 30.0, x0, kTop + 30.0, kBoundaryStroke, "1.2",
         " stroke-dasharray=\"6,4\"");
    Label(s, x0 - 30.0, kTop + 34.0, "end", d.barsCaption, stroke);
  }

  // The other load cases: open points, each named on the side towards the
  // N axis (the governing point's values go to the side away from it).
  for (const auto& [p, name] : others) {
    const double x = c.X(p.M);
    const double y = c.Y(p.N);
    s += "<circle class=\"load-case\" cx=\"" + Coord(x) + "\" cy=\"" +
         Coord(y) + "\" r=\"4\" fill=\"#ffffff\" stroke=\"";
    s += kDesignColour;
    s += "\" stroke-width=\"1.5\"/>\n";
    const bool right = x >= c.X(0.0);
    Label(s, x + (right ? -7.0 : 7.0), y + 4.0, right ? "end" : "start", *name,
          std::string(" fill=\"") + kDesignColour + "\"");
  }
  // With several load cases a key in the corner above pure tension: the
  // filled point is the governing case's.
  if (!others.empty() && designShown) {
    const std::string fill = std::string(" fill=\"") + kDesignColour + "\"";
    s += "<circle cx=\"" + Coord(kLeft + 12.0) + "\" cy=\"" + Coord(kTop + 14.0) +
         "\" r=\"4.5\" fill=\"";
    s += kDesignColour;
    s += "\"/>\n";
    Label(s, kLeft + 22.0, kTop + 18.0, "start", d.governingName + " (governs)",
          fill + " font-weight=\"bold\"");
    s += "<circle cx=\"" + Coord(kLeft + 12.0) + "\" cy=\"" + Coord(kTop + 30.0) +
         "\" r=\"4\" fill=\"#ffffff\" stroke=\"";
    s += kDesignColour;
    s += "\" stroke-width=\"1.5\"/>\n";
    Label(s, kLeft + 22.0, kTop + 34.0, "start", "the other load cases", fill);
  }

  if (designShown) {
    const double x = c.X(design.M);
    const double y = c.Y(design.N);
    const char* dash = " stroke-dasharray=\"4,3\"";

    // NSd on the N axis, MSd on the M axis.
    Line(s, c.X(0.0), y, x, y, kDesignColour, "1", dash);
    Line(s, x, c.Y(0.0), x, y, kDesignColour, "1", dash);
    const std::string nsd =
        "NSd = " + FormatNumber(design.N, "#0.00", sep) + " kN";
    const std::string msd =
        "MSd = " + FormatNumber(design.M, "#0.00", sep) + " kN·cm";
    // The values on the side away from the N axis, above or below the
    // point away from the middle of the plot.
    const std::string& longer = nsd.size() > msd.size() ? nsd : msd;
    const auto [anchor, tx] = Beside(x, longer, x >= c.X(0.0));
    const bool below = y < (kTop + kBottom) / 2.0;
    const std::string designFill =
        std::string(" fill=\"") + kDesignColour + "\"";
    Label(s, tx, y + (below ? 16.0 : -22.0), anchor, nsd, designFill);
    Label(s, tx, y + (below ? 30.0 : -8.0), anchor, msd, designFill);

    if (mrdShown) {
      const double xr = c.X(*d.MRd);
      s += "<rect x=\"" + Coord(xr - 4.0) + "\" y=\"" + Coord(y - 4.0) +
           "\" width=\"8\" height=\"8\" fill=\"";
      s += kBoundaryStroke;
      s += "\"/>\n";
      const std::string mrd =
          "MRd = " + FormatNumber(*d.MRd, "#0.00", sep) + " kN·cm";
      const auto [mAnchor, mx] = Beside(xr, mrd, xr >= x);
      Label(s, mx, y + (below ? -8.0 : 16.0), mAnchor, mrd,
            std::string(" fill=\"") + kBoundaryStroke + "\"");
    }
    s += "<circle class=\"load-case governing\" cx=\"" + Coord(x) +
         "\" cy=\"" + Coord(y) + "\" r=\"4.5\" fill=\"";
    s += kDesignColour;
    s += "\" stroke=\"#ffffff\" stroke-width=\"1\"/>\n";
  }
  if (boundary.empty()) {
    Label(s, (kLeft + kRight) / 2.0, (kTop + kBottom) / 2.0, "middle",
          "No boundary to draw");
  }
  s += "</svg>\n";
  return s;
}

}  // namespace report_markup

std::string DiagramSvg(const Report& report) {
  return svg_draw::SvgDocument(report_markup::DiagramSvgElement(report));
}

}  // namespace korven
