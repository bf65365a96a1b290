#pragma once
// The six-line drawing-data file read by the drawing routine in LISP.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace korven {

inline constexpr const char* kDrawingFileName = "KORVEN.TXT";

// D, L, Dc, Bc, a, b as typed, already in the system's encoding.
using DrawingLines = std::array<std::string, 6>;

// The file's bytes: each line ended by CR LF; a line break inside a text is
// replaced by a space so the file always has exactly six lines.
std::string DrawingFileContent(const DrawingLines& lines);

// Writes the drawing file at `path`. Returns an empty string on success,
// else a readable reason (the system's error text, or what is in the way
// and its path).
//
// - The file is replaced atomically: the content goes to a temporary file in
//   the same folder, is flushed to disk, and is renamed over the old file;
//   the folder is flushed after the rename. A failed write leaves the old
//   file (or none) and no temporary file.
// - Only an ordinary file is replaced, or a new one created. A folder, a
//   device, a named pipe or a socket at `path` is refused and left as it is.
// - A symbolic link is followed to its target (through up to 40 links): the
//   target is replaced in the target's own folder and the link stays, as a
//   shell redirection would do; a dangling link creates its target. The
//   target must itself be an ordinary file or missing.
// - A replaced file keeps its permission bits (and, where allowed, its owner
//   and group); a new one gets 0666 less the umask. A second hard link to
//   the old file keeps the old content.
// - The temporary file is ".<name>.<8 hex digits>.tmp", created exclusively,
//   so writers of the same file at the same time never share one and each
//   leaves a complete file. <name> is cut short (at a UTF-8 character
//   boundary) so the whole name fits the folder's name limit. Temporary
//   files of that pattern older than a minute, left by a writer that was
//   stopped before its rename, are removed by the next write.
std::string WriteDrawingFile(const std::filesystem::path& path,
                             const DrawingLines& lines);

// Writes `content` to `path` by the same rules: the writer of every file the
// program hands over (the drawing file, a report, a diagram).
std::string ReplaceFile(const std::filesystem::path& path,
                        const std::string& content);

// The same writer for a file made in parts (a PDF of many pages): the
// target is checked and the temporary file made when it is constructed,
// each part written as it comes, and the file put in its place by Commit.
// Destroyed without Commit, or after a failure, it leaves the old file (or
// none) and no temporary file.
class FileReplacement {
 public:
  explicit FileReplacement(const std::filesystem::path& path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Empty while all is well; otherwise the first reason the file cannot
  // be written, as ReplaceFile gives it.
  const std::string& error() const { return error_; }
  // Appends `data`; false (error() set) when it, or an earlier step,
  // failed. Nothing is written after a failure.
  bool Write(std::string_view data);
  // Flushes the file to disk, closes it and renames it over the target;
  // false (error() set) when any of these failed, or an earlier step did.
  bool Commit();

 private:
  void Discard(int err);

  std::string error_;
  std::string via_;       // the link followed, for the messages
  std::string tmpName_;   // in the target's folder
  std::string name_;      // the target's name in its folder
  int dir_ = -1;
  int file_ = -1;
};

}  // namespace korven
