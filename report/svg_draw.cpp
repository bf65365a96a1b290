#include "report/svg_draw.h"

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

}  // namespace korven::svg_draw
