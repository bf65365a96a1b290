#include "calc/message.h"

namespace korven::calc {
namespace {

// The length of the valid UTF-8 sequence of two bytes or more that starts
// text[i]; 0 when none does.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) {
    return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
  };
  const auto continuation = [](unsigned b) { return b >= 0x80 && b <= 0xBF; };
  const unsigned lead = byte(0);
  // The bytes the second one may take, which rule out overlong forms,
  // surrogates and code points past U+10FFFF.
  unsigned low = 0x80;
  unsigned high = 0xBF;
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (!continuation(byte(k))) return 0;
  }
  return length;
}

// The bytes text[i] on that are shown as they are: 1 for a printable ASCII
// character, the length of a valid UTF-8 sequence of a character that is
// not a C1 control; 0 when text[i] is escaped.
std::size_t Shown(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return c >= 0x20 && c != 0x7F ? 1 : 0;
  const std::size_t length = SequenceLength(text, i);
  // U+0080 ... U+009F: C2 80 ... C2 9F.
  const bool c1 = length == 2 && c == 0xC2 &&
                  static_cast<unsigned char>(text[i + 1]) <= 0x9F;
  return c1 ? 0 : length;
}

void AppendEscape(std::string& out, unsigned char c) {
  switch (c) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 0xF];
}

// EscapedText appended to `out`; inside quotes, a double quote and a
// backslash are escaped too.
void AppendEscaped(std::string& out, std::string_view text, bool quoted) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (quoted && (c == '"' || c == '\\')) {
      out += '\\';
      out += c;
      ++i;
    } else if (const std::size_t n = Shown(text, i); n > 0) {
      out.append(text, i, n);
      i += n;
    } else {
      // A C1 control escapes its two bytes in turn; any other byte alone.
      AppendEscape(out, static_cast<unsigned char>(c));
      ++i;
    }
  }
}

bool IsOrdinary(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Shown(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace

std::string EscapedText(std::string_view text) {
  if (IsOrdinary(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  AppendEscaped(out, text, false);
  return out;
}

std::string QuotedName(std::string_view name) {
  if (!name.empty() && name.front() != '"' && IsOrdinary(name)) {
    return std::string(name);
  }
  std::string out = "\"";
  AppendEscaped(out, name, true);
  out += '"';
  return out;
}

}  // namespace korven::calc
