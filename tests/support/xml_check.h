#pragma once
// Whether a document the program writes (the report's HTML, an SVG) is
// well-formed XML, by xmllint where the machine has it.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace korven::testing {

// What xmllint says against a document, empty when it is well-formed.
inline std::string XmlErrors(const std::string& document,
                             const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() /
                       ("korven_report_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / name;
  const fs::path errors = dir / (name + ".err");
  std::ofstream(file, std::ios::binary) << document;
  const std::string command =
      "xmllint --noout '" + file.string() + "' 2>'" + errors.string() + "'";
  const int status = std::system(command.c_str());
  std::ifstream in(errors);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  fs::remove_all(dir);
  return status == 0 ? std::string() : "xmllint: " + text;
}

inline bool HaveXmllint() {
#ifdef __EMSCRIPTEN__
  // WebAssembly runs no programs (and its files are its own): the native
  // build checks the same documents.
  return false;
#else
  return std::system("xmllint --version >/dev/null 2>&1") == 0;
#endif
}

}  // namespace korven::testing
