// Fuzz target: arbitrary bytes as a design file. The reader never throws
// nor crashes; a file it takes is written and read again, and must come
// back the same pile, written the same bytes. What opens saves again: the
// pile shown with either decimal separator, as a host shows it, makes the
// same soil profile again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/design_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const korven::DesignFileResult first = korven::ReadDesignFile(bytes);
  if (!first.ok) {
    if (first.error.empty()) {
      std::fprintf(stderr, "a refused file without an error\n");
      std::abort();
    }
    return 0;
  }
  const std::string written = korven::WriteDesignFile(first.file);
  const korven::DesignFileResult again = korven::ReadDesignFile(written);
  if (!again.ok) {
    std::fprintf(stderr, "the written file is refused: %s\n%s\n",
                 again.error.c_str(), written.c_str());
    std::abort();
  }
  if (!(again.file == first.file) ||
      korven::WriteDesignFile(again.file) != written) {
    std::fprintf(stderr, "the written file reads as another pile:\n%s\n",
                 written.c_str());
    std::abort();
  }
  for (const char sep : {',', '.'}) {
    const korven::DesignTexts shown = korven::ApplyDesignFile(first.file, sep);
    korven::DesignFile saved;
    const std::string why =
        korven::MakeDesignFile(shown.texts, sep, shown.titleBlock,
                               shown.loadCases, shown.soil, saved);
    if (!why.empty()) {
      std::fprintf(stderr, "the file opened with '%c' is not saved again: %s\n",
                   sep, why.c_str());
      std::abort();
    }
    if (saved.soil.layers.rows != first.file.soil.layers.rows ||
        saved.soil.waterTable != first.file.soil.waterTable) {
      std::fprintf(stderr, "the soil opened with '%c' is saved as another\n",
                   sep);
      std::abort();
    }
  }
  return 0;
}
