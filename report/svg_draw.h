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

}  // namespace korven::svg_draw
