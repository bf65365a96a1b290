#pragma once
// What the report's SVG drawings (the N-M interaction diagram, the section
// sketch and the strain diagram) draw alike: the document around them,
// coordinates, lines, texts and the colours they share, so that the three
// read as one set.

#include <string>
#include <string_view>

namespace korven::svg_draw {

// The colours: what the section has or resists (the interaction boundary,
// the section's outline, its strain line) and the region it resists (the
// compressed concrete); the design loads and what follows from them (the
// design point, MSd, the neutral axis); the grid.
inline constexpr const char* kSectionColour = "#1f5fa8";
inline constexpr const char* kSectionFill = "#e4eef9";
inline constexpr const char* kDesignColour = "#c0262d";
inline constexpr const char* kGridColour = "#d0d0d0";

// An <svg> element as a standalone document: the XML declaration before it.
std::string SvgDocument(const std::string& element);

// Opens an <svg> element `width` x `height` px (font size 12) with its
// title and a white ground; the caller closes it.
void OpenSvg(std::string& s, int width, int height, std::string_view title);

// A coordinate: always a point, two decimals.
std::string Coord(double v);

// About the width of a label: `charWidth` px a character of its UTF-8 text.
double TextWidth(std::string_view utf8, double charWidth);

// A line from (x1, y1) to (x2, y2); `extra` adds attributes (with a
// leading space).
void Line(std::string& s, double x1, double y1, double x2, double y2,
          const char* stroke, const char* width, std::string_view extra = {});

// A text at (x, y) with the anchor start, middle or end; `extra` adds
// attributes (with a leading space). The text is escaped.
void Label(std::string& s, double x, double y, const char* anchor,
           std::string_view text, std::string_view extra = {});

// The ticks of one axis of a plot: a step of 1, 2, 2.5 or 5 times a power
// of ten, and the range widened to whole steps, in a unit that keeps the
// labels short (the value's own unit up to `largest`, then thousands of
// it, millions, ...: `thousands` says how many times).
struct Axis {
  double lo = 0.0;    // the first tick, in the axis unit
  double hi = 1.0;    // the last
  double step = 1.0;  // between ticks
  int decimals = 0;   // of the tick labels
  int thousands = 0;  // the unit: the value's unit times 1000^thousands
  double scale = 1.0;  // 1000^thousands

  // Where a value (in the value's unit) lies, 0 at lo and 1 at hi.
  double Fraction(double v) const { return (v / scale - lo) / (hi - lo); }
  long Ticks() const;  // the steps from lo to hi
  // The label of tick i (0 at lo), in the axis unit.
  std::string TickText(long i, char sep) const;
  // A value in the axis unit as its ticks write it (within half a step of
  // 0: 0).
  std::string ValueText(double v, char sep) const;
};

// At most this many thousands of a unit; at most this many ticks are drawn
// whatever the numbers.
inline constexpr int kLargestThousands = 4;
inline constexpr long kMaxTicks = 64;

// The axis from lo to hi (padded by 4 % of the span) with about
// `ticksWanted` ticks; a single value gets a unit range around it.
Axis NiceAxis(double lo, double hi, double ticksWanted, double largest);

// The axis across a plot `width` px wide: from `ticksWanted` ticks down to
// two, fewer while their labels (7 px a character) would run into each
// other.
Axis AxisAcross(double lo, double hi, double ticksWanted, double width,
                double largest, char sep);

}  // namespace korven::svg_draw
