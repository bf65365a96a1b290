#pragma once
// The six-line drawing-data file read by the drawing routine in LISP.

#include <array>
#include <filesystem>
#include <string>

namespace korven {

inline constexpr const char* kDrawingFileName = "KORVEN.TXT";

// D, L, Dc, Bc, a, b as typed, already in the system's encoding.
using DrawingLines = std::array<std::string, 6>;

// The file's bytes: each line ended by CR LF; a line break inside a text is
// replaced by a space so the file always has exactly six lines.
std::string DrawingFileContent(const DrawingLines& lines);

// Replaces `path` atomically (temporary file in the same directory, then a
// rename). Returns an empty string on success, else the reason.
std::string WriteDrawingFile(const std::filesystem::path& path,
                             const DrawingLines& lines);

}  // namespace korven
