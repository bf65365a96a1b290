#pragma once
// Text into XML markup (the HTML, written as XML too, and the SVG): the
// report's only escaping.

#include <cstddef>
#include <string>
#include <string_view>

namespace korven {
struct Report;
}

namespace korven::report_markup {

// The diagram as an <svg> element, for the HTML and the SVG document.
std::string DiagramSvgElement(const Report& report);
// The section sketch and the strain diagram as <svg> elements.
std::string SectionSketchSvgElement(const Report& report);
std::string StrainDiagramSvgElement(const Report& report);

// The length of the well-formed UTF-8 sequence of an XML character at the
// start of `s`, or 0 (a stray byte, an overlong form, a surrogate, U+FFFE,
// U+FFFF, beyond U+10FFFF).
inline std::size_t Utf8CharLength(std::string_view s) {
  const auto b = [&](std::size_t i) {
    return static_cast<unsigned char>(s[i]);
  };
  const unsigned char c = b(0);
  std::size_t n = 0;
  char32_t cp = 0;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ||
      cp == 0xFFFE || cp == 0xFFFF) {
    return 0;
  }
  return n;
}

// Appends text with &, <, >, " and ' escaped. What XML 1.0 cannot carry,
// the control characters below U+0020 but tab, line feed and carriage
// return, is left out; a byte that is not UTF-8 becomes U+FFFD.
inline void AppendEscaped(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const std::size_t n = Utf8CharLength(text.substr(i));
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    if (n > 1) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    ++i;
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '\t':
      case '\n':
      case '\r':
        out += c;
        break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
}

inline std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text);
  return out;
}

}  // namespace korven::report_markup
