#include "analysis/drawing_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

namespace korven {

std::string DrawingFileContent(const DrawingLines& lines) {
  std::string out;
  for (const std::string& line : lines) {
    for (const char c : line) out.push_back(c == '\r' || c == '\n' ? ' ' : c);
    out += "\r\n";
  }
  return out;
}

std::string WriteDrawingFile(const std::filesystem::path& path,
                             const DrawingLines& lines) {
  const std::string content = DrawingFileContent(lines);
  const std::filesystem::path dir =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

  // Write a fresh temporary file beside the target, then rename it over the
  // target: a failed write never leaves a partial drawing file.
  std::random_device seed;
  std::mt19937_64 gen(seed());
  std::filesystem::path tmp;
  std::FILE* f = nullptr;
  for (int attempt = 0; attempt < 16 && f == nullptr; ++attempt) {
    tmp = dir / (path.filename().string() + ".tmp" + std::to_string(gen() % 1000000000));
    f = std::fopen(tmp.c_str(), "wbx");  // exclusive: never reuse a file
    if (f == nullptr && errno != EEXIST) break;
  }
  if (f == nullptr) return std::strerror(errno);

  const bool written =
      std::fwrite(content.data(), 1, content.size(), f) == content.size();
  const int writeErrno = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    return std::strerror(written ? errno : writeErrno);
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    return ec.message();
  }
  return std::string();
}

}  // namespace korven
