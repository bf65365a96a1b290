/*
 * Builds SVG markup by appending to a caller's string. OpenSvg writes the root element, title and
 * white ground; Line and Label append elements whose coordinates go through Coord and whose text
 * is escaped. The caller closes the element and may wrap it with SvgDocument. For axes, NiceAxis
 * picks a unit of thousands, pads the range and rounds the step, and AxisAcross retries it with
 * fewer ticks until the labels fit.
 */
#include "report/svg_draw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/number_text.h"
#include "report/markup.h"

namespace korven::svg_draw {

std::string SvgDocument(const std::string& element) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n" +
         element;
}

void OpenSvg(std::string& s, int width, int height, std::string_view title) {
  const std::string w = std::to_string(width);
  const std::string h = std::to_string(height);
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
       w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
       "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"12\">\n";
  s += "<title>";
  report_markup::AppendEscaped(s, title);
  s += "</title>\n";
  s += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h +
       "\" fill=\"#ffffff\"/>\n";
}

std::string Coord(double v) { return FormatPattern(v, "#0.00", '.'); }

double TextWidth(std::string_view utf8, double charWidth) {
  std::size_t chars = 0;
  for (const char c : utf8) {
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte "é" adds
    // one character.
    chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }
  return charWidth * static_cast<double>(chars);
}

void Line(std::string& s, double x1, double y1, double x2, double y2,
          const char* stroke, const char* width, std::string_view extra) {
  s += "<line x1=\"" + Coord(x1) + "\" y1=\"" + Coord(y1) + "\" x2=\"" +
       Coord(x2) + "\" y2=\"" + Coord(y2) + "\" stroke=\"" + stroke +
       "\" stroke-width=\"" + width + "\"";
  s += extra;
  s += "/>\n";
}

void Label(std::string& s, double x, double y, const char* anchor,
           std::string_view text, std::string_view extra) {
  s += "<text x=\"" + Coord(x) + "\" y=\"" + Coord(y) + "\" text-anchor=\"" +
       anchor + "\"";
  s += extra;
  s += ">";
  report_markup::AppendEscaped(s, text);
  s += "</text>\n";
}

namespace {
// At most this many decimals in a tick label: the step of a span of
// numbers a double can hold with those decimals.
constexpr int kMaxTickDecimals = 12;
}  // namespace

long Axis::Ticks() const { return std::lround((hi - lo) / step); }

std::string Axis::TickText(long i, char sep) const {
  return ValueText(lo + static_cast<double>(i) * step, sep);
}

std::string Axis::ValueText(double v, char sep) const {
  const std::string pattern =
      decimals == 0
          ? std::string("####0")
          : "#0." + std::string(static_cast<std::size_t>(decimals), '0');
  // A tick that rounding leaves a hair off zero is written as 0.
  return FormatNumber(std::fabs(v) < 0.5 * step ? 0.0 : v, pattern, sep);
}

Axis NiceAxis(double lo, double hi, double ticksWanted, double largest) {
  Axis a;
  // With largest 1000 and hi 2.5e6, the loop ends with thousands 2, scale 1e6 and hi 2.5.
  while (a.thousands < kLargestThousands &&
         std::max(std::fabs(lo), std::fabs(hi)) / a.scale >= largest) {
    ++a.thousands;
    a.scale *= 1000.0;
  }
  lo /= a.scale;
  hi /= a.scale;
  // Written as !(hi > lo), so equal ends, reversed ends and NaN all take this branch.
  if (!(hi > lo)) {
    // A single value: a unit range around it (or its own size).
    const double half = std::max(1.0, std::fabs(lo) * 0.1);
    lo -= half;
    hi += half;
  }
  const double pad = 0.04 * (hi - lo);
  lo -= pad;
  hi += pad;
  const double raw = (hi - lo) / ticksWanted;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double norm = raw / power;
  double factor = 10.0;
  // Example: range 0..10, padded to -0.4..10.4, with 5 ticks wanted gives raw 2.16 and norm 2.16,
  // so factor 2.5, step 2.5, lo -2.5, hi 12.5 and one decimal.
  for (const double f : {1.0, 2.0, 2.5, 5.0}) {
    if (norm <= f) {
      factor = f;
      break;
    }
  }
  a.step = factor * power;
  a.lo = std::floor(lo / a.step) * a.step;
  a.hi = std::ceil(hi / a.step) * a.step;
  // The 1e-9 keeps log10 of a power of ten that lands just below a whole number from adding a
  // decimal; a 2.5 step needs one more, as 0.25 does.
  const int places = static_cast<int>(-std::floor(std::log10(a.step) + 1e-9));
  a.decimals =
      std::clamp(places + (factor == 2.5 ? 1 : 0), 0, kMaxTickDecimals);
  return a;
}

Axis AxisAcross(double lo, double hi, double ticksWanted, double width,
                double largest, char sep) {
  Axis a;
  for (double wanted = ticksWanted; wanted >= 2.0; wanted -= 1.0) {
    a = NiceAxis(lo, hi, wanted, largest);
    const long ticks = a.Ticks();
    // A tick count of zero or less ends the search with this axis as it is.
    if (ticks <= 0) break;
    double widest = 0.0;
    for (long i = 0; i <= ticks && i <= kMaxTicks; ++i) {
      widest = std::max(widest, TextWidth(a.TickText(i, sep), 7.0));
    }
    // Each label plus a 10 px gap must fit in one tick's share of the width. If it never fits, the
    // two-tick axis is returned.
    if (widest + 10.0 <= width / static_cast<double>(ticks)) break;
  }
  return a;
}

}  // namespace korven::svg_draw
