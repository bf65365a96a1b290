#pragma once
// Texts korven-calc puts into its messages that it did not write itself: a
// file name, or a text made elsewhere that may hold one. Written so that a
// terminal shows them as they are: no line break, no escape sequence, no
// control character reaches it.

#include <string>
#include <string_view>

namespace korven::calc {

// `text` with every control character (C0, DEL, C1) and every byte that is
// not part of valid UTF-8 written as an escape: \n, \r, \t, else \xHH (C1
// characters byte by byte). Everything else, other letters included, as it
// is.
std::string EscapedText(std::string_view text);

// A file name for a message: as it is when it is an ordinary name (one
// EscapedText leaves alone, not empty, not beginning with a double quote),
// else in double quotes with its control characters escaped and any
// double quote or backslash in it preceded by a backslash:
// "a\nb.csv", "\x1b[31m.csv", "".
std::string QuotedName(std::string_view name);

}  // namespace korven::calc
